#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The signed-in user's own record (user/me.php) is kept as the JSON object it arrived as;
// these read the keys the app uses.
namespace UserRecord {

QString id(const QJsonObject& user);
QString name(const QJsonObject& user); // trimmed
QString email(const QJsonObject& user); // trimmed
QString role(const QJsonObject& user); // lower-cased, "" when missing
bool isAdmin(const std::optional<QJsonObject>& user);
bool isSuperAdmin(const QJsonObject& user);
QString createdAt(const QJsonObject& user);
// The name, else the e-mail before its "@", else "técnico".
QString displayName(const std::optional<QJsonObject>& user);

} // namespace UserRecord
