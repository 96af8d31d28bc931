/*
 * Serves the signed-in user's own record and an account summary: profile, plan, profile image and
 * quote statistics. Both handlers read the row of the current user and answer unauthorized when
 * that row no longer exists. The statistics come from quoteStats, with the acceptance rate rounded
 * to one decimal.
 */
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/routes.h"
#include "api/users.h"
#include "http/api_error.h"

#include <cmath>

namespace obr::api {

using http::Access;
using http::RequestContext;

namespace {

nlohmann::json me(RequestContext& ctx)
{
    auto row = ctx.db.read([&](store::Connection& c) {
        return c.queryOne(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {ctx.currentUser().id});
    });
    // The session's user id no longer has a row in users, so the request is refused as if the
    // session had expired.
    if (!row)
        throw http::ApiError::unauthorized("La sesión venció. Volvé a iniciar sesión.");
    return {{"user", userJson(*row)}};
}

// "accepted" counts every quote the client said yes to, also once the job is
// under way or done; the rate is its share of all quotes, one decimal.
nlohmann::json accountStats(store::Connection& c, std::int64_t userId)
{
    const auto s = quoteStats(c, userId);
    // A rate of 10 times a rounded permille: won 1 of 3 quotes gives round(333.3) = 333, then
    // 33.3; zero quotes gives 0.0 with no division.
    const double rate = s.quotes ? std::round(1000.0 * double(s.won) / double(s.quotes)) / 10.0 : 0.0;
    return {
        {"clients_total", s.clients}, {"budgets_total", s.quotes},           {"pending", s.pending},
        {"accepted", s.won},          {"accepted_amount", centsToJson(s.wonCents)}, {"acceptance_rate", rate},
    };
}

nlohmann::json account(RequestContext& ctx)
{
    // Stats are read on the same connection, inside the read that loaded the user row.
    return ctx.db.read([&](store::Connection& c) -> nlohmann::json {
        const auto id = ctx.currentUser().id;
        auto row = c.queryOne("SELECT name, email, phone, city, role, status, profile_image FROM users WHERE id = ?",
                              {id});
        if (!row)
            throw http::ApiError::unauthorized("La sesión venció. Volvé a iniciar sesión.");
        // An empty stored image is sent as JSON null; otherwise the stored text is sent.
        nlohmann::json image = nullptr;
        if (!row->text(6).empty())
            image = row->text(6);
        return {{"account",
                 {
                     {"profile_image", image},
                     {"profile",
                      {{"name", row->text(0)}, {"email", row->text(1)}, {"phone", row->text(2)}, {"city", row->text(3)}}},
                     {"plan", {{"role", row->text(4)}, {"status", row->text(5)}}},
                     {"stats", accountStats(c, id)},
                 }}};
    });
}

} // namespace

void addAccountRoutes(http::Router& router)
{
    router.get("/user/me.php", Access::User, me);
    router.get("/dashboard/account.php", Access::User, account);
}

} // namespace obr::api
