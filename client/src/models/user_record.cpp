/*
 * Reads fields of the signed-in user's JSON record, each as text through JsonRead, trimmed or
 * lower-cased where display or comparison needs it. isAdmin and displayName also accept a missing
 * record.
 */
#include "models/user_record.h"

#include "api/json_readers.h"

namespace UserRecord {

QString id(const QJsonObject& user)
{
    return JsonRead::text(user.value(QLatin1String("id")));
}

QString name(const QJsonObject& user)
{
    return JsonRead::text(user.value(QLatin1String("name"))).trimmed();
}

QString email(const QJsonObject& user)
{
    return JsonRead::text(user.value(QLatin1String("email"))).trimmed();
}

QString role(const QJsonObject& user)
{
    return JsonRead::text(user.value(QLatin1String("role"))).toLower();
}

bool isAdmin(const std::optional<QJsonObject>& user)
{
    // A missing record is not an admin; role is lower-cased, so "Admin" also counts.
    return user && role(*user) == QLatin1String("admin");
}

bool isSuperAdmin(const QJsonObject& user)
{
    // The flag may arrive as a boolean, the number 1, or the text "1" or "true" in any case; every
    // other form, a missing key included, is false.
    const QJsonValue v = user.value(QLatin1String("is_super_admin"));
    if (v.isBool()) {
        return v.toBool();
    }
    if (v.isDouble()) {
        return v.toDouble() == 1.0;
    }
    if (v.isString()) {
        const QString t = v.toString().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true");
    }
    return false;
}

QString createdAt(const QJsonObject& user)
{
    return JsonRead::text(user.value(QLatin1String("created_at")));
}

QString displayName(const std::optional<QJsonObject>& user)
{
    if (user) {
        const QString n = name(*user);
        if (!n.isEmpty()) {
            return n;
        }
        const QString e = email(*user);
        const qsizetype at = e.indexOf(QLatin1Char('@'));
        // An e-mail with no "@" falls through to the fallback; one starting with "@" returns an
        // empty name.
        if (at >= 0) {
            return e.left(at);
        }
    }
    return QStringLiteral("técnico");
}

} // namespace UserRecord
