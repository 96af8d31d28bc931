#pragma once

#include <QJsonObject>
#include <QString>

// How the activity log, the alerts and the deletion requests read.
namespace ActividadAdmin {

enum class Tono { Azul, Verde, Rojo, Violeta, Ambar, Gris };

struct Clase
{
    QString icono;
    Tono tono;
};

QString texto(const QJsonObject& o, const char* key); // trimmed, "" when missing
Clase clase(const QString& eventType);
QString detalle(const QJsonObject& entry);
QString actor(const QJsonObject& entry); // "Sistema" when nobody
QString sujeto(const QJsonObject& entry); // "" when nobody
QString titulo(const QJsonObject& entry);
QString modulo(const QString& key); // "CENTRO TÉCNICO"...

enum class Separador { Punto, Blanco };
// "05/03/2025 · 10:07" (activity) or "05/03/2025 10:07" (deletions); "-" when empty; unparsable
// text as it came.
QString fecha(const QString& text, Separador separador);

// Alerts.
QString prioridad(const QJsonObject& alert); // "critical", "warning" or "info"
Tono tonoPrioridad(const QString& priority);
QString iconoAlerta(const QString& type);
QString pendientes(qint64 n); // "1 alerta pendiente", "3 alertas pendientes"

// Deletion requests.
struct Estado
{
    QString texto;
    Tono tono;
};
Estado estadoSolicitud(const QString& status);
bool pendiente(const QJsonObject& request);
qint64 idSolicitud(const QJsonObject& request); // 0 when it is not a whole number

} // namespace ActividadAdmin
