/*
 * Sends sign-in, registration and password-reset requests as open calls. Login and registration
 * share open, which posts the fields and turns the answer into either the token string or a
 * message to show. The reset request reads its own answer into a ResetLinkAnswer.
 */
#include "services/auth_service.h"

#include "api/api_client.h"

AuthService::AuthService(ApiClient* api)
    : m_api(api)
{ }

QFuture<SessionResult> AuthService::login(const QString& email, const QString& password) const
{
    return open(QStringLiteral("login.php"),
                QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
                QStringLiteral("No se pudo iniciar sesión"));
}

QFuture<SessionResult> AuthService::registerAccount(const QString& name, const QString& email,
                                                    const QString& password) const
{
    return open(QStringLiteral("register.php"),
                QJsonObject{{QStringLiteral("name"), name},
                            {QStringLiteral("email"), email},
                            {QStringLiteral("password"), password}},
                QStringLiteral("No se pudo crear la cuenta"));
}

QFuture<SessionResult> AuthService::open(const QString& path, const QJsonObject& body, const QString& fallback) const
{
    return m_api->send(ApiRequest::post(CallStyle::Open, path, body).withFallback(fallback))
        .then([](const ApiResult& result) -> SessionResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            const QJsonValue token = result.body.value(QLatin1String("token"));
            // Any JSON string is taken as the token; a number or an absent key falls to the open
            // style's connection text.
            if (!token.isString()) {
                // A success without a usable token is as good as no answer.
                return ErrorMessage{CallStyleRules::forStyle(CallStyle::Open).connectionMessage};
            }
            return token.toString();
        });
}

QFuture<ResetLinkAnswer> AuthService::requestPasswordReset(const QString& email) const
{
    ApiRequest request = ApiRequest::post(CallStyle::Open, QStringLiteral("auth/forgot_password.php"),
                                          QJsonObject{{QStringLiteral("email"), email}});
    // Overrides the content type so the email goes as UTF-8 JSON.
    request.rules.postContentType = "application/json; charset=utf-8";
    return m_api->send(request).then([](const ApiResult& result) {
        using Outcome = ApiResult::Outcome;
        // Only transport failures and unreadable bodies get the fixed text; a backend refusal
        // still shows whatever `message` it sent, with accepted false.
        if (result.outcome == Outcome::ConnectionFailed || result.outcome == Outcome::TimedOut
            || result.outcome == Outcome::InvalidBody) {
            return ResetLinkAnswer{false, QStringLiteral("No se pudo conectar con el servidor")};
        }
        const QJsonValue message = result.body.value(QLatin1String("message"));
        // When no string `message` comes back, the generic reset text is shown whatever the
        // outcome.
        return ResetLinkAnswer{result.ok(),
                               message.isString() ? message.toString()
                                                  : QStringLiteral("Si el email existe, te enviaremos un enlace "
                                                                   "para restablecer la contraseña.")};
    });
}
