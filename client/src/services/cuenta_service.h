#pragma once

#include "api/result.h"
#include "models/cuenta_model.h"
#include "services/cuenta_service_exception.h"

#include <QFuture>

class ApiClient;

using AccountResult = Result<AccountModel, AccountServiceException>;
using ProfileResult = Result<AccountProfile, AccountServiceException>;
// The new picture's address.
using ProfileImageResult = Result<QString, AccountServiceException>;
// Nothing but success or the message.
using AccountDone = Result<bool, AccountServiceException>;
// The archive of the user's own data (a ZIP of CSV files).
using AccountExport = Result<QByteArray, AccountServiceException>;

// The profile fields sent by updateProfile.
struct ProfileUpdate
{
    QString name;
    QString email;
    QString phone;
    QString city;
    QString currentPassword; // sent only when not blank (an e-mail change)
};

// The user's own account (account call style: time limits, lenient answers, the 401 rule).
class AccountService
{
public:
    explicit AccountService(ApiClient* api);

    // The account summary from dashboard/account.php.
    QFuture<AccountResult> me() const;
    QFuture<ProfileResult> updateProfile(const ProfileUpdate& update) const;
    // Both passwords go as typed.
    QFuture<AccountDone> changePassword(const QString& current, const QString& next) const;
    // The picked file's bytes; empty or larger than 2 MiB is refused before anything is sent.
    QFuture<ProfileImageResult> uploadProfileImage(const QString& path, const QByteArray& bytes) const;
    QFuture<AccountDone> deleteProfileImage() const;
    // Everything the account holds, as the server packs it for "Descargar mis datos".
    QFuture<AccountExport> exportData() const;

private:
    ApiClient* m_api;
};
