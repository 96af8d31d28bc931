/*
 * An immutable account summary: read-only accessors, and changes only through copy methods that
 * return a new model.
 */
#pragma once

#include "models/cuenta_perfil.h"
#include "models/cuenta_estadisticas.h"

#include <QJsonObject>
#include <optional>

// The account summary of the signed-in user (dashboard/account.php).
class AccountModel
{
public:
    AccountModel() = default;

    static AccountModel fromJson(const QJsonObject& account);

    const std::optional<QString>& profileImage() const { return m_profileImage; }
    const AccountProfile& profile() const { return m_profile; }
    const QString& role() const { return m_role; }
    const QString& status() const { return m_status; }
    const AccountStats& stats() const { return m_stats; }

    AccountModel copyWith(const AccountProfile& profile) const;
    AccountModel copyWithProfileImage(const QString& profileImage) const;
    AccountModel clearProfileImage() const;

private:
    // Empty when there is no image; fromJson never stores a blank text here.
    std::optional<QString> m_profileImage;
    AccountProfile m_profile;
    // Defaults match fromJson's fallbacks, role "user" and status "active".
    QString m_role = QStringLiteral("user");
    QString m_status = QStringLiteral("active");
    AccountStats m_stats;
};
