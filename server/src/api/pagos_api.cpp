/*
 * Serves the payments recorded against a quote: listing, creating and deleting them. A save
 * validates the amount, date and texts before opening the write transaction. Inside it, the save
 * locks the quote, checks that the new amount keeps the sum of payments within the job total, and
 * only then takes the next receipt number and inserts. Dates are stored as "YYYY-MM-DD" text,
 * which also sorts in date order.
 */
#include "api/fields.h"
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/quote_scope.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "util/time.h"

#include <chrono>
#include <charconv>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

constexpr const char* kNotFound = "El pago no existe o fue eliminado.";
// pagoJson reads these columns by position, so the order here and there must match.
constexpr const char* kColumns = "id, presupuesto_id, comprobante_numero, monto_cents, fecha, medio_pago, concepto, "
                                 "observaciones, created_at";

// The date is returned as stored text, and created_at as a formatted timestamp.
nlohmann::json pagoJson(const store::Row& r)
{
    return {{"id", r.integer(0)},
            {"presupuesto_id", r.integer(1)},
            {"comprobante_numero", r.integer(2)},
            {"monto", centsToJson(r.integer(3))},
            {"fecha", r.text(4)},
            {"medio_pago", r.text(5)},
            {"concepto", r.text(6)},
            {"observaciones", r.text(7)},
            {"created_at", util::formatTimestamp(r.integer(8))}};
}

// "YYYY-MM-DD" naming a day that exists, between 1900 and 2100.
bool isRealDate(const std::string& text)
{
    // The fixed length and dash positions are checked first, so each number has an exact width to
    // parse.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    auto number = [&](std::size_t from, std::size_t length, int& out) {
        auto [end, ec] = std::from_chars(text.data() + from, text.data() + from + length, out);
        // The end check refuses trailing characters in a field, such as "1a".
        return ec == std::errc() && end == text.data() + from + length;
    };
    int y = 0, m = 0, d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d))
        return false;
    const std::chrono::year_month_day day{std::chrono::year(y), std::chrono::month(unsigned(m)),
                                          std::chrono::day(unsigned(d))};
    // ok() refuses days that do not exist, so "2023-02-29" fails and "2024-02-29" passes. The year
    // range is checked separately.
    return day.ok() && y >= 1900 && y <= 2100;
}

std::string readFecha(const http::JsonBody& body)
{
    const auto fecha = readOptText(body, "fecha", 10, "La fecha");
    // Without a date the payment is dated today, in the business's time zone.
    if (!fecha || fecha->empty())
        return util::formatTimestamp(util::nowSeconds()).substr(0, 10);
    if (!isRealDate(*fecha))
        throw ApiError::badRequest("La fecha del pago no es válida.");
    return *fecha;
}

nlohmann::json list(RequestContext& ctx)
{
    const auto quoteId = quoteIdFromQuery(ctx);
    const auto userId = ctx.currentUser().id;
    auto rows = ctx.db.read([&](store::Connection& c) {
        requireOwnQuote(c, userId, quoteId);
        // Oldest first by payment date, with the id breaking ties among payments on the same day.
        return c.query(std::string("SELECT ") + kColumns + " FROM pagos WHERE presupuesto_id = ? AND user_id = ? "
                                                           "ORDER BY fecha, id",
                       {quoteId, userId});
    });
    auto pagos = nlohmann::json::array();
    for (const auto& r : rows)
        pagos.push_back(pagoJson(r));
    return {{"pagos", std::move(pagos)}};
}

nlohmann::json save(RequestContext& ctx)
{
    const auto body = ctx.body();
    const auto quoteId = quoteIdFromBody(body);
    const auto monto = readAmountCents(body, "monto", "El monto");
    if (!monto)
        throw ApiError::badRequest("Ingresá el monto del pago.");
    // readAmountCents allows zero, so a zero payment is refused here, including amounts like 0.004
    // that round to zero cents.
    if (*monto <= 0)
        throw ApiError::badRequest("El monto debe ser mayor a cero.");
    const auto fecha = readFecha(body);
    std::string medio = readText(body, "medio_pago", 40, "El medio de pago");
    // An empty payment method becomes "Otro" and an empty concept becomes "Pago parcial". Notes
    // may stay empty.
    if (medio.empty())
        medio = "Otro";
    std::string concepto = readText(body, "concepto", 80, "El concepto");
    if (concepto.empty())
        concepto = "Pago parcial";
    const auto observaciones = readText(body, "observaciones", 2000, "La observación");
    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();

    return ctx.db.write([&](store::Connection& c) {
        // The quote stays locked until commit: two windows or a double click cannot both pass the
        // balance check below.
        const auto jobTotal = lockOwnQuote(c, userId, quoteId);
        // Sums every payment of the quote. The quote's ownership was already checked by the lock.
        const auto collected
            = c.queryOne("SELECT COALESCE(SUM(monto_cents), 0) FROM pagos WHERE presupuesto_id = ?", {quoteId})
                  ->integer(0);
        // One cent of tolerance, as the payments screen allows, counted on the whole collected amount
        // so that repeated one-cent payments cannot creep past the total.
        if (collected + *monto > jobTotal + 1) {
            // Floored at zero for the message, since earlier payments may already have used the
            // one-cent tolerance.
            const auto balance = std::max<std::int64_t>(0, jobTotal - collected);
            throw ApiError::conflict("El pago supera el saldo pendiente (" + compactPesos(balance) + ").");
        }
        // Taken only after the balance check passes, so refused payments use no receipt number.
        // The counter is shared across all of a user's quotes.
        const auto numero = nextCounter(c, userId, "comprobante");
        auto row = c.queryOne(std::string("INSERT INTO pagos (user_id, presupuesto_id, comprobante_numero, "
                                          "monto_cents, fecha, medio_pago, concepto, observaciones, created_at) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ")
                                  + kColumns,
                              {userId, quoteId, numero, *monto, fecha, medio, concepto, observaciones, now});
        return nlohmann::json{{"id", row->integer(0)}, {"comprobante_numero", numero}, {"pago", pagoJson(*row)}};
    });
}

nlohmann::json remove(RequestContext& ctx)
{
    // The receipt number stays used: the counter only moves forward.
    deleteOwned(ctx, "pagos", "Falta el pago a eliminar.", kNotFound);
    return {};
}

} // namespace

// All three routes require a logged-in user.
void addPagosRoutes(http::Router& router)
{
    router.get("/presupuestos/pagos/list.php", Access::User, list);
    router.post("/presupuestos/pagos/save.php", Access::User, save);
    router.post("/presupuestos/pagos/delete.php", Access::User, remove);
}

} // namespace obr::api
