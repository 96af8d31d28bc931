#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The account summary reads its values a little differently from the other records: texts
// are trimmed and an empty text counts as missing.
namespace AccountRead {

QString text(const QJsonValue& value, const QString& fallback = {});
std::optional<QString> optionalText(const QJsonValue& value);
qint64 integer(const QJsonValue& value);
double decimal(const QJsonValue& value);

} // namespace AccountRead
