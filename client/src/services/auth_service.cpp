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
            if (!token.isString()) {
                // A success without a usable token is as good as no answer.
                return ErrorMessage{CallStyleRules::forStyle(CallStyle::Open).connectionMessage};
            }
            return token.toString();
        });
}
