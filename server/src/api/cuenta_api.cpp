/*
 * Serves the signed-in user's account endpoints: reading the user and an account summary with
 * quote statistics, editing the profile, changing the password, setting or removing the profile
 * photo, and asking for the account to be deleted. Each handler takes the user id from the request
 * context and runs its queries inside ctx.db.read or ctx.db.write callbacks; throwing ApiError
 * ends the request with that error. The handlers that check a password share one LoginThrottle,
 * which addAccountRoutes captures by reference in the route lambdas, so it must outlive the
 * router. A unique-constraint failure raised by the store during a write becomes a conflict error.
 */
#include "api/activity.h"
#include "api/export_data.h"
#include "api/fields.h"
#include "api/files.h"
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/routes.h"
#include "api/users.h"
#include "auth/crypto.h"
#include "auth/sessions.h"
#include "http/api_error.h"
#include "util/time.h"

#include <cmath>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// Looks the row up again by the session's user id. If the row is gone, for example because the
// account was deleted, the answer is unauthorized, which the app reads as an ended session.
nlohmann::json me(RequestContext& ctx)
{
    auto row = ctx.db.read([&](store::Connection& c) {
        return c.queryOne(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {ctx.currentUser().id});
    });
    if (!row)
        throw http::ApiError::unauthorized("La sesión venció. Volvé a iniciar sesión.");
    return {{"user", userJson(*row)}};
}

// "accepted" counts every quote the client said yes to, also once the job is
// under way or done; the rate is its share of all quotes, one decimal.
nlohmann::json accountStats(store::Connection& c, std::int64_t userId)
{
    const auto s = quoteStats(c, userId);
    // With no quotes the rate is 0, which avoids dividing by zero. Example: 7 won of 12 quotes
    // gives round(583.33) = 583, and 583 / 10 = 58.3.
    const double rate = s.quotes ? std::round(1000.0 * double(s.won) / double(s.quotes)) / 10.0 : 0.0;
    return {
        {"clients_total", s.clients}, {"budgets_total", s.quotes},           {"pending", s.pending},
        {"accepted", s.won},          {"accepted_amount", centsToJson(s.wonCents)}, {"acceptance_rate", rate},
    };
}

