/*
 * Administers user accounts: overall counters, a filtered user list, a per-user detail with
 * budget, contribution and activity summaries, and suspending or reactivating an account. It also
 * holds shared helpers used by the admin routes: likePattern, flagValue, lockSuperAdmins and
 * isLastActiveSuperAdmin. Every user row is selected with kAdminUserColumns and turned into JSON
 * by adminUserJson, so the column list and the indices there must change together. A status change
 * runs in one write transaction that takes the super-administrator lock, re-reads actor and
 * target, checks rights and conflicts, updates the user and records an activity event before
 * returning the fresh row.
 */
#include "api/activity.h"
#include "api/admin.h"
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/routes.h"
#include "api/users.h"
#include "http/api_error.h"
#include "util/time.h"

#include <algorithm>
#include <cctype>

namespace obr::api::admin {

using http::Access;
using http::ApiError;
using http::RequestContext;

// Builds a case-insensitive "contains" pattern for LIKE with ESCAPE '\': wildcards and the
// backslash are escaped and ASCII letters lowered, so "50%_A" becomes "%50\%\_a%". Callers must
// compare it against LOWER(column).
std::string likePattern(const std::string& text)
{
    std::string pattern = "%";
    for (char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\')
            pattern += '\\';
        pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return pattern + "%";
}

// Loose truthiness for switches sent by the app. Booleans pass as they are and any non-zero number
// is true; strings are trimmed and ASCII-lowered, then matched against the listed words. Anything
// else, including null, arrays, "0" and "no", is false.
bool flagValue(const nlohmann::json& v)
{
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0.0;
    if (!v.is_string())
        return false;
    std::string t = http::trim(v.get<std::string>());
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // "sí" and "SÍ" (only ASCII was lower-cased above).
    return t == "1" || t == "true" || t == "yes" || t == "si" || t == "s\xc3\xad" || t == "s\xc3\x8d" || t == "on";
}

void lockSuperAdmins(store::Connection& c, store::Dialect dialect)
{
    // On Postgres this takes a transaction-scoped advisory lock, so transactions that call it run
    // one after another until commit; on other dialects nothing is locked here.
    if (dialect == store::Dialect::Postgres)
        c.query("SELECT pg_advisory_xact_lock(727275)");
}

bool isLastActiveSuperAdmin(store::Connection& c, std::int64_t userId)
{
    // Gives true only when userId is itself an active super administrator and no other active one
    // exists; anyone else gives false at the first query.
    const char* active = "SELECT COUNT(*) FROM users WHERE role = 'admin' AND is_super_admin = 1 AND status = 'active'";
    if (c.queryOne(std::string(active) + " AND id = ?", {userId})->integer(0) == 0)
        return false;
    return c.queryOne(std::string(active) + " AND id <> ?", {userId})->integer(0) == 0;
}

namespace {

// adminUserJson reads these columns by index, so reorder both together.
constexpr const char* kAdminUserColumns = "id, name, email, role, is_super_admin, status, suspended_at, "
                                          "suspension_reason, last_login_at, created_at, profile_image, phone, city";
constexpr const char* kNoUser = "El usuario no existe o fue eliminado.";

nlohmann::json optTime(const store::Row& r, std::size_t i)
{
    // A null timestamp stays JSON null instead of being formatted.
    return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(util::formatTimestamp(r.integer(i)));
}

// suspension_reason depends on suspended_at (column 6), so a reason is reported only while the
// account carries a suspension time; an empty profile_image becomes null.
nlohmann::json adminUserJson(const store::Row& r)
{
    return {
        {"id", r.integer(0)},
        {"name", r.text(1)},
        {"email", r.text(2)},
        {"role", r.text(3)},
        {"is_super_admin", r.integer(4) != 0},
        {"status", r.text(5)},
        {"suspended_at", optTime(r, 6)},
        {"suspension_reason", r.isNull(6) ? nlohmann::json(nullptr) : nlohmann::json(r.text(7))},
        {"last_login_at", optTime(r, 8)},
        {"created_at", util::formatTimestamp(r.integer(9))},
        {"profile_image", r.text(10).empty() ? nlohmann::json(nullptr) : nlohmann::json(r.text(10))},
        {"phone", r.text(11)},
        {"city", r.text(12)},
    };
}

// Returns the first column of a single-row query such as COUNT(*), which always yields one row.
std::int64_t countOf(store::Connection& c, const std::string& sql, const store::Params& params = {})
{
    return c.queryOne(sql, params)->integer(0);
}

} // namespace

// Defined with the alerts, which the statistics count.
nlohmann::json alertCounts(store::Connection& c);

namespace {

// All counters are read in one read call; alertCounts' keys are merged in and would overwrite any
// of these four that share a name.
nlohmann::json stats(RequestContext& ctx)
{
    return ctx.db.read([&](store::Connection& c) {
        nlohmann::json s = {
            {"total_users", countOf(c, "SELECT COUNT(*) FROM users")},
            {"admins", countOf(c, "SELECT COUNT(*) FROM users WHERE role = 'admin'")},
            {"clientes", countOf(c, "SELECT COUNT(*) FROM clientes")},
            {"presupuestos", countOf(c, "SELECT COUNT(*) FROM presupuestos")},
        };
        s.update(alertCounts(c));
        return nlohmann::json{{"stats", s}};
    });
}

// The whole list by default (the screen filters as the user types); `search`, `status`
// ("activos"/"suspendidos", also "active"/"suspended") and `role` narrow it here.
nlohmann::json users(RequestContext& ctx)
{
    // WHERE 1 = 1 lets each filter below be appended as " AND ..." without tracking which one
    // comes first.
    std::string sql = std::string("SELECT ") + kAdminUserColumns + " FROM users WHERE 1 = 1";
    store::Params params;
    const std::string search = http::trim(ctx.query("search"));
    if (!search.empty()) {
        // The limit counts bytes, not characters.
        if (search.size() > 200)
            throw ApiError::badRequest("La búsqueda es demasiado larga.");
        // The same pattern is bound once per searched column; the id is cast to text, so searching
        // "42" also finds id 142.
        sql += " AND (LOWER(name) LIKE ? ESCAPE '\\' OR LOWER(email) LIKE ? ESCAPE '\\' OR LOWER(role) LIKE ? "
               "ESCAPE '\\' OR LOWER(status) LIKE ? ESCAPE '\\' OR CAST(id AS TEXT) LIKE ? ESCAPE '\\')";
        const auto p = likePattern(search);
        params.insert(params.end(), {p, p, p, p, p});
    }
    const std::string status = http::trim(ctx.query("status"));
    if (status == "activos" || status == "active")
        sql += " AND status <> 'suspended' AND suspended_at IS NULL";
    else if (status == "suspendidos" || status == "suspended")
        sql += " AND (status = 'suspended' OR suspended_at IS NOT NULL)";
    else if (!status.empty() && status != "todos" && status != "all")
        throw ApiError::badRequest("El filtro de estado no es válido: usá todos, activos o suspendidos.");
    const std::string role = http::trim(ctx.query("role"));
    if (role == "admin" || role == "user") {
        sql += " AND role = ?";
        params.emplace_back(role);
    } else if (!role.empty()) {
        throw ApiError::badRequest("El filtro de rol no es válido: usá admin o user.");
    }
    sql += " ORDER BY id DESC";
    // Only the query runs inside read; the rows are turned into JSON afterwards.
    auto rows = ctx.db.read([&](store::Connection& c) { return c.query(sql, params); });
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : rows)
        list.push_back(adminUserJson(r));
    return {{"users", std::move(list)}};
}

// Parses a positive decimal id by hand: after trimming, only ASCII digits pass, so "-5", "1e3" and
// "12a" fail. Refusing any digit that follows a value above 10^14 keeps id * 10 far inside int64.
// "0" survives the loop and is rejected below.
std::int64_t userIdFrom(const std::string& text)
{
    const std::string t = http::trim(text);
    if (t.empty())
        throw ApiError::badRequest("Falta el usuario.");
    std::int64_t id = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9' || id > 100000000000000LL)
            throw ApiError::badRequest("El usuario indicado no es válido.");
        id = id * 10 + (ch - '0');
    }
    if (id <= 0)
        throw ApiError::badRequest("El usuario indicado no es válido.");
    return id;
}

nlohmann::json userDetail(RequestContext& ctx)
{
    const auto userId = userIdFrom(ctx.query("user_id"));
    return ctx.db.read([&](store::Connection& c) {
        auto row = c.queryOne(std::string("SELECT ") + kAdminUserColumns + " FROM users WHERE id = ?", {userId});
        if (!row)
            throw ApiError::notFound(kNoUser);
        std::int64_t total = 0, amount = 0, accepted = 0, inProgress = 0, finished = 0;
        // Budgets are grouped by stored estado and folded through statusKey into the three tracked
        // states. amount adds total_cents, or mano_obra_cents where the total is zero or negative,
        // across every state.
        for (const auto& r : c.query("SELECT estado, COUNT(*), SUM(CASE WHEN total_cents > 0 THEN total_cents "
                                     "ELSE mano_obra_cents END) FROM presupuestos WHERE user_id = ? GROUP BY estado",
                                     {userId})) {
            const auto key = statusKey(r.text(0));
            total += r.integer(1);
            amount += r.integer(2);
            if (key == "aceptado")
                accepted += r.integer(1);
            else if (key == "en ejecución")
                inProgress += r.integer(1);
            else if (key == "finalizado")
                finished += r.integer(1);
        }
        std::int64_t aportes = 0, approved = 0, pending = 0;
        for (const auto& r :
             c.query("SELECT estado, COUNT(*) FROM ct_aportes WHERE user_id = ? GROUP BY estado", {userId})) {
            aportes += r.integer(1);
            // Contribution states are compared exactly as stored; any other state counts only
            // toward the total.
            if (r.text(0) == "aprobado")
                approved += r.integer(1);
            else if (r.text(0) == "pendiente")
                pending += r.integer(1);
        }
        nlohmann::json activity = nlohmann::json::array();
        // The latest 20 entries where the user acted or was acted on; an empty action_label falls
        // back to the event type.
        for (const auto& r :
             c.query("SELECT event_type, action_label, module, actor_name, created_at FROM activity_log "
                     "WHERE actor_id = ? OR subject_id = ? ORDER BY id DESC LIMIT 20",
                     {userId, userId}))
            activity.push_back({{"event_type", r.text(0)},
                                {"action_label", r.text(1).empty() ? r.text(0) : r.text(1)},
                                {"module", r.text(2)},
                                {"actor_name", r.text(3)},
                                {"created_at", util::formatTimestamp(r.integer(4))}});
        return nlohmann::json{
            {"user", adminUserJson(*row)},
            {"summary",
             {{"clientes", countOf(c, "SELECT COUNT(*) FROM clientes WHERE user_id = ?", {userId})},
              {"presupuestos",
               {{"total", total},
                {"amount_total", centsToJson(amount)},
                {"accepted", accepted},
                {"in_progress", inProgress},
                {"finished", finished}}},
              {"contributions", {{"total", aportes}, {"approved", approved}, {"pending", pending}}}}},
            {"activity", std::move(activity)},
        };
    });
}

// Suspension-reason limit as counted by http::utf8Length; the error message repeats the number, so
// change both together.
constexpr std::size_t kMaxReasonLength = 250;

// Collaborators look after ordinary accounts; only a super administrator changes
// another administrator's access, and nobody their own.
nlohmann::json updateUserStatus(RequestContext& ctx)
{
    const auto body = ctx.body();
    const auto userId = body.optInteger("user_id");
    if (!userId || *userId <= 0)
        throw ApiError::badRequest("Falta el usuario.");
    const std::string action = http::trim(body.text("action"));
    const bool suspend = action == "suspend";
    if (!suspend && action != "reactivate")
        throw ApiError::badRequest("La acción no es válida: usá suspend o reactivate.");
    const std::string reason = http::trim(body.text("reason"));
    // A reason is required to suspend; on reactivation it is read and length-checked but not
    // stored.
    if (suspend && reason.empty())
        throw ApiError::badRequest("Indicá el motivo de la suspensión.");
    if (http::utf8Length(reason) > kMaxReasonLength)
        throw ApiError::badRequest("El motivo no puede superar los 250 caracteres.");
    const auto& me = ctx.currentUser();
    // Refused before any transaction: nobody changes their own status, whatever their role.
    if (*userId == me.id)
        throw ApiError::forbidden(suspend ? "No podés suspender tu propia cuenta."
                                          : "No podés cambiar el estado de tu propia cuenta.");

    return ctx.db.write([&](store::Connection& c) {
        // Taken before any read, so on Postgres concurrent status changes run one at a time and
        // two suspensions cannot each see the other super administrator still active and both pass
        // the last-super-admin check.
        lockSuperAdmins(c, ctx.db.dialect());
        // Read again inside the transaction: the actor may have lost the right meanwhile.
        auto actor = c.queryOne("SELECT status FROM users WHERE id = ?", {me.id});
        if (!actor || actor->text(0) == "suspended")
            throw ApiError::forbidden("Tu cuenta ya no tiene permisos para esta acción.");
        auto target
            = c.queryOne("SELECT role, is_super_admin, status, suspended_at FROM users WHERE id = ?", {*userId});
        if (!target)
            throw ApiError::notFound(kNoUser);
        const bool targetAdmin = target->text(0) == "admin";
        const bool targetSuper = targetAdmin && target->integer(1) != 0;
        // Both this and the next test refuse a non-super actor; this one only gives the more
        // specific message for a super-administrator target.
        if (targetSuper && !me.isSuperAdmin)
            throw ApiError::forbidden("Un administrador colaborador no puede cambiar el acceso de un super "
                                      "administrador.");
        if (targetAdmin && !me.isSuperAdmin)
            throw ApiError::forbidden("Solo el super administrador puede cambiar el acceso de otro administrador.");
        // Either marker makes the account suspended, matching the list filter.
        const bool suspended = target->text(2) == "suspended" || !target->isNull(3);
        if (suspend && suspended)
            throw ApiError::conflict("La cuenta ya está suspendida.");
        if (!suspend && !suspended)
            throw ApiError::conflict("La cuenta ya está activa.");
        // Only suspension is guarded, since reactivating can only add active super administrators.
        if (suspend && isLastActiveSuperAdmin(c, *userId))
            throw ApiError::conflict("No se puede suspender al último super administrador activo.");

        activity::Event event(suspend ? "user_suspended" : "user_reactivated",
                              suspend ? "Usuario suspendido" : "Usuario reactivado", activity::kUsuarios);
        event.about(*userId).asAdmin();
        if (suspend) {
            c.execute("UPDATE users SET status = 'suspended', suspended_at = ?, suspension_reason = ? WHERE id = ?",
                      {util::nowSeconds(), reason, *userId});
            // Signed out at once: every token of the account stops working now.
            c.execute("DELETE FROM sessions WHERE user_id = ?", {*userId});
            event.details = {{"reason", reason}};
        } else {
            // Reactivation clears both markers, so the account no longer counts as suspended by
            // either test.
            c.execute("UPDATE users SET status = 'active', suspended_at = NULL, suspension_reason = '' WHERE id = ?",
                      {*userId});
        }
        store::bumpDataVersion(c, *userId);
        activity::record(c, ctx, event);
        // Re-read after the update so the response shows the stored suspension time and reason.
        auto row = c.queryOne(std::string("SELECT ") + kAdminUserColumns + " FROM users WHERE id = ?", {*userId});
        return nlohmann::json{
            {"message", suspend ? "Usuario suspendido correctamente" : "Usuario reactivado correctamente"},
            {"user", adminUserJson(*row)}};
    });
}

} // namespace

void addUserRoutes(http::Router& router)
{
    // Statistics need a super administrator. Listing, detail and status changes are open to any
    // admin, with the finer rights enforced inside updateUserStatus.
    router.get("/admin/stats.php", Access::SuperAdmin, stats);
    router.get("/admin/users.php", Access::Admin, users);
    router.get("/admin/user_detail.php", Access::Admin, userDetail);
    router.post("/admin/update_user_status.php", Access::Admin, updateUserStatus);
}

} // namespace obr::api::admin

namespace obr::api {

void addAdminRoutes(http::Router& router)
{
    admin::addUserRoutes(router);
    admin::addSettingsRoutes(router);
    admin::addActivityRoutes(router);
    admin::addDeletionRoutes(router);
}

} // namespace obr::api
