/*
 * Serves the super administrator's activity log and the alerts list, and gives alertCounts to
 * other code. The log query is built by appending filter clauses and parameters in matching order,
 * and is run with statistics over the whole table. Alerts are not stored: each source function
 * checks the current tables and returns an alert or nothing, and currentAlerts puts critical ones
 * first, then warnings, then the rest. summaryOf turns one alert list into the counts that both
 * the alerts endpoint and alertCounts return, so the two always agree.
 */
#include "api/admin.h"
#include "http/api_error.h"
#include "util/time.h"

#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace obr::api::admin {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

constexpr std::int64_t kDay = 24 * 3600;

// Midnight of the current local day, in seconds; tm_isdst = -1 lets mktime decide whether daylight
// saving applies.
std::int64_t startOfToday()
{
    // The process runs in the business time zone (util::setBusinessTimeZone).
    const std::time_t now = static_cast<std::time_t>(util::nowSeconds());
    std::tm tm{};
    localtime_r(&now, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// The module names activityLog accepts; the same strings as the module constants in the activity
// header.
constexpr const char* kModules[]
    = {"usuarios", "presupuestos", "clientes", "seguridad", "centro_tecnico", "administracion"};

// Newest first. `module` "all" (or empty) keeps every area; `search` looks in the
// people, the title and the event type.
nlohmann::json activityLog(RequestContext& ctx)
{
    // WHERE 1 = 1 lets each optional filter be appended as AND without tracking whether it is the
    // first.
    std::string sql = "SELECT id, event_type, action_label, module, actor_name, actor_email, subject_name, "
                      "subject_email, ip_address, details, created_at FROM activity_log WHERE 1 = 1";
    store::Params params;
    const std::string module = http::trim(ctx.query("module"));
    if (!module.empty() && module != "all") {
        if (std::find(std::begin(kModules), std::end(kModules), module) == std::end(kModules))
            throw ApiError::badRequest("El módulo elegido no existe.");
        sql += " AND module = ?";
        params.emplace_back(module);
    }
    const std::string search = http::trim(ctx.query("search"));
    if (!search.empty()) {
        // Searches longer than 200 characters are refused before any pattern is built.
        if (search.size() > 200)
            throw ApiError::badRequest("La búsqueda es demasiado larga.");
        sql += " AND (LOWER(actor_name) LIKE ? ESCAPE '\\' OR LOWER(actor_email) LIKE ? ESCAPE '\\' "
               "OR LOWER(subject_name) LIKE ? ESCAPE '\\' OR LOWER(subject_email) LIKE ? ESCAPE '\\' "
               "OR LOWER(action_label) LIKE ? ESCAPE '\\' OR LOWER(event_type) LIKE ? ESCAPE '\\')";
        const auto p = likePattern(search);
        // The same pattern is bound six times, once for each LIKE placeholder above, in that
        // order.
        params.insert(params.end(), {p, p, p, p, p, p});
    }
    std::int64_t limit = 100;
    if (const std::string text = http::trim(ctx.query("limit")); !text.empty()) {
        try {
            std::size_t used = 0;
            // The used check refuses trailing text such as 10abc; a value stoll cannot represent
            // also ends in the same bad-request error.
            limit = std::stoll(text, &used);
            if (used != text.size())
                throw std::invalid_argument(text);
        } catch (...) {
            throw ApiError::badRequest("El límite debe ser un número entero.");
        }
        // Only a given limit is clamped: 0 becomes 1 and 5000 becomes 1000. Without a limit, 100
        // is used.
        limit = std::clamp<std::int64_t>(limit, 1, 1000);
    }
    sql += " ORDER BY id DESC LIMIT ?";
    params.emplace_back(limit);

    return ctx.db.read([&](store::Connection& c) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& r : c.query(sql, params)) {
            // Parsed without exceptions; text that is not valid JSON, or is valid JSON but not an
            // object, is sent as an empty object.
            auto details = nlohmann::json::parse(r.text(9), nullptr, false);
            if (!details.is_object())
                details = nlohmann::json::object();
            // A row with an empty action label shows its event type as the title.
            items.push_back({{"id", r.integer(0)},
                             {"event_type", r.text(1)},
                             {"action_label", r.text(2).empty() ? r.text(1) : r.text(2)},
                             {"module", r.text(3)},
                             {"actor_name", r.text(4)},
                             {"actor_email", r.text(5)},
                             {"subject_name", r.text(6)},
                             {"subject_email", r.text(7)},
                             {"ip_address", r.text(8)},
                             {"details", std::move(details)},
                             {"created_at", util::formatTimestamp(r.integer(10))}});
        }
        // COUNT(*) always returns one row, so the result is read without a null check.
        const auto count = [&](const std::string& where, const store::Params& p = {}) {
            return c.queryOne("SELECT COUNT(*) FROM activity_log" + where, p)->integer(0);
        };
        // The statistics cover the whole table and ignore the module, search and limit filters of
        // the listing.
        nlohmann::json stats = {
            {"total", count("")},
            {"today", count(" WHERE created_at >= ?", {startOfToday()})},
            {"security", count(" WHERE module = 'seguridad'")},
            {"admin", count(" WHERE by_admin = 1")},
        };
        return nlohmann::json{{"items", std::move(items)}, {"stats", std::move(stats)}};
    });
}

