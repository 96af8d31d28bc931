/*
 * Generates the payment and material rows that go with one seeded quote, taking every random
 * choice from the caller's generator. seedCobrosYMateriales runs seedPagos and then
 * seedMateriales, so the order of draws is fixed and the same seed gives the same rows. Payments
 * take their receipt number from the account's "comprobante" counter and go into pagos. Materials
 * come from splitting the quote's ", "-separated list into materiales_presupuesto rows. Amounts
 * are in cents and quantities in millionths.
 */
#include "app/seed_cobros.h"

#include "api/presupuestos.h"
#include "util/time.h"

#include <algorithm>
#include <array>
#include <string>

namespace obr::app {
namespace {

constexpr std::int64_t kDay = 24 * 3600;
// "Transferencia" is listed twice, so it is drawn with probability 2 in 6, twice as often as each
// other medium.
constexpr std::array kMedios = {"Transferencia", "Transferencia", "Efectivo", "Mercado Pago", "Débito", "Crédito"};

std::int64_t pick(std::mt19937& rng, std::int64_t lo, std::int64_t hi)
{
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
}

// Keeps the first ten characters of util::formatTimestamp's text, which are stored as the
// payment's fecha.
std::string day(std::int64_t seconds)
{
    return util::formatTimestamp(seconds).substr(0, 10);
}

// Each call uses up one receipt number and two draws from rng (the medium and the one-in-five
// observation), so the order of calls shifts every later random value.
void addPago(store::Connection& c, std::mt19937& rng, std::int64_t userId, const SeededQuote& q, std::int64_t cents,
             std::int64_t when, const char* concepto)
{
    const auto numero = api::nextCounter(c, userId, "comprobante");
    const std::string medio = kMedios[pick(rng, 0, kMedios.size() - 1)];
    c.execute("INSERT INTO pagos (user_id, presupuesto_id, comprobante_numero, monto_cents, fecha, medio_pago, "
              "concepto, observaciones, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {userId, q.id, numero, cents, day(when), medio, std::string(concepto),
               std::string(pick(rng, 0, 4) == 0 ? "Saldo a coordinar con el cliente" : ""), when});
}

void seedPagos(store::Connection& c, std::mt19937& rng, std::int64_t userId, const SeededQuote& q, std::int64_t now)
{
    const bool finalizado = q.estado == "Finalizado";
    if (!finalizado && q.estado != "Aceptado" && q.estado != "En ejecución")
        return;
    // Accepted jobs not always have an advance yet.
    if (q.estado == "Aceptado" && pick(rng, 0, 2) == 0)
        return;
    // room is at least one day, so payments on a quote created just now are still spread out;
    // when() never passes now. For a quote 30 days old, when(1,3), when(2,3) and when(3,3) fall
    // 7.5, 15 and 22.5 days after creation.
    const std::int64_t room = std::max<std::int64_t>(now - q.createdAt, kDay);
    auto when = [&](int step, int steps) { return std::min(now, q.createdAt + room * step / (steps + 1)); };

    // Advance of 30 to 50 %, in whole thousands.
    const std::int64_t anticipo = std::max<std::int64_t>(q.totalCents * pick(rng, 30, 50) / 100 / 100'000, 1) * 100'000;
    // Example: total 25,000,000 cents and a draw of 40 give 10,000,000, which is 100 whole units
    // of 100,000. The max(…, 1) forces at least 100,000 cents, which can exceed a small total, so
    // the amount paid is capped at the total.
    addPago(c, rng, userId, q, std::min(anticipo, q.totalCents), when(1, 3), "Anticipo");
    std::int64_t cobrado = std::min(anticipo, q.totalCents);
    if (!finalizado) {
        // An open job gets a second payment half the time: 20–50 % of what is left, rounded down
        // to whole 100,000 cents. Nothing is added if the rounding leaves zero.
        if (pick(rng, 0, 1) == 0 && cobrado < q.totalCents) {
            const std::int64_t parcial = (q.totalCents - cobrado) * pick(rng, 20, 50) / 100 / 100'000 * 100'000;
            if (parcial > 0)
                addPago(c, rng, userId, q, parcial, when(2, 3), "Pago parcial");
        }
        return;
    }
    // About one finished job in five still owes part of the balance.
    const bool debe = pick(rng, 0, 4) == 0;
    // Half the finished jobs get a middle payment of half the balance, rounded down. For example,
    // 15,000,000 left gives 7,500,000.
    if (pick(rng, 0, 1) == 0 && cobrado < q.totalCents) {
        const std::int64_t parcial = (q.totalCents - cobrado) / 2 / 100'000 * 100'000;
        if (parcial > 0) {
            addPago(c, rng, userId, q, parcial, when(2, 3), "Pago parcial");
            cobrado += parcial;
        }
    }
    // The earlier payments may already cover the whole total, for example when the advance was
    // capped at it. In that case nothing more is paid.
    const std::int64_t resto = q.totalCents - cobrado;
    if (resto <= 0)
        return;
    // A debtor pays only 20–60 % of what remains, so the quote keeps a balance. Otherwise the
    // final payment equals the remainder and all payments add up to the total.
    if (debe) {
        const std::int64_t parte = resto * pick(rng, 20, 60) / 100 / 100'000 * 100'000;
        if (parte > 0)
            addPago(c, rng, userId, q, parte, when(3, 3), "Pago parcial");
        return;
    }
    addPago(c, rng, userId, q, resto, when(3, 3), "Pago final");
}

void seedMateriales(store::Connection& c, std::mt19937& rng, std::int64_t userId, const SeededQuote& q)
{
    // Null or empty lists and rejected quotes return before the one-in-three pick is drawn, so
    // they use no draws from rng here.
    if (!q.materiales || !*q.materiales || q.estado == "Rechazado" || pick(rng, 0, 2) == 0)
        return;
    const std::string all = q.materiales;
    // Three quotes in four have prices at all. Within those, each item is priced with odds of 5 in
    // 6, and unpriced items store NULL.
    const bool priced = pick(rng, 0, 3) > 0;
    std::size_t start = 0;
    while (start < all.size()) {
        // The last item has no ", " after it, so find returns npos and min clamps it to the size.
        // start then jumps past the end and the loop stops. "Juntas, electrodo" yields "Juntas"
        // and "electrodo", which becomes "Electrodo".
        const std::size_t end = std::min(all.find(", ", start), all.size());
        std::string descripcion = all.substr(start, end - start);
        start = end + 2;
        if (descripcion.empty())
            continue;
        descripcion[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(descripcion[0])));
        // Pipes and cables are bought by the metre, in halves; the rest by the piece.
        const bool porMetro = descripcion.find("año") != std::string::npos
                              || descripcion.find("able") != std::string::npos
                              || descripcion.find("añería") != std::string::npos;
        // 500,000 millionths is half a metre, so metre items get 2 to 12.5 m and other items 1 to
        // 4 units.
        const std::int64_t micros = porMetro ? pick(rng, 4, 25) * 500'000 : pick(rng, 1, 4) * 1'000'000;
        store::Value precio = nullptr;
        if (priced && pick(rng, 0, 5) > 0)
            precio = (porMetro ? pick(rng, 8, 60) : pick(rng, 15, 900)) * 10'000; // hundreds of pesos
        c.execute("INSERT INTO materiales_presupuesto (user_id, presupuesto_id, descripcion, cantidad_micros, unidad, "
                  "precio_unitario_cents, observaciones, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)",
                  {userId, q.id, descripcion, micros, std::string(porMetro ? "m" : "unidad"), precio, q.createdAt,
                   q.createdAt});
    }
}

} // namespace

// Payments draw first and materials second. Swapping the two calls would change every value seeded
// after this quote.
void seedCobrosYMateriales(store::Connection& c, std::mt19937& rng, std::int64_t userId, const SeededQuote& quote,
                           std::int64_t now)
{
    seedPagos(c, rng, userId, quote, now);
    seedMateriales(c, rng, userId, quote);
}

} // namespace obr::app
