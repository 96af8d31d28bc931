/*
 * Fetches the signed-in user's record from user/me.php. Every failure, whether an answer that is
 * not ok or a `user` that is not an object, becomes an empty optional.
 */
#include "services/user_service.h"

#include "api/api_client.h"

UserService::UserService(ApiClient* api)
    : m_api(api)
{ }

QFuture<UserRecordResult> UserService::me() const
{
    // A screen call: only `ok` decides, whatever the HTTP status.
    return m_api->send(ApiRequest::get(CallStyle::Screen, QStringLiteral("user/me.php")))
        .then([](const ApiResult& result) -> UserRecordResult {
            if (!result.ok()) {
                return std::nullopt;
            }
            const QJsonValue user = result.body.value(QLatin1String("user"));
            if (!user.isObject()) {
                return std::nullopt;
            }
            return user.toObject();
        });
}
