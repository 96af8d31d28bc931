#pragma once

#include <QFuture>
#include <QJsonObject>
#include <optional>

class ApiClient;

using UserRecordResult = std::optional<QJsonObject>;

// The signed-in user's own record. Never fails: any problem yields no record.
class UserService
{
public:
    explicit UserService(ApiClient* api);

    QFuture<UserRecordResult> me() const;

private:
    ApiClient* m_api;
};