// Profile and stats are read through the same connection inside one read call. The SELECT's column
// order fixes the text(0..6) indexes used below.
nlohmann::json account(RequestContext& ctx)
{
    return ctx.db.read([&](store::Connection& c) -> nlohmann::json {
        const auto id = ctx.currentUser().id;
        auto row = c.queryOne("SELECT name, email, phone, city, role, status, profile_image FROM users WHERE id = ?",
                              {id});
        if (!row)
            throw http::ApiError::unauthorized("La sesión venció. Volvé a iniciar sesión.");
        // An empty stored profile_image, which is what deleteProfileImage writes, is sent as JSON
        // null rather than as "".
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

// 2u << 20 is 2,097,152 bytes, the 2 MB in the message. The same constant is given to uploadedFile
// and to limitUploadBody, so the field name and the size limit agree in both places.
constexpr UploadLimits kProfileImageUpload{"profile_image", 2u << 20, "Falta la foto de perfil.",
                                           "La foto de perfil está vacía.",
                                           "La foto de perfil no puede superar los 2 MB."};
constexpr const char* kWrongPassword = "La contraseña actual es incorrecta.";

// A snapshot of the editable profile columns plus the stored hash. updateProfile copies it to
// build the new values and keeps the original to compare e-mail keys.
struct Account
{
    std::string name, email, phone, city, passwordHash;
};

Account loadAccount(store::Connection& c, std::int64_t id)
{
    // Same as in me: a vanished row ends the request as an expired session.
    auto row = c.queryOne("SELECT name, email, phone, city, password_hash FROM users WHERE id = ?", {id});
    if (!row)
        throw ApiError::unauthorized(auth::messages::kExpired);
    return {row->text(0), row->text(1), row->text(2), row->text(3), row->text(4)};
}

// The current password, checked through the sign-in throttle of the account's
// e-mail. A wrong one is 403, not 401: the app reads 401 as an ended session.
void requireCurrentPassword(RequestContext& ctx, auth::LoginThrottle& throttle, const Account& account,
                            const std::string& password)
{
    // An empty password is rejected before checkPassword is called.
    if (password.empty())
        throw ApiError::badRequest("Ingresá tu contraseña actual.");
    if (!checkPassword(ctx, throttle, emailKey(account.email), account.passwordHash, password))
        throw ApiError::forbidden(kWrongPassword);
}

// Values exactly max long, as measured by http::utf8Length, pass.
void requireLength(const std::string& value, std::size_t max, const char* message)
{
    if (http::utf8Length(value) > max)
        throw ApiError::badRequest(message);
}

// Fields left out keep their value; the e-mail can change only with the current password.
nlohmann::json updateProfile(RequestContext& ctx, auth::LoginThrottle& throttle)
{
    const auto body = ctx.body();
    const auto userId = ctx.currentUser().id;
    // Loaded in its own read, before any password check. The write below is a separate
    // transaction.
    const Account current = ctx.db.read([&](store::Connection& c) { return loadAccount(c, userId); });
    Account next = current;
    // Each key present in the body replaces its field after trimming; absent keys keep the stored
    // value. Sending "" clears phone or city, but an empty name or e-mail is rejected below.
    for (auto [key, target] : {std::pair{"name", &next.name}, std::pair{"email", &next.email},
                               std::pair{"phone", &next.phone}, std::pair{"city", &next.city}}) {
        if (body.has(key))
            *target = http::trim(body.text(key));
    }
    // Checked after trimming, so "  A " counts as one character and fails.
    if (http::utf8Length(next.name) < 2)
        throw ApiError::badRequest("Ingresá tu nombre y apellido.");
    requireLength(next.name, 120, "El nombre es demasiado largo.");
    requireLength(next.email, 190, "El correo es demasiado largo.");
    if (!looksLikeEmail(next.email))
        throw ApiError::badRequest("Ingresá un correo válido.");
    requireLength(next.phone, 40, "El teléfono es demasiado largo.");
    requireLength(next.city, 100, "La ciudad es demasiado larga.");

    // Compares emailKey values, so an edit that leaves the key unchanged is saved without asking
    // for the password.
    const bool newEmail = emailKey(next.email) != emailKey(current.email);
    if (newEmail)
        requireCurrentPassword(ctx, throttle, current, body.text("current_password"));

    const std::string taken = "Ya existe otra cuenta con ese correo.";
    try {
        ctx.db.write([&](store::Connection& c) {
            // Runs only when the key changed, and excludes the user's own row. The ApiError it
            // throws is not a StoreError, so it passes through the catch below unchanged.
            if (newEmail && c.queryOne("SELECT 1 FROM users WHERE email_key = ? AND id <> ?",
                                       {emailKey(next.email), userId}))
                throw ApiError::conflict(taken);
            c.execute("UPDATE users SET name = ?, email = ?, email_key = ?, phone = ?, city = ? WHERE id = ?",
                      {next.name, next.email, emailKey(next.email), next.phone, next.city, userId});
        });
    } catch (const store::StoreError& e) {
        // Two accounts claiming one e-mail at the same moment: the unique index decides.
        if (e.kind() == store::StoreError::Kind::Constraint)
            throw ApiError::conflict(taken);
        // Any other store failure is rethrown as it is.
        throw;
    }
    // Answers with the saved values, trimmed, not the raw body.
    return {{"profile", {{"name", next.name}, {"email", next.email}, {"phone", next.phone}, {"city", next.city}}}};
}

// Ends every other session, so a stolen token stops working; the one that made
// the change stays signed in.
nlohmann::json changePassword(RequestContext& ctx, auth::LoginThrottle& throttle)
{
    const auto body = ctx.body();
    const auto userId = ctx.currentUser().id;
    const std::string next = body.text("new_password");
    const Account account = ctx.db.read([&](store::Connection& c) { return loadAccount(c, userId); });
    // The current password is checked before the new one is validated, so a wrong current password
    // is reported first.
    requireCurrentPassword(ctx, throttle, account, body.text("current_password"));
    if (next.empty())
        throw ApiError::badRequest("Ingresá la contraseña nueva.");
    // A non-empty new password must also pass passwordProblem; its message becomes the bad-request
    // text.
    if (auto problem = passwordProblem(next))
        throw ApiError::badRequest(*problem);

    const std::string hash = auth::hashPassword(next);
    // Sessions are matched by the hash of their token, so the request's own bearer token is hashed
    // to pick the one session to keep.
    const std::string keep = auth::tokenHash(auth::bearerToken(ctx.req));
    // The password update and the session purge share one write, so either both take effect or
    // neither does.
    ctx.db.write([&](store::Connection& c) {
        c.execute("UPDATE users SET password_hash = ? WHERE id = ?", {hash, userId});
        c.execute("DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?", {userId, keep});
    });
    return {{"message", "Contraseña actualizada correctamente."}};
}

nlohmann::json uploadProfileImage(RequestContext& ctx)
{
    // uploadedFile applies the field name and size limits of kProfileImageUpload.
    const auto file = uploadedFile(ctx.req, kProfileImageUpload);
    // The format is judged from the file's bytes by sniffImage, not from any declared type; an
    // unrecognised format is refused.
    const auto type = sniffImage(file.content);
    if (!type)
        throw ApiError::badRequest("La foto de perfil debe ser una imagen PNG, JPEG o WebP.");

    const auto userId = ctx.currentUser().id;
    const std::string base = ctx.publicBaseUrl();
    // replaceFile and the users update run in the same write, so the stored address and the files
    // table stay in step. The address is built from the public base URL.
    const std::string url = ctx.db.write([&](store::Connection& c) {
        const auto address = replaceFile(c, userId, "profile_image", *type, "perfil", file.content, base);
        c.execute("UPDATE users SET profile_image = ? WHERE id = ?", {address, userId});
        return address;
    });
    return {{"profile_image", url}};
}

nlohmann::json deleteProfileImage(RequestContext& ctx)
{
    const auto userId = ctx.currentUser().id;
    ctx.db.write([&](store::Connection& c) {
        // Removes every file row with this purpose for the user, then blanks the column, which
        // account reports as null.
        c.execute("DELETE FROM files WHERE user_id = ? AND purpose = 'profile_image'", {userId});
        c.execute("UPDATE users SET profile_image = '' WHERE id = ?", {userId});
    });
    return {{"profile_image", nullptr}};
}

// Asked without a session (the app may have lost it), so the e-mail and password
// are checked like a sign-in. The request waits for an administrator.
nlohmann::json requestAccountDeletion(RequestContext& ctx, auth::LoginThrottle& throttle)
{
    const auto body = ctx.body();
    const std::string email = http::trim(body.text("email"));
    const std::string password = body.text("password");
    if (email.empty() || password.empty())
        throw ApiError::badRequest("Ingresá tu correo y tu contraseña.");
    // The confirmation is compared only when the client sends it.
    if (body.has("password_confirmation") && body.text("password_confirmation") != password)
        throw ApiError::badRequest("Las contraseñas no coinciden.");
    // The raw JSON is read so that only true, or a number equal to 1, passes. A missing field,
    // false, or the string "true" is refused.
    const auto& accepted = body.raw().contains("accepted") ? body.raw()["accepted"] : nlohmann::json();
    if (accepted != true && accepted != 1)
        throw ApiError::badRequest("Confirmá que entendés que la eliminación es irreversible.");

    // Checked like a sign-in, through the shared throttle. The stored e-mail from the result, not
    // the typed one, goes into the request row.
    const auto account = checkCredentials(ctx, throttle, email, password);
    const std::string pending = "Ya tenés una solicitud de eliminación pendiente. Un administrador la va a procesar.";
    const auto userId = account.id;
    try {
        ctx.db.write([&](store::Connection& c) {
            // Only one pending request per user; this check covers the ordinary case, and the
            // catch below covers simultaneous requests.
            if (c.queryOne("SELECT 1 FROM account_deletion_requests WHERE user_id = ? AND status = 'pending'",
                           {userId}))
                throw ApiError::conflict(pending);
            // RETURNING id yields the new request's id, which the activity entry records. The
            // entry is credited with .by(userId) because there is no session to take the actor
            // from.
            auto row = c.queryOne("INSERT INTO account_deletion_requests (user_id, email, requested_at) "
                                  "VALUES (?, ?, ?) RETURNING id",
                                  {userId, account.email, util::nowSeconds()});
            activity::record(c, ctx,
                             activity::Event("account_deletion_requested", "Solicitud de eliminación de cuenta",
                                             activity::kUsuarios, {{"request_id", std::to_string(row->integer(0))}})
                                 .by(userId));
        });
    } catch (const store::StoreError& e) {
        // Two requests at the same moment: the partial unique index keeps one.
        if (e.kind() == store::StoreError::Kind::Constraint)
            throw ApiError::conflict(pending);
        throw;
    }
    return {{"message", "Recibimos tu solicitud de eliminación. Un administrador la va a procesar y tu cuenta "
                        "seguirá activa hasta entonces."}};
}


} // namespace

// Registers every account route. All require a signed-in user except the deletion request, which
// is Public. limitUploadBody is set on the same path with the same limits as the handler, and the
// data-export routes are added here too.
void addAccountRoutes(http::Router& router, auth::LoginThrottle& throttle)
{
    router.get("/user/me.php", Access::User, me);
    router.get("/dashboard/account.php", Access::User, account);
    router.post("/account/update_profile.php", Access::User,
                [&throttle](RequestContext& ctx) { return updateProfile(ctx, throttle); });
    router.post("/account/change_password.php", Access::User,
                [&throttle](RequestContext& ctx) { return changePassword(ctx, throttle); });
    router.post("/account/upload_profile_image.php", Access::User, uploadProfileImage);
    limitUploadBody(router, "/account/upload_profile_image.php", kProfileImageUpload);
    router.post("/account/delete_profile_image.php", Access::User, deleteProfileImage);
    router.post("/account/request_account_deletion.php", Access::Public,
                [&throttle](RequestContext& ctx) { return requestAccountDeletion(ctx, throttle); });
    exportdata::addRoutes(router);
}

} // namespace obr::api
