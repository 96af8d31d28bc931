#pragma once

#include "api/result.h"
#include "models/account_model.h"
#include "services/account_service_exception.h"

#include <QFuture>

class ApiClient;

using AccountResult = Result<AccountModel, AccountServiceException>;

// The user's own account (account call style: time limits, lenient answers, the 401 rule).
class AccountService
{
public:
    explicit AccountService(ApiClient* api);

    // The account summary from dashboard/account.php.
    QFuture<AccountResult> me() const;

private:
    ApiClient* m_api;
};
