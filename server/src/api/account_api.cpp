#include "api/routes.h"
#include "api/users.h"
#include "http/api_error.h"

namespace obr::api {

using http::Access;
using http::RequestContext;

namespace {

nlohmann::json me(RequestContext& ctx)
{
    auto row = ctx.db.read([&](store::Connection& c) {
        return c.queryOne(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {ctx.currentUser().id});
    });
    if (!row)
        throw http::ApiError::unauthorized("La sesión venció. Volvé a iniciar sesión.");
    return {{"user", userJson(*row)}};
}

// Figures of the account summary. Clients and quotes are counted from their
// tables as those areas land; until then an account has none.
nlohmann::json accountStats(store::Connection&, std::int64_t)
{
    return {
        {"clients_total", 0}, {"budgets_total", 0},   {"pending", 0},
        {"accepted", 0},      {"accepted_amount", 0}, {"acceptance_rate", 0},
    };
}

nlohmann::json account(RequestContext& ctx)
{
    return ctx.db.read([&](store::Connection& c) -> nlohmann::json {
        const auto id = ctx.currentUser().id;
        auto row = c.queryOne("SELECT name, email, phone, city, role, status, profile_image FROM users WHERE id = ?",
                              {id});
        if (!row)
            throw http::ApiError::unauthorized("La sesión venció. Volvé a iniciar sesión.");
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
