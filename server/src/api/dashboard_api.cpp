/*
 * Works out a user's income and profit for a chosen month against the month before, and the totals
 * on the home page. monthFromQuery validates year and month. monthFigures gathers a month's
 * income, its cost per category and how many quotes have costs. pendingCents adds what is still
 * owed on partly paid quotes, and stats turns two months' Figures into the reply with margin and
 * trend. Amounts stay integer cents until centsToJson, and each handler runs its queries inside
 * one read.
 */
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "http/json_body.h"
#include "util/time.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// A quote's job total: `total` when above 0, else the older labour field, as the payments' balance.
constexpr const char* kJobTotal = "CASE WHEN p.total_cents > 0 THEN p.total_cents ELSE p.mano_obra_cents END";

// The order matches the cost columns in monthFigures' SELECT and the indexes of Figures::costs;
// index i is the same category in each, so a reorder must change all three.
constexpr const char* kCostKeys[] = {"materiales", "ayudante", "combustible", "peajes", "comidas", "otros"};

// Accepts only a whole decimal int after trimming: " 7 " gives 7, and "-3" parses but is refused
// by the range checks. "", "7a", "+5" and values beyond int's range give nullopt.
std::optional<int> wholeNumber(const std::string& raw)
{
    const std::string text = http::trim(raw);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct Month
{
    int year;
    int month;
    // January's previous month is December of the year before; December's next is January of the
    // year after.
    Month previous() const { return month == 1 ? Month{year - 1, 12} : Month{year, month - 1}; }
    Month next() const { return month == 12 ? Month{year + 1, 1} : Month{year, month + 1}; }
    // Payment dates are stored as "YYYY-MM-DD" texts and compare as such.
    std::string firstDay() const
    {
        // For {2024, 3} this gives "2024-03-01", so payments dated from "2024-03-01" up to but not
        // including "2024-04-01" fall in March.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-01", year, month);
        return buf;
    }
};

Month monthFromQuery(const RequestContext& ctx)
{
    const auto year = wholeNumber(ctx.query("year"));
    // Years 1900 to 2100 inclusive. A January request therefore also reads December 1899 as its
    // previous month.
    if (!year || *year < 1900 || *year > 2100)
        throw ApiError::badRequest("El año no es válido.");
    const auto month = wholeNumber(ctx.query("month"));
    if (!month || *month < 1 || *month > 12)
        throw ApiError::badRequest("El mes no es válido.");
    return {*year, *month};
}

struct Figures
{
    std::int64_t ingresos = 0;
    std::int64_t costs[std::size(kCostKeys)] = {};
    // Number of quotes in the month whose six costs add up to more than zero.
    std::int64_t counted = 0;
    std::int64_t costTotal() const
    {
        std::int64_t sum = 0;
        for (auto c : costs)
            sum += c;
        return sum;
    }
    // Negative when costs exceed income.
    std::int64_t ganancia() const { return ingresos - costTotal(); }
};

// Income is money collected by payment date; a quote accepted or finished without any payment counts
// its whole job total in the month of its own date. Costs are those of the quotes dated in the month.
Figures monthFigures(store::Connection& c, std::int64_t userId, const Month& m)
{
    // Quotes are filtered by created_at in seconds over [from, to), and payments by their date
    // text; the two ranges describe the same calendar month.
    const auto from = util::monthStartSeconds(m.year, m.month);
    const auto to = util::monthStartSeconds(m.next().year, m.next().month);
    Figures f;
    // COALESCE makes the aggregate 0 when nothing matches, so there is always a row to read.
    f.ingresos = c.queryOne("SELECT COALESCE(SUM(monto_cents), 0) FROM pagos WHERE user_id = ? AND fecha >= ? "
                            "AND fecha < ?",
                            {userId, m.firstDay(), m.next().firstDay()})
                     ->integer(0);
    // NOT EXISTS keeps a quote with any payment out of this part, so its money counts only through
    // pagos and never twice.
    f.ingresos += c.queryOne(std::string("SELECT COALESCE(SUM(") + kJobTotal
                                 + "), 0) FROM presupuestos p WHERE p.user_id = ? AND p.created_at >= ? "
                                   "AND p.created_at < ? AND LOWER(TRIM(p.estado)) IN ('aceptado', 'finalizado') "
                                   "AND NOT EXISTS (SELECT 1 FROM pagos g WHERE g.presupuesto_id = p.id)",
                             {userId, from, to})
                      ->integer(0);
    const std::string costSum = "costo_materiales_cents + costo_ayudante_cents + costo_combustible_cents "
                                "+ costo_peajes_cents + costo_comidas_cents + costo_otros_cents";
    // Columns 0 to 5 follow kCostKeys; column 6 is the count of quotes with costs.
    auto row = c.queryOne("SELECT COALESCE(SUM(costo_materiales_cents), 0), COALESCE(SUM(costo_ayudante_cents), 0), "
                          "COALESCE(SUM(costo_combustible_cents), 0), COALESCE(SUM(costo_peajes_cents), 0), "
                          "COALESCE(SUM(costo_comidas_cents), 0), COALESCE(SUM(costo_otros_cents), 0), "
                          "COALESCE(SUM(CASE WHEN "
                              + costSum
                              + " > 0 THEN 1 ELSE 0 END), 0) "
                                "FROM presupuestos WHERE user_id = ? AND created_at >= ? AND created_at < ?",
                          {userId, from, to});
    for (std::size_t i = 0; i < std::size(kCostKeys); ++i)
        f.costs[i] = row->integer(i);
    f.counted = row->integer(std::size(kCostKeys));
    return f;
}

// What is still owed on every quote with at least one payment; an over-payment owes nothing.
std::int64_t pendingCents(store::Connection& c, std::int64_t userId)
{
    // The inner join leaves out quotes without payments. Example: a 100000-cent job with 30000
    // paid owes 70000; with 120000 paid it owes 0.
    return c
        .queryOne(std::string("SELECT COALESCE(SUM(CASE WHEN ") + kJobTotal + " > s.paid THEN " + kJobTotal
                      + " - s.paid ELSE 0 END), 0) FROM presupuestos p JOIN (SELECT presupuesto_id, "
                        "SUM(monto_cents) AS paid FROM pagos WHERE user_id = ? GROUP BY presupuesto_id) s "
                        "ON s.presupuesto_id = p.id WHERE p.user_id = ?",
                  {userId, userId})
        ->integer(0);
}

// Divides without checking; both callers make sure whole is not zero.
double percent(std::int64_t part, std::int64_t whole)
{
    return static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

nlohmann::json stats(const Figures& now, const Figures& before, std::int64_t pending)
{
    nlohmann::json costos = nlohmann::json::object();
    for (std::size_t i = 0; i < std::size(kCostKeys); ++i)
        costos[kCostKeys[i]] = centsToJson(now.costs[i]);
    costos["total"] = centsToJson(now.costTotal());
    costos["presupuestos_computados"] = now.counted;

    const auto g = now.ganancia();
    const auto p = before.ganancia();
    const auto d = g - p;
    double porcentaje = 0;
    std::string tendencia;
    // Example: last month -5000, this month 10000: d = 15000, and 15000 / 5000 × 100 = 300%,
    // "subio". With nothing last month the percentage stays 0 and the trend is "sin_referencia" or
    // "igual".
    if (p != 0) {
        // Against the magnitude, so a loss turning into a profit reads as a rise.
        porcentaje = percent(d, std::llabs(p));
        tendencia = d > 0 ? "subio" : d < 0 ? "bajo" : "igual";
    } else {
        tendencia = g != 0 ? "sin_referencia" : "igual";
    }
    // "ingresos" and "cobrado" carry the same figure. The margin is profit over income, for
    // example 50000 of 200000 gives 25.0, and 0 when there is no income.
    return {{"ingresos", centsToJson(now.ingresos)},
            {"cobrado", centsToJson(now.ingresos)},
            {"pendiente_cobro", centsToJson(pending)},
            {"comparacion_mes_anterior", {{"ingresos_mes_anterior", centsToJson(before.ingresos)}}},
            {"costos", std::move(costos)},
            {"ganancia", centsToJson(g)},
            {"margen", now.ingresos > 0 ? percent(g, now.ingresos) : 0.0},
            {"comparacion_ganancia_mes_anterior",
             {{"ganancia_mes_anterior", centsToJson(p)},
              {"diferencia", centsToJson(d)},
              {"porcentaje", porcentaje},
              {"tendencia", tendencia}}}};
}

nlohmann::json ingresos(RequestContext& ctx)
{
    const auto month = monthFromQuery(ctx);
    const auto userId = ctx.currentUser().id;
    // Both months and the pending amount are read in one read call.
    return ctx.db.read([&](store::Connection& c) {
        const auto now = monthFigures(c, userId, month);
        const auto before = monthFigures(c, userId, month.previous());
        return nlohmann::json{{"stats", stats(now, before, pendingCents(c, userId))}};
    });
}

// The home page's figures. Counted and summed per stored status by the database; the statuses are
// then folded the way the app compares them (any case, with or without the accent).
nlohmann::json dashboardStats(RequestContext& ctx)
{
    const auto userId = ctx.currentUser().id;
    return ctx.db.read([&](store::Connection& c) {
        // One entry per status the home page reports, with its output keys and the count and cents
        // gathered from the grouped rows.
        struct Bucket
        {
            const char* status;
            const char* countKey;
            const char* amountKey;
            std::int64_t count = 0;
            std::int64_t cents = 0;
        };
        Bucket buckets[] = {{"pendiente", "pendientes", "monto_pendientes"},
                            {"aceptado", "aceptados", "monto_aceptados"},
                            {"rechazado", "rechazados", "monto_rechazados"},
                            {"en ejecución", "en_ejecucion", "monto_en_ejecucion"},
                            {"finalizado", "finalizados", "monto_finalizados"}};
        // These totals count every stored status, including those that match no bucket.
        std::int64_t quotes = 0;
        std::int64_t quotedCents = 0;
        for (const auto& r : c.query(std::string("SELECT p.estado, COUNT(*), COALESCE(SUM(") + kJobTotal
                                         + "), 0) FROM presupuestos p WHERE p.user_id = ? GROUP BY p.estado",
                                     {userId})) {
            quotes += r.integer(1);
            quotedCents += r.integer(2);
            // Several stored spellings can fold to one key, so the loop adds to the bucket rather
            // than assigning.
            const auto key = statusKey(r.text(0));
            for (auto& b : buckets)
                if (key == b.status) {
                    b.count += r.integer(1);
                    b.cents += r.integer(2);
                }
        }
        // All the income ever collected, by the same rule as a month's: the payments, and the whole
        // job of an accepted or finished quote that has none.
        const auto income
            = c.queryOne("SELECT COALESCE(SUM(monto_cents), 0) FROM pagos WHERE user_id = ?", {userId})->integer(0)
              + c.queryOne(std::string("SELECT COALESCE(SUM(") + kJobTotal
                               + "), 0) FROM presupuestos p WHERE p.user_id = ? AND LOWER(TRIM(p.estado)) IN "
                                 "('aceptado', 'finalizado') AND NOT EXISTS (SELECT 1 FROM pagos g WHERE "
                                 "g.presupuesto_id = p.id)",
                           {userId})
                    ->integer(0);
        nlohmann::json stats = {
            {"clientes", c.queryOne("SELECT COUNT(*) FROM clientes WHERE user_id = ?", {userId})->integer(0)},
            {"presupuestos", quotes},
            {"ingresos_total", centsToJson(income)},
            {"total_presupuestado", centsToJson(quotedCents)}};
        // Each bucket adds its count and amount under its own keys; a bucket with no quotes
        // reports 0.
        for (const auto& b : buckets) {
            stats[b.countKey] = b.count;
            stats[b.amountKey] = centsToJson(b.cents);
        }
        return nlohmann::json{{"stats", std::move(stats)}};
    });
}

} // namespace

// Both dashboard endpoints require a signed-in user.
void addDashboardRoutes(http::Router& router)
{
    router.get("/dashboard/ingresos.php", Access::User, ingresos);
    router.get("/dashboard/stats.php", Access::User, dashboardStats);
}

} // namespace obr::api
