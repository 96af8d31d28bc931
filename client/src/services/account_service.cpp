/*
 * Fetches the signed-in user's account summary and maps the answer to AccountResult: a failed call
 * or an answer without an "account" object becomes an AccountServiceException, anything else an
 * AccountModel.
 */
#include "services/account_service.h"

#include "api/api_client.h"

AccountService::AccountService(ApiClient* api)
    : m_api(api)
{ }

QFuture<AccountResult> AccountService::me() const
{
    const ApiRequest request = ApiRequest::get(CallStyle::Account, QStringLiteral("dashboard/account.php"))
                                   .withFallback(QStringLiteral("No se pudo cargar la cuenta."));
    return m_api->send(request).then([](const ApiResult& result) -> AccountResult {
        if (!result.ok()) {
            // The call's own message, or the fallback set above, becomes the error text.
            return AccountServiceException(result.message);
        }
        const QJsonValue account = result.body.value(QLatin1String("account"));
        // A missing or non-object "account" is rejected before fromJson sees it.
        if (!account.isObject()) {
            return AccountServiceException(QStringLiteral("El servidor no devolvió los datos de la cuenta."));
        }
        return AccountModel::fromJson(account.toObject());
    });
}
