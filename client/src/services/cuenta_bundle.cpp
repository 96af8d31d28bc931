/*
 * Loads the user record and the account summary concurrently and folds both into one AccountBundle
 * once both futures have settled.
 */
#include "services/cuenta_bundle.h"

#include "services/cuenta_service.h"
#include "services/user_service.h"

QFuture<AccountBundle> AccountBundle::load(ApiClient* api)
{
    const QFuture<UserRecordResult> user = UserService(api).me();
    const QFuture<AccountResult> account = AccountService(api).me();
    return QtFuture::whenAll(user, account).then([user, account](const auto&) {
        AccountBundle bundle;
        // The captured futures are read, not whenAll's argument. A future with no result, or a
        // failed account summary, yields the empty bundle.
        if (account.resultCount() == 0 || user.resultCount() == 0 || !account.result().ok()) {
            return bundle;
        }
        bundle.user = user.result();
        bundle.account = account.result().value();
        return bundle;
    });
}
