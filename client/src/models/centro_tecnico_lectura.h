#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// The library's own lenient readers: no key is required, and a missing or mistyped
// value gives the reader's default instead of failing the record.
namespace CentroTecnicoLectura {

// The value's text form parsed as a decimal integer, 0 when it does not parse: 7 and
// "7" give 7; 7.5, "7.0", "", true and null give 0.
qint64 asInt(const QJsonValue& value);
// Null or missing gives ""; any other value its text form (12 gives "12"). No trimming.
QString asString(const QJsonValue& value);

// The JSON objects of an array, each built into a record, in order; anything that is
// not an array gives an empty list, and elements that are not objects are skipped.
template <typename T> QList<T> mapList(const QJsonValue& value, T (*construir)(const QJsonObject&))
{
    QList<T> out;
    if (!value.isArray()) {
        return out;
    }
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        if (element.isObject()) {
            out.append(construir(element.toObject()));
        }
    }
    return out;
}

} // namespace CentroTecnicoLectura
