#pragma once

#include "platform/file_picker.h"

// Hands over the prepared file as if the user had picked it; nothing when "cancelled".
class FakeFilePicker : public FilePicker
{
public:
    std::optional<ArchivoElegido> elegirArchivo(QWidget*, const QStringList& extensiones, qint64) override
    {
        lastExtensions = extensiones;
        return next;
    }
    std::optional<QString> elegirDestino(QWidget*, const QString&, const QString& nombreSugerido,
                                         const QString&) override
    {
        lastSuggestedName = nombreSugerido;
        return destination;
    }
    std::optional<QString> destination;
    QString lastSuggestedName;
    std::optional<ArchivoElegido> next;
    QStringList lastExtensions;
};
