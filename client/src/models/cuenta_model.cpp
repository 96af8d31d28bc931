/*
 * Builds the account summary from its plan, profile and stats objects; the copy methods each
 * replace one part and keep the rest.
 */
#include "models/cuenta_model.h"

#include "api/json_readers.h"
#include "models/cuenta_lectura.h"

AccountModel AccountModel::fromJson(const QJsonObject& account)
{
    const QJsonObject plan = JsonRead::object(account.value(QLatin1String("plan")));
    AccountModel m;
    m.m_profileImage = AccountRead::optionalText(account.value(QLatin1String("profile_image")));
    m.m_profile = AccountProfile::fromJson(JsonRead::object(account.value(QLatin1String("profile"))));
    // Trimmed, then lower-cased: " Admin " reads as "admin", and a blank or missing role as
    // "user".
    m.m_role = AccountRead::text(plan.value(QLatin1String("role")), QStringLiteral("user")).toLower();
    m.m_status = AccountRead::text(plan.value(QLatin1String("status")), QStringLiteral("active")).toLower();
    m.m_stats = AccountStats::fromJson(JsonRead::object(account.value(QLatin1String("stats"))));
    return m;
}

AccountModel AccountModel::copyWith(const AccountProfile& profile) const
{
    AccountModel m = *this;
    m.m_profile = profile;
    return m;
}

AccountModel AccountModel::copyWithProfileImage(const QString& profileImage) const
{
    AccountModel m = *this;
    m.m_profileImage = profileImage;
    return m;
}

AccountModel AccountModel::clearProfileImage() const
{
    AccountModel m = *this;
    // Leaves no image at all, unlike copyWithProfileImage(""), which stores an empty text.
    m.m_profileImage.reset();
    return m;
}
