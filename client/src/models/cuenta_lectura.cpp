/*
 * Thin layer over JsonRead: texts are trimmed and a blank result becomes the fallback or nullopt,
 * while numbers go to JsonRead unchanged.
 */
#include "models/cuenta_lectura.h"

#include "api/json_readers.h"

namespace AccountRead {

QString text(const QJsonValue& value, const QString& fallback)
{
    const QString t = JsonRead::text(value).trimmed();
    return t.isEmpty() ? fallback : t;
}

std::optional<QString> optionalText(const QJsonValue& value)
{
    // Goes through text(), so "  " also gives nullopt.
    const QString t = text(value);
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

qint64 integer(const QJsonValue& value)
{
    return JsonRead::integer(value);
}

double decimal(const QJsonValue& value)
{
    return JsonRead::decimal(value);
}

} // namespace AccountRead
