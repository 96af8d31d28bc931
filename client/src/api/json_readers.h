#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <stdexcept>

// How JSON values become field values. The backend is loose about types (numbers as text,
// flags as "1"), so records read every field through one of these.
namespace JsonRead {

// A strict text field held something that is not text; the whole record fails.
class TypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The value converted to text; missing or null gives the fallback.
QString text(const QJsonValue& value, const QString& fallback = {});
// Must be text when present; missing or null gives the fallback. Throws TypeError otherwise.
QString strictText(const QJsonValue& value, const QString& fallback = {});
// Numbers as is, text parsed as a decimal number, anything else 0.
double decimal(const QJsonValue& value);
// Integers as is, other numbers truncated toward zero, integer text parsed, anything else 0.
qint64 integer(const QJsonValue& value);
// Booleans as is, numbers non-zero, text "1", "true", "yes", "si", "sí", "on" in any case.
bool flag(const QJsonValue& value);
// A member that should hold an object but holds anything else reads as an empty object.
QJsonObject object(const QJsonValue& value);

} // namespace JsonRead
