/*
 * Handles login and registration, and both end in signedIn, which opens a session and answers with
 * the token and the user's row. Login verifies the credentials through checkCredentials with the
 * shared throttle, refuses suspended accounts, then stamps last_login_at and logs the event.
 * Registration validates the fields and checks the allow_register setting and the email before
 * hashing. It inserts inside one write and turns a unique-constraint failure from a simultaneous
 * signup into the same 409 as the pre-check.
 */
#include "api/activity.h"
#include "api/routes.h"
#include "api/users.h"
#include "auth/crypto.h"
#include "auth/sessions.h"
#include "http/api_error.h"
#include "util/time.h"

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// Counted in UTF-8 characters via utf8Length, so 120 accented letters pass even though they take
// more bytes.
constexpr std::size_t kMaxNameLength = 120;

// The session is created before the user row is read on the same connection, so the answer
// reflects the last_login_at written just before the call.
nlohmann::json signedIn(store::Connection& c, std::int64_t userId)
{
    const std::string token = auth::createSession(c, userId);
    auto row = c.queryOne(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {userId});
    return {{"token", token}, {"user", userJson(*row)}};
}

// The email is trimmed but the password is not, so surrounding spaces in a password stay
// significant.
nlohmann::json login(RequestContext& ctx, auth::LoginThrottle& throttle)
{
    const auto body = ctx.body();
    const std::string email = http::trim(body.text("email"));
    const std::string password = body.text("password");
    if (email.empty() || password.empty())
        throw ApiError::badRequest("Ingresá email y contraseña.");

    // Credential checking and throttling happen here before any write. A suspended account is
    // refused with 403 only after its password has matched.
    const auto account = checkCredentials(ctx, throttle, email, password);
    if (account.status == "suspended")
        throw ApiError::forbidden(auth::messages::kSuspended);

    const auto userId = account.id;
    // The last_login_at stamp, the activity record and the new session are all produced inside
    // this one write.
    return ctx.db.write([&](store::Connection& c) {
        c.execute("UPDATE users SET last_login_at = ? WHERE id = ?", {util::nowSeconds(), userId});
        activity::record(c, ctx, activity::Event("login", "Inicio de sesión", activity::kUsuarios).by(userId));
        return signedIn(c, userId);
    });
}

nlohmann::json registerUser(RequestContext& ctx)
{
    const auto body = ctx.body();
    NewUser user;
    user.name = http::trim(body.text("name"));
    user.email = http::trim(body.text("email"));
    const std::string password = body.text("password");
    if (user.name.empty() || user.email.empty() || password.empty())
        throw ApiError::badRequest("Completá nombre, email y contraseña.");
    if (http::utf8Length(user.name) > kMaxNameLength)
        throw ApiError::badRequest("El nombre es demasiado largo (máximo 120 caracteres).");
    if (!looksLikeEmail(user.email))
        throw ApiError::badRequest("Ingresá un email válido.");
    if (auto problem = passwordProblem(password))
        throw ApiError::badRequest(*problem);

    // When the allow_register setting is missing, registration stays open.
    const bool open = ctx.db.read([](store::Connection& c) { return settingFlag(c, "allow_register", true); });
    if (!open)
        throw ApiError::forbidden("El registro de cuentas nuevas está cerrado en este momento.");

    const std::string duplicate = "Ya existe una cuenta con ese email. Iniciá sesión o recuperá tu contraseña.";
    // Matches on emailKey, not the raw text, so addresses that map to the same key count as one.
    // This gives a clean 409 before the password is hashed.
    const bool taken = ctx.db.read([&](store::Connection& c) {
        return c.queryOne("SELECT 1 FROM users WHERE email_key = ?", {emailKey(user.email)}).has_value();
    });
    if (taken)
        throw ApiError::conflict(duplicate);

    // The hash is computed outside the write call, so the hashing work happens before the database
    // write is entered.
    user.passwordHash = auth::hashPassword(password);
    try {
        return ctx.db.write([&](store::Connection& c) {
            const auto id = insertUser(c, user);
            c.execute("UPDATE users SET last_login_at = ? WHERE id = ?", {util::nowSeconds(), id});
            activity::record(c, ctx, activity::Event("register", "Nuevo registro", activity::kUsuarios).by(id));
            return signedIn(c, id);
        });
    } catch (const store::StoreError& e) {
        // Two registrations of one e-mail at the same moment: the unique index decides.
        if (e.kind() == store::StoreError::Kind::Constraint)
            throw ApiError::conflict(duplicate);
        // Any store error other than a constraint failure is passed on unchanged.
        throw;
    }
}

} // namespace

void addAuthRoutes(http::Router& router, auth::LoginThrottle& throttle)
{
    // The lambda keeps a reference to the throttle, which must outlive the router.
    router.post("/login.php", Access::Public, [&throttle](RequestContext& ctx) { return login(ctx, throttle); });
    router.post("/register.php", Access::Public, registerUser);
}

} // namespace obr::api
