#pragma once

#include "models/cuenta_model.h"

#include <QFuture>
#include <QJsonObject>
#include <optional>

class ApiClient;

// The user record and the account summary, fetched side by side. When the account summary
// fails the bundle is empty as a whole; a missing user record leaves only the record empty.
struct AccountBundle
{
    std::optional<QJsonObject> user;
    std::optional<AccountModel> account;

    static QFuture<AccountBundle> load(ApiClient* api);
};
