#pragma once

#include "api/result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The records under `key` of a service answer: missing or null is an empty list; anything but an
// array of objects is an invalid answer. Each object is read with `read`, in the order received.
template <typename T, typename Reader>
Result<QList<T>, ErrorMessage> leerRegistros(const QJsonObject& body, const char* key, Reader read)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined()) {
        return QList<T>();
    }
    const ErrorMessage invalid{QStringLiteral("Respuesta inválida del servidor.")};
    if (!value.isArray()) {
        return invalid;
    }
    QList<T> list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject()) {
            return invalid;
        }
        list.append(read(item.toObject()));
    }
    return list;
}
