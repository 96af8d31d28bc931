/*
 * Fetches the current app version with an open, unauthenticated GET and hands back the answer
 * body, or nothing on any failure.
 */
#include "services/app_version_service.h"

#include "api/api_client.h"

#include <QDebug>
#include <QJsonDocument>

AppVersionService::AppVersionService(ApiClient* api)
    : m_api(api)
{ }

QFuture<std::optional<QJsonObject>> AppVersionService::check() const
{
    // An open call: no token, no header of our own.
    return m_api->send(ApiRequest::get(CallStyle::Open, QStringLiteral("app/version.php")))
        .then([](const ApiResult& result) -> std::optional<QJsonObject> {
            // Status and body are logged before the outcome is checked, so failed answers are
            // traced too.
            qDebug().noquote() << QStringLiteral("STATUS: ") + QString::number(result.status);
            qDebug().noquote() << "BODY:" << QString::fromUtf8(QJsonDocument(result.body).toJson(QJsonDocument::Compact));
            if (!result.ok()) {
                qDebug().noquote() << "ERROR VERSION:" << result.message;
                return std::nullopt;
            }
            qDebug().noquote() << "JSON:" << result.body;
            return result.body;
        });
}
