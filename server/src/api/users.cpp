/*
 * Account helpers for sign-up and sign-in. E-mails are keyed in lower case for lookups, and user
 * rows become JSON in kUserColumns order. Password checks run through the login throttle, with a
 * fixed dummy hash standing in for unknown accounts. Settings are read from the settings table,
 * with a fallback when the key has no row.
 */
#include "api/users.h"

#include "api/activity.h"
#include "auth/crypto.h"
#include "http/api_error.h"
#include "util/time.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace obr::api {

std::string emailKey(const std::string& email)
{
    // Lowercases byte by byte with std::tolower, so addresses that differ only in ASCII case share
    // one key.
    std::string key = email;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return key;
}

bool looksLikeEmail(const std::string& email)
{
    // A loose shape check: at most 254 bytes and exactly one '@' with something before it. The
    // domain's first dot must not be its first character, and the domain must not end in a dot. No
    // whitespace or control bytes are allowed anywhere.
    if (email.size() > 254)
        return false;
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
        return false;
    const std::string domain = email.substr(at + 1);
    const auto dot = domain.find('.');
    if (dot == std::string::npos || dot == 0 || domain.back() == '.')
        return false;
    return std::none_of(email.begin(), email.end(), [](unsigned char ch) { return std::isspace(ch) || ch < 0x20; });
}

nlohmann::json userJson(const store::Row& r)
{
    nlohmann::json lastLogin = nullptr;
    // Column 10 may be null, which goes out as JSON null rather than a formatted time.
    if (!r.isNull(10))
        lastLogin = util::formatTimestamp(r.integer(10));
    return {
        {"id", r.integer(0)},
        {"name", r.text(1)},
        {"email", r.text(2)},
        {"phone", r.text(3)},
        {"city", r.text(4)},
        {"role", r.text(5)},
        {"is_super_admin", r.integer(6) != 0},
        {"status", r.text(7)},
        {"profile_image", r.text(8)},
        {"created_at", util::formatTimestamp(r.integer(9))},
        {"last_login_at", lastLogin},
    };
}

std::int64_t insertUser(store::Connection& c, const NewUser& user)
{
    // The key column gets emailKey of the address, while the address itself is stored as typed.
    auto row = c.queryOne("INSERT INTO users (name, email, email_key, password_hash, role, is_super_admin, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
                          {user.name, user.email, emailKey(user.email), user.passwordHash, user.role,
                           std::int64_t(user.superAdmin ? 1 : 0), util::nowSeconds()});
    return row->integer(0);
}

namespace {

const std::string& dummyHash()
{
    // Computed on first use and reused afterwards, so unknown accounts have a real hash to verify
    // against.
    static const std::string hash = auth::hashPassword("obranova-timing-equaliser");
    return hash;
}

} // namespace

bool checkPassword(http::RequestContext& ctx, auth::LoginThrottle& throttle, const std::string& emailKey,
                   const std::optional<std::string>& hash, const std::string& password)
{
    const auto delay = throttle.admit(emailKey, ctx.clientAddress());
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    // Passwords longer than kMaxPasswordLength are refused without being verified.
    const bool tooLong = password.size() > kMaxPasswordLength;
    // For an unknown account the verification runs against the dummy hash, and `&& hash` then
    // fails the check even if that verification succeeded.
    const bool valid = !tooLong && auth::verifyPassword(hash ? *hash : dummyHash(), password) && hash;
    if (!valid) {
        // When recordFailure returns true, a login_blocked security event is recorded in its own
        // write. The event names the account when the key belongs to one.
        if (throttle.recordFailure(emailKey, ctx.clientAddress())) {
            ctx.db.write([&](store::Connection& c) {
                auto account = c.queryOne("SELECT id FROM users WHERE email_key = ?", {emailKey});
                activity::Event event("login_blocked", "Acceso bloqueado por intentos fallidos", activity::kSeguridad);
                if (account)
                    event.subject = account->integer(0);
                activity::record(c, ctx, event);
            });
        }
        return false;
    }
    // Success is reported to the throttle under the e-mail key only.
    throttle.recordSuccess(emailKey);
    return true;
}

Credentials checkCredentials(http::RequestContext& ctx, auth::LoginThrottle& throttle, const std::string& email,
                             const std::string& password)
{
    const std::string key = emailKey(email);
    // The lookup finishes before checkPassword runs, so the throttle delay and the hashing happen
    // outside the read.
    auto row = ctx.db.read([&](store::Connection& c) {
        return c.queryOne("SELECT id, password_hash, email, status FROM users WHERE email_key = ?", {key});
    });
    if (!checkPassword(ctx, throttle, key, row ? std::optional(row->text(1)) : std::nullopt, password))
        throw http::ApiError::unauthorized("Email o contraseña incorrectos.");
    // Reached only when checkPassword returned true, which needs a hash and therefore a row.
    return {row->integer(0), row->text(2), row->text(3)};
}

std::optional<std::string> passwordProblem(const std::string& password)
{
    // The minimum counts UTF-8 characters, while the maximum counts bytes.
    if (http::utf8Length(password) < 6)
        return "La contraseña debe tener al menos 6 caracteres.";
    if (password.size() > kMaxPasswordLength)
        return "La contraseña es demasiado larga.";
    return std::nullopt;
}

std::string setting(store::Connection& c, const std::string& key, const std::string& fallback)
{
    auto row = c.queryOne("SELECT value FROM settings WHERE key = ?", {key});
    return row ? row->text(0) : fallback;
}

bool settingFlag(store::Connection& c, const std::string& key, bool fallback)
{
    auto row = c.queryOne("SELECT value FROM settings WHERE key = ?", {key});
    if (!row)
        return fallback;
    // Lowercased like an e-mail key. A stored value other than 1, true, yes, si or on reads as
    // false. The fallback applies only when the key has no row.
    const std::string v = emailKey(row->text(0));
    return v == "1" || v == "true" || v == "yes" || v == "si" || v == "on";
}

} // namespace obr::api
