/*
 * Lenient scalar readers: numbers and numeric text become integers only when whole, and every JSON
 * value gets some text form instead of an error.
 */
#include "models/centro_tecnico_lectura.h"

#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace CentroTecnicoLectura {

qint64 asInt(const QJsonValue& value)
{
    if (value.isDouble()) {
        // JSON does not tell 7 from 7.0; a whole number reads as the integer it is.
        const double d = value.toDouble();
        // Below 9e15 a double holds every integer exactly, so the cast keeps all digits; 7.5 or
        // 1e20 give 0.
        return std::trunc(d) == d && std::abs(d) < 9.0e15 ? qint64(d) : 0;
    }
    if (!value.isString()) {
        return 0;
    }
    bool ok = false;
    const qint64 parsed = value.toString().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

QString asString(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Same bound as asInt: 12.0 prints as "12", while 0.5 takes the shortest form that reads
        // back to the same double.
        return std::trunc(d) == d && std::abs(d) < 9.0e15 ? QString::number(qint64(d))
                                                          : QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        // Arrays and objects become compact JSON text.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

} // namespace CentroTecnicoLectura
