/*
 * Issues bearer-token sessions and resolves them back to users. createSession stores only the hash
 * of a new token. authenticate hashes the token it is shown in the same way to find that row,
 * joined with the user and the user's data version. A session idle longer than kSessionIdleSeconds
 * is deleted when it is next presented, and that request is refused. Activity refreshes
 * last_used_at at most once a minute.
 */
#include "auth/sessions.h"

#include "auth/crypto.h"
#include "http/api_error.h"
#include "util/time.h"

#include <algorithm>
#include <cctype>

namespace obr::auth {

using http::ApiError;

std::string createSession(store::Connection& c, std::int64_t userId)
{
    const std::string token = newToken();
    const auto now = util::nowSeconds();
    // Sessions abandoned past their idle limit are never presented again; drop the user's old ones here.
    c.execute("DELETE FROM sessions WHERE user_id = ? AND last_used_at < ?", {userId, now - kSessionIdleSeconds});
    c.execute("INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) VALUES (?, ?, ?, ?)",
              {tokenHash(token), userId, now, now});
    return token;
}

std::string bearerToken(const http::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    // Seven characters are the length of "bearer ", so a shorter header cannot carry a token. The
    // empty result tells the caller there is no token.
    if (header.size() < 7)
        return {};
    std::string scheme = header.substr(0, 7);
    // The scheme is compared case-insensitively, so "Bearer " and "BEARER " both match.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (scheme != "bearer ")
        return {};
    return http::trim(header.substr(7));
}

http::AuthUser authenticate(http::RequestContext& ctx)
{
    const std::string token = bearerToken(ctx.req);
    if (token.empty())
        throw ApiError::unauthorized(messages::kMissingToken);
    const std::string hash = tokenHash(token);
    const auto now = util::nowSeconds();

    auto row = ctx.db.read([&](store::Connection& c) {
        // The data version comes with the session, in the same indexed read: a cached list
        // needs nothing more from the database.
        return c.queryOne("SELECT s.last_used_at, u.id, u.name, u.email, u.role, u.is_super_admin, u.status, "
                          "v.version FROM sessions s JOIN users u ON u.id = s.user_id "
                          "LEFT JOIN user_data_versions v ON v.user_id = u.id WHERE s.token_hash = ?",
                          {hash});
    });
    // No row means the hash was never issued or its session was already deleted.
    if (!row)
        throw ApiError::unauthorized(messages::kExpired);
    const auto lastUsed = row->integer(0);
    // The idle limit is 30 days, or 2 592 000 s. A session last used 2 592 001 s ago is deleted
    // and refused; one used exactly 2 592 000 s ago still passes.
    if (now - lastUsed > kSessionIdleSeconds) {
        ctx.db.write([&](store::Connection& c) { c.execute("DELETE FROM sessions WHERE token_hash = ?", {hash}); });
        throw ApiError::unauthorized(messages::kExpired);
    }
    http::AuthUser user;
    user.id = row->integer(1);
    user.name = row->text(2);
    user.email = row->text(3);
    user.role = row->text(4);
    user.isSuperAdmin = row->integer(5) != 0;
    user.status = row->text(6);
    user.dataVersion = row->integer(7);
    // Suspension is checked after expiry, so an expired session on a suspended account gets 401,
    // not 403.
    if (user.status == "suspended")
        throw ApiError::forbidden(messages::kSuspended);
    // The idle clock only needs minute precision; skip the write on most calls.
    if (now - lastUsed >= 60) {
        ctx.db.write([&](store::Connection& c) {
            c.execute("UPDATE sessions SET last_used_at = ? WHERE token_hash = ?", {now, hash});
        });
    }
    return user;
}

} // namespace obr::auth
