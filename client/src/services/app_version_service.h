#pragma once

#include <QFuture>
#include <QJsonObject>
#include <optional>

class ApiClient;

// Asks the backend which version of the app is current. Never fails: any problem is no answer.
class AppVersionService
{
public:
    explicit AppVersionService(ApiClient* api);

    QFuture<std::optional<QJsonObject>> check() const;

private:
    ApiClient* m_api;
};