struct Alert
{
    // Its sort rank: critical 0, warning 1, and any other value 2.
    std::string priority; // "critical", "warning" or "info"
    std::string type;
    std::string title;
    std::string message;
    std::string detail;
    // Empty when no screen deals with the alert, as with locked sign-ins.
    std::string target; // the screen that deals with it: "users", "deletions", "centro_tecnico", "support"
};

// Example: 1 gives 1 solicitud espera, and 3 gives 3 solicitudes esperan.
std::string plural(std::int64_t n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string shortDate(std::int64_t seconds)
{
    const auto text = util::formatTimestamp(seconds); // "YYYY-MM-DD HH:MM:SS"
    // Takes the day at offset 8, the month at 5 and the year at 0 of the formatted timestamp,
    // giving DD/MM/YYYY.
    return text.substr(8, 2) + "/" + text.substr(5, 2) + "/" + text.substr(0, 4);
}

std::optional<Alert> pendingDeletions(store::Connection& c, std::int64_t now)
{
    auto row = c.queryOne("SELECT COUNT(*), MIN(requested_at) FROM account_deletion_requests WHERE status = 'pending'");
    const auto n = row->integer(0);
    // Returns before reading the minimum, which has no value when no request is pending.
    if (n == 0)
        return std::nullopt;
    const auto oldest = row->integer(1);
    // Critical once the oldest pending request is more than seven days old, otherwise a warning.
    return Alert{now - oldest > 7 * kDay ? "critical" : "warning",
                 "account_deletions",
                 "Solicitudes de eliminación de cuentas",
                 plural(n, "solicitud espera", "solicitudes esperan") + " ser procesada" + (n == 1 ? "." : "s."),
                 "La más antigua es del " + shortDate(oldest) + ".",
                 "deletions"};
}

std::optional<Alert> pendingContributions(store::Connection& c, std::int64_t now)
{
    auto row = c.queryOne("SELECT COUNT(*), MIN(created_at) FROM ct_aportes WHERE estado = 'pendiente'");
    const auto n = row->integer(0);
    if (n == 0)
        return std::nullopt;
    const auto oldest = row->integer(1);
    // Pending contributions rate one step lower than deletions: a warning after seven days,
    // otherwise info.
    return Alert{now - oldest > 7 * kDay ? "warning" : "info",
                 "technical_contributions",
                 "Aportes al Centro Técnico para revisar",
                 plural(n, "aporte espera", "aportes esperan") + " revisión.",
                 "El más antiguo es del " + shortDate(oldest) + ".",
                 "centro_tecnico"};
}

// Sign-in throttling locks an e-mail or an address after a burst of failures.
std::optional<Alert> lockedSignIns(store::Connection& c, std::int64_t now)
{
    // Counts only locks still in force; an expired lock stops producing the alert without any
    // cleanup.
    auto row = c.queryOne("SELECT COUNT(*) FROM login_throttle WHERE locked_until > ?", {now});
    const auto n = row->integer(0);
    if (n == 0)
        return std::nullopt;
    return Alert{"critical",
                 "security",
                 "Intentos de inicio de sesión fallidos",
                 plural(n, "cuenta o dirección bloqueada", "cuentas o direcciones bloqueadas")
                     + " por intentos fallidos repetidos.",
                 "Revisá la actividad de seguridad.",
                 ""};
}

std::optional<Alert> recentSuspensions(store::Connection& c, std::int64_t now)
{
    // Accounts suspended within the last seven days, counted from the same now as the other
    // sources.
    auto row = c.queryOne("SELECT COUNT(*) FROM users WHERE suspended_at >= ?", {now - 7 * kDay});
    const auto n = row->integer(0);
    if (n == 0)
        return std::nullopt;
    return Alert{"info",
                 "users",
                 "Usuarios suspendidos recientemente",
                 plural(n, "usuario suspendido", "usuarios suspendidos") + " en los últimos 7 días.",
                 "",
                 "users"};
}

// Each source reads the present state; an alert disappears as soon as its cause does.
using AlertSource = std::optional<Alert> (*)(store::Connection&, std::int64_t);
// The order here is the order among alerts of equal priority, because the sort below is stable.
constexpr AlertSource kSources[] = {lockedSignIns, pendingDeletions, pendingContributions, recentSuspensions};

std::vector<Alert> currentAlerts(store::Connection& c)
{
    const auto now = util::nowSeconds();
    std::vector<Alert> alerts;
    for (const auto source : kSources)
        if (auto alert = source(c, now))
            alerts.push_back(std::move(*alert));
    // Any priority other than critical or warning ranks with info, last.
    const auto rank = [](const Alert& a) { return a.priority == "critical" ? 0 : a.priority == "warning" ? 1 : 2; };
    std::stable_sort(alerts.begin(), alerts.end(), [&](const Alert& a, const Alert& b) { return rank(a) < rank(b); });
    return alerts;
}

nlohmann::json summaryOf(const std::vector<Alert>& alerts)
{
    const auto count = [&](const char* p) {
        return std::count_if(alerts.begin(), alerts.end(), [&](const Alert& a) { return a.priority == p; });
    };
    // pending counts every alert; info alerts are not counted on their own.
    return {{"pending", alerts.size()}, {"critical", count("critical")}, {"warning", count("warning")}};
}

nlohmann::json alerts(RequestContext& ctx)
{
    return ctx.db.read([&](store::Connection& c) {
        const auto list = currentAlerts(c);
        nlohmann::json items = nlohmann::json::array();
        for (const auto& a : list)
            items.push_back({{"priority", a.priority},
                             {"type", a.type},
                             {"title", a.title},
                             {"message", a.message},
                             {"detail", a.detail},
                             {"target", a.target}});
        // support_ready is always sent as true.
        return nlohmann::json{{"items", std::move(items)}, {"summary", summaryOf(list)}, {"support_ready", true}};
    });
}

} // namespace

// Alerts are not marked as read one by one: every active alert counts as unread.
nlohmann::json alertCounts(store::Connection& c)
{
    // Builds the same list as the alerts endpoint, so the counts match what the list shows.
    const auto s = summaryOf(currentAlerts(c));
    return {{"alerts_pending", s["pending"]},
            {"alerts_unread", s["pending"]},
            {"alerts_critical", s["critical"]},
            {"alerts_warning", s["warning"]}};
}

void addActivityRoutes(http::Router& router)
{
    // Both routes are registered for super administrators only.
    router.get("/admin/activity.php", Access::SuperAdmin, activityLog);
    router.get("/admin/alerts.php", Access::SuperAdmin, alerts);
}

} // namespace obr::api::admin
