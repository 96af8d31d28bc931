#pragma once

#include <QString>

class QWidget;

// Library files are never downloaded by the app: their address goes to the URL launcher,
// which opens the user's browser or viewer. Failures are snack bars over `anchor`.
namespace AbrirArchivo {

// The address as stored: empty or not an address shows `sinArchivo`; a launcher that
// fails shows `noAbrio`.
void abrir(QWidget* anchor, const QString& archivoUrl, const QString& sinArchivo, const QString& noAbrio);

// A resource of a group: without a file its own text (`contenido`) is the message.
void abrirRecurso(QWidget* anchor, const QString& archivoUrl, const QString& contenido);

} // namespace AbrirArchivo
