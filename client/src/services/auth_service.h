#pragma once

#include "api/result.h"

#include <QFuture>
#include <QString>

class ApiClient;

// A session token, or the message to show.
using SessionResult = Result<QString, ErrorMessage>;

// What the backend said to a reset-link request: its message is shown whatever the outcome.
struct ResetLinkAnswer
{
    bool accepted = false; // `ok` true: back to sign-in
    QString message;
};

// Sign-in and registration: the open calls made before a session exists.
class AuthService
{
public:
    explicit AuthService(ApiClient* api);

    QFuture<SessionResult> login(const QString& email, const QString& password) const;
    QFuture<SessionResult> registerAccount(const QString& name, const QString& email, const QString& password) const;
    // Asks for a password-reset e-mail; the status code is not looked at.
    QFuture<ResetLinkAnswer> requestPasswordReset(const QString& email) const;

private:
    QFuture<SessionResult> open(const QString& path, const QJsonObject& body, const QString& fallback) const;

    ApiClient* m_api;
};
