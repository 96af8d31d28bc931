/*
 * Turns loosely typed JSON values into the text, number, integer, flag or object a record field
 * needs. Each reader looks at one value and keeps no state. Missing, null or wrongly typed values
 * read as a fallback, zero or false. The exception is strictText, which throws TypeError so the
 * caller can drop the whole record.
 */
#include "api/json_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace JsonRead {

namespace {

// JSON numbers that hold whole values print without a fraction ("7", not "7.0").
QString numberText(const QJsonValue& value)
{
    const double d = value.toDouble();
    // Only finite whole values below this magnitude print as integers, so 7.0 gives "7", while
    // 2.5, 1e300 and NaN fall through to the 17-digit general form.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15) {
        return QString::number(value.toInteger(qint64(d)));
    }
    return QString::number(d, 'g', 17);
}

} // namespace

QString text(const QJsonValue& value, const QString& fallback)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        // Arrays and objects come back as compact JSON text, so {"a": 1} gives {"a":1}.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return fallback;
}

QString strictText(const QJsonValue& value, const QString& fallback)
{
    if (value.isNull() || value.isUndefined()) {
        return fallback;
    }
    if (!value.isString()) {
        // A number, flag, array or object here throws, so a present value of the wrong type is
        // never shown as text.
        throw TypeError("expected text");
    }
    return value.toString();
}

double decimal(const QJsonValue& value)
{
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // The trimmed text is parsed in the C locale, so " 3.5 " gives 3.5, while "3,5",
        // unparseable text or a non-finite result gives 0.0.
        return ok && std::isfinite(d) ? d : 0.0;
    }
    return 0.0;
}

qint64 integer(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            return 0;
        }
        // Values this large clamp to the qint64 limits instead of converting: 1e19 gives the
        // maximum and -1e19 the minimum. Smaller values truncate toward zero, so -3.9 gives -3.
        if (std::fabs(d) >= 9.2e18) {
            return d < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        }
        return value.toInteger(qint64(std::trunc(d)));
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

bool flag(const QJsonValue& value)
{
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0.0;
    }
    if (value.isString()) {
        // Text is trimmed and lower-cased first, so " Sí " and "YES" are true. Any other text, and
        // null, arrays or objects, read as false.
        const QString t = value.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes")
            || t == QLatin1String("si") || t == QStringLiteral("sí") || t == QLatin1String("on");
    }
    return false;
}

QJsonObject object(const QJsonValue& value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

} // namespace JsonRead
