/*
 * Serves the forgotten-password flow: a public POST that throttles requests and queues a one-time
 * reset e-mail, and the `/restablecer` page that shows and accepts the new-password form. Links
 * are random tokens, and only their hash is stored in `password_resets`. The raw token travels
 * only in the e-mail, and comes back in the page's query or form. `addRecoveryRoutes` bundles the
 * settings and callbacks in one shared `Recovery` that the JSON handler reads per request, while
 * the page handler needs only the database.
 */
#include "api/recovery.h"

#include "api/reset_page.h"
#include "api/users.h"
#include "auth/crypto.h"
#include "http/api_error.h"
#include "mail/outbox.h"
#include "util/time.h"

#include <algorithm>
#include <cctype>

namespace obr::api {

using http::ApiError;
using http::RequestContext;

namespace {

constexpr const char* kSameAnswer = "Si el email está registrado, te enviamos un enlace para restablecer la "
                                    "contraseña. Revisá tu bandeja de entrada y la carpeta de spam.";
constexpr const char* kTooMany = "Ya pediste varios enlaces. Esperá un rato y volvé a intentarlo.";

// Counts one request under `key`; false once the window holds more than `limit`.
bool countRequest(store::Connection& c, const std::string& key, int limit, std::int64_t window, std::int64_t now)
{
    // An upsert per key: a window that started at or before `now - window` restarts with hits 1,
    // otherwise hits grow. With window 3600 and now 10000, a row started at 7000 goes from 3 to 4
    // hits, while one started at 6000 resets to 1 with window_start 10000.
    auto row = c.queryOne(
        "INSERT INTO request_throttle (throttle_key, hits, window_start) VALUES (?, 1, ?) "
        "ON CONFLICT (throttle_key) DO UPDATE SET "
        "hits = CASE WHEN request_throttle.window_start <= ? THEN 1 ELSE request_throttle.hits + 1 END, "
        "window_start = CASE WHEN request_throttle.window_start <= ? THEN ? ELSE request_throttle.window_start END "
        "RETURNING hits",
        {key, now, now - window, now - window, now});
    // With limit 3, the fourth request in a window returns 4 and is refused; no returned row also
    // counts as refused.
    return row && row->integer(0) <= limit;
}

mail::Mail resetMail(const std::string& name, const std::string& email, const std::string& link)
{
    // An account without a name gets the bare greeting.
    const std::string greeting = name.empty() ? "Hola:" : "Hola, " + name + ":";
    return {email, "Restablecé tu contraseña de Obranova",
            greeting + "\n\n"
                "Recibimos un pedido para restablecer la contraseña de tu cuenta de Obranova.\n\n"
                "Para crear una nueva contraseña, abrí este enlace. Vale por 60 minutos y se puede usar una "
                "sola vez:\n\n"
                + link
                + "\n\n"
                  "Si no lo pediste, ignorá este mensaje: tu contraseña actual sigue funcionando.\n\n"
                  "El equipo de Obranova\n"};
}

nlohmann::json refusal(RequestContext& ctx, int status, const std::string& text)
{
    // The app shows `message` whatever the outcome, so a refusal carries it too.
    ctx.status = status;
    return {{"ok", false}, {"error", text}, {"message", text}};
}

// Settings and callbacks held once for as long as the route lives; `mailQueued` may be empty and
// is then skipped.
struct Recovery
{
    RecoverySettings settings;
    std::function<std::string()> linkBase;
    std::function<void()> mailQueued;
};

// The same answer whether or not the e-mail has an account; only an active one gets a link.
nlohmann::json forgotPassword(RequestContext& ctx, const Recovery& r)
{
    const auto body = ctx.body();
    const std::string email = http::trim(body.text("email"));
    if (email.empty() || !looksLikeEmail(email))
        return refusal(ctx, 400, "Ingresá un email válido.");

    const std::string key = emailKey(email);
    const auto now = util::nowSeconds();
    // Generated before the transaction; only `tokenHash(token)` is stored, and the raw token goes
    // into the link.
    const std::string token = auth::newToken();
    enum class Outcome { Throttled, Nobody, Queued };
    const Outcome outcome = ctx.db.write([&](store::Connection& c) {
        // Both counters are bumped before either result is checked, so a request refused by one
        // still counts against the other.
        const bool byEmail
            = countRequest(c, "reset-email:" + key, r.settings.requestsPerEmail, r.settings.windowSeconds, now);
        const bool byAddress = countRequest(c, "reset-ip:" + ctx.clientAddress(), r.settings.requestsPerAddress,
                                            r.settings.windowSeconds, now);
        if (!byEmail || !byAddress)
            return Outcome::Throttled;
        // Housekeeping runs only on requests that pass the throttle; reset rows are kept until
        // 86400 seconds after they expire.
        c.execute("DELETE FROM request_throttle WHERE window_start < ?", {now - r.settings.windowSeconds});
        c.execute("DELETE FROM password_resets WHERE expires_at < ?", {now - 86400});
        auto user = c.queryOne("SELECT id, name, email FROM users WHERE email_key = ? AND status = 'active'", {key});
        // Unknown or inactive addresses stop here without a link, yet get the same reply as a
        // queued one below.
        if (!user)
            return Outcome::Nobody;
        // A new link voids the earlier ones.
        c.execute("DELETE FROM password_resets WHERE user_id = ?", {user->integer(0)});
        c.execute("INSERT INTO password_resets (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
                  {auth::tokenHash(token), user->integer(0), now, now + r.settings.linkSeconds});
        mail::enqueue(c, resetMail(user->text(1), user->text(2), r.linkBase() + "/restablecer?token=" + token));
        return Outcome::Queued;
    });
    if (outcome == Outcome::Throttled)
        return refusal(ctx, 429, kTooMany);
    // The callback runs after the transaction has returned, and never when nobody matched.
    if (outcome == Outcome::Queued && r.mailQueued)
        r.mailQueued();
    return {{"message", kSameAnswer}};
}

bool wellFormedToken(const std::string& token)
{
    // Exactly 64 characters of digits and lowercase a to f; anything else is turned away without
    // touching the database.
    return token.size() == 64 && std::all_of(token.begin(), token.end(), [](unsigned char ch) {
               return std::isdigit(ch) || (ch >= 'a' && ch <= 'f');
           });
}

bool linkIsLive(store::Database& db, const std::string& token)
{
    if (!wellFormedToken(token))
        return false;
    // A read-only check: it does not claim the link, so two concurrent POSTs can both pass it; the
    // claiming update below settles which one wins.
    return db.read([&](store::Connection& c) {
        return c
            .queryOne("SELECT 1 FROM password_resets WHERE token_hash = ? AND used_at IS NULL AND expires_at > ?",
                      {auth::tokenHash(token), util::nowSeconds()})
            .has_value();
    });
}

std::optional<std::string> newPasswordProblem(const std::string& password, const std::string& confirmation)
{
    if (password.empty())
        return "Ingresá la nueva contraseña.";
    if (password != confirmation)
        return "Las contraseñas no coinciden.";
    // After the emptiness and match checks, the shared account password rules decide.
    return passwordProblem(password);
}

// The link's page. Opening it changes nothing (mail scanners open links too); the form's POST
// sets the password, uses up the link and ends every session of the account.
void resetPage(const http::Request& req, http::Response& res, store::Database& db)
{
    const std::string token = req.get_param_value("token");
    if (req.method != "POST") {
        if (linkIsLive(db, token))
            reset_page::write(res, 200, reset_page::form(token, {}));
        else
            reset_page::write(res, 410, reset_page::invalidLink());
        return;
    }
    // Checked again before validating the password, so a dead link gets the 410 page and not a
    // form with an error.
    if (!linkIsLive(db, token)) {
        reset_page::write(res, 410, reset_page::invalidLink());
        return;
    }
    const std::string password = req.get_param_value("password");
    if (auto problem = newPasswordProblem(password, req.get_param_value("password_confirmation"))) {
        reset_page::write(res, 400, reset_page::form(token, *problem));
        return;
    }
    // The password hash is computed before the write transaction opens, which keeps that work out
    // of it.
    const std::string hash = auth::hashPassword(password);
    const std::string tokenHash = auth::tokenHash(token);
    const bool changed = db.write([&](store::Connection& c) {
        const auto now = util::nowSeconds();
        // Claimed by one update: of two submissions at once, only one finds it unused.
        auto used = c.queryOne("UPDATE password_resets SET used_at = ? WHERE token_hash = ? AND used_at IS NULL "
                               "AND expires_at > ? RETURNING user_id",
                               {now, tokenHash, now});
        if (!used)
            return false;
        const auto userId = used->integer(0);
        c.execute("UPDATE users SET password_hash = ? WHERE id = ?", {hash, userId});
        // Ending every session logs out all devices of the account, the one that asked for the
        // reset included.
        c.execute("DELETE FROM sessions WHERE user_id = ?", {userId});
        // The user's other links are dropped; this one stays, marked used, so it cannot be claimed
        // again.
        c.execute("DELETE FROM password_resets WHERE user_id = ? AND token_hash <> ?", {userId, tokenHash});
        return true;
    });
    if (changed)
        reset_page::write(res, 200, reset_page::done());
    else
        reset_page::write(res, 410, reset_page::invalidLink());
}

} // namespace

void addRecoveryRoutes(http::Router& router, RecoverySettings settings, std::function<std::string()> linkBase,
                       std::function<void()> mailQueued)
{
    // Shared so the copied lambda and any later copies of it refer to one `Recovery`.
    auto recovery = std::make_shared<Recovery>(Recovery{settings, std::move(linkBase), std::move(mailQueued)});
    router.post("/auth/forgot_password.php", http::Access::Public,
                [recovery](RequestContext& ctx) { return forgotPassword(ctx, *recovery); });
    router.page("/restablecer", resetPage);
}

} // namespace obr::api
