/*
 * HTTP handlers for two per-user GET routes that turn the user's similar past quotes into
 * suggestions: a price summary with the closest quotes, and the materials those quotes listed most
 * often. Each handler parses the query with leerPedido, then reads the profile's monthly inflation
 * figure and runs sugerencias::buscar inside one database read, and builds the JSON after the read
 * returns. Ajuste carries the inflation figure and the current time, so every amount can also be
 * reported brought forward to today. Without a figure the adjusted fields are null.
 */
#include "api/centro_tecnico.h"
#include "api/fields.h"
#include "api/money.h"
#include "api/presupuestos.h"
#include "api/routes.h"
#include "api/sugerencias.h"
#include "http/api_error.h"
#include "util/time.h"

#include <algorithm>
#include <map>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

using sugerencias::Parecido;

// Parsed query of either route: the search text, the quote to leave out and the list size.
struct Pedido
{
    std::string texto;
    std::optional<std::int64_t> excluir;
    int limite = 0;
};

// A present but unreadable `excluir` or `limit` is a 400. An absent `limit` takes `porDefecto`,
// and any limit is clamped into 1..`maximo`, so limit=100 on the price route yields 20.
Pedido leerPedido(const RequestContext& ctx, int porDefecto, int maximo)
{
    Pedido p;
    p.texto = http::trim(ctx.query("q"));
    const auto excluir = readQueryId(ctx, "excluir");
    if (excluir.present && !excluir.value)
        throw ApiError::badRequest("El presupuesto a excluir no es válido.");
    p.excluir = excluir.value;
    const auto limite = readQueryId(ctx, "limit");
    if (limite.present && !limite.value)
        throw ApiError::badRequest("El límite debe ser un número entero.");
    p.limite = static_cast<int>(std::clamp<std::int64_t>(limite.value.value_or(porDefecto), 1, maximo));
    return p;
}

// The profile's inflation figure in hundredths of a percent a month, if the user gave one.
std::optional<std::int64_t> ajusteMensual(store::Connection& c, std::int64_t userId)
{
    // A missing profile row, a null figure, or a figure of zero or less all mean no adjustment.
    auto row = c.queryOne("SELECT ajuste_mensual_centesimos FROM empresas WHERE user_id = ?", {userId});
    if (!row || row->isNull(0) || row->integer(0) <= 0)
        return std::nullopt;
    return row->integer(0);
}

// An amount and, with an inflation figure, the same amount brought to today.
struct Ajuste
{
    // Hundredths of a percent a month, set inside the read transaction; absent when the profile
    // gives none.
    std::optional<std::int64_t> centesimos;
    // Unix seconds that every adjustment counts months up to, taken once per request.
    std::int64_t ahora = 0;

    // Null unless both a figure and an amount exist; otherwise the amount is compounded over the
    // whole business months from `fecha` to `ahora`.
    nlohmann::json ajustado(std::optional<std::int64_t> cents, std::int64_t fecha) const
    {
        if (!centesimos || !cents)
            return nullptr;
        return centsToJson(sugerencias::ajustar(*cents, *centesimos, sugerencias::mesesEntre(fecha, ahora)));
    }
    nlohmann::json figura() const { return centesimos ? centsToJson(*centesimos) : nlohmann::json(nullptr); }
};

// Margin in hundredths of a percent; unknown without a price or without any cost entered.
std::optional<std::int64_t> margen(const Parecido& p)
{
    if (p.importeCents <= 0 || p.costosCents <= 0)
        return std::nullopt;
    // Amounts stay under a trillion pesos, so the product fits in 64 bits.
    const std::int64_t ganancia = (p.importeCents - p.costosCents) * 10'000;
    // Adding half the price before dividing rounds half away from zero. A price of 1000.00 with
    // costs of 750.00 gives 250,000,000 / 100,000 = 2500, that is 25.00 %. Costs above the price
    // give a negative margin.
    const std::int64_t mitad = p.importeCents / 2;
    return ganancia >= 0 ? (ganancia + mitad) / p.importeCents : -((-ganancia + mitad) / p.importeCents);
}

nlohmann::json enPesos(std::optional<std::int64_t> cents)
{
    return cents ? centsToJson(*cents) : nlohmann::json(nullptr);
}

// A quote counts as won only when statusKey of its estado is accepted, in execution or finished;
// every other status is left out of the summary.
bool ganado(const Parecido& p)
{
    const auto key = statusKey(p.estado);
    return key == "aceptado" || key == "en ejecución" || key == "finalizado";
}

// What the user charged in the similar jobs the client took: accepted, in progress or
// finished, with a price.
nlohmann::json resumen(const std::vector<Parecido>& parecidos, const Ajuste& ajuste)
{
    std::vector<std::int64_t> importes;
    std::vector<std::int64_t> ajustados;
    std::vector<std::int64_t> margenes;
    std::optional<std::int64_t> ultima;
    // Every similar quote found is scanned, not just the listed ones, so the summary can rest on
    // up to kMaxParecidos quotes while the list is cut to the request's limit.
    for (const auto& p : parecidos) {
        if (!ganado(p) || p.importeCents <= 0)
            continue;
        importes.push_back(p.importeCents);
        if (ajuste.centesimos)
            ajustados.push_back(sugerencias::ajustar(p.importeCents, *ajuste.centesimos,
                                                     sugerencias::mesesEntre(p.createdAt, ajuste.ahora)));
        if (const auto m = margen(p))
            margenes.push_back(*m);
        // Latest creation time among the counted quotes.
        ultima = std::max(ultima.value_or(p.createdAt), p.createdAt);
    }
    // percentil needs sorted input. Each series is sorted on its own, so an adjusted quartile need
    // not come from the same quote as the plain one.
    std::sort(importes.begin(), importes.end());
    std::sort(ajustados.begin(), ajustados.end());
    std::sort(margenes.begin(), margenes.end());
    // With a figure, ajustados holds one entry per counted quote. So this is false only when no
    // quote was counted or there is no figure, and then the adjusted quartiles are null.
    const bool conAjuste = ajuste.centesimos && !ajustados.empty();
    const auto cuartil
        = [&](const std::vector<std::int64_t>& v, int q) { return enPesos(sugerencias::percentil(v, q)); };
    // cantidad counts the won quotes with a price. The margin median is in hundredths of a
    // percent, passed through enPesos like an amount of cents, and is null when no counted quote
    // has both a price and costs.
    return {{"cantidad", importes.size()},
            {"mediana", cuartil(importes, 2)},
            {"p25", cuartil(importes, 1)},
            {"p75", cuartil(importes, 3)},
            {"margen_mediana", enPesos(sugerencias::percentil(margenes, 2))},
            {"ultima_fecha", ultima ? nlohmann::json(util::formatTimestamp(*ultima)) : nlohmann::json(nullptr)},
            {"ajuste_mensual", ajuste.figura()},
            {"mediana_ajustada", conAjuste ? cuartil(ajustados, 2) : nullptr},
            {"p25_ajustado", conAjuste ? cuartil(ajustados, 1) : nullptr},
            {"p75_ajustado", conAjuste ? cuartil(ajustados, 3) : nullptr}};
}

// One listed quote. The margin and the adjusted amount are null when unknown, and the adjusted
// amount counts months from the quote's creation.
nlohmann::json parecidoJson(const Parecido& p, const Ajuste& ajuste)
{
    return {{"id", p.id},
            {"numero", std::to_string(p.numero)},
            {"fecha", util::formatTimestamp(p.createdAt)},
            {"cliente_nombre", p.clienteNombre},
            {"trabajo", p.trabajo},
            {"materiales", p.materiales},
            {"estado", p.estado},
            {"importe", centsToJson(p.importeCents)},
            {"costos", centsToJson(p.costosCents)},
            {"margen", enPesos(margen(p))},
            {"importe_ajustado", ajuste.ajustado(p.importeCents, p.createdAt)}};
}

// Price route: at most 20 quotes are listed, 5 by default, in the best-first order buscar returns.
nlohmann::json sugerenciasDePrecio(RequestContext& ctx)
{
    const auto pedido = leerPedido(ctx, 5, 20);
    const auto userId = ctx.currentUser().id;
    Ajuste ajuste{std::nullopt, util::nowSeconds()};
    // The figure and the search share one read. The lambda sets ajuste.centesimos by reference
    // before any JSON is built.
    const auto parecidos = ctx.db.read([&](store::Connection& c) {
        ajuste.centesimos = ajusteMensual(c, userId);
        return sugerencias::buscar(c, ctx.db.dialect(), userId, pedido.texto, pedido.excluir);
    });
    nlohmann::json lista = nlohmann::json::array();
    for (std::size_t i = 0; i < parecidos.size() && i < std::size_t(pedido.limite); ++i)
        lista.push_back(parecidoJson(parecidos[i], ajuste));
    return {{"parecidos", lista}, {"resumen", resumen(parecidos, ajuste)}};
}

// One material as it recurs across the similar quotes.
struct Sugerido
{
    std::string descripcion; // as written the last time
    std::string unidad;
    std::int64_t veces = 0; // quotes that list it
    // Unit price in cents from the newest line that has one; absent when no line gave a price.
    std::optional<std::int64_t> precioCents;
    std::int64_t fecha = 0; // of that price, or of the last line without one
};

// Materials route: at most 30 materials, 8 by default, ranked by how many similar quotes list
// them, then by `fecha` newest first, then by description.
nlohmann::json materialesSugeridos(RequestContext& ctx)
{
    const auto pedido = leerPedido(ctx, 8, 30);
    const auto userId = ctx.currentUser().id;
    Ajuste ajuste{std::nullopt, util::nowSeconds()};
    std::map<std::string, Sugerido> porClave;
    ctx.db.read([&](store::Connection& c) {
        ajuste.centesimos = ajusteMensual(c, userId);
        const auto parecidos = sugerencias::buscar(c, ctx.db.dialect(), userId, pedido.texto, pedido.excluir);
        // With no similar quote the IN list would be empty, so the query is skipped. The response
        // then lists nothing but still carries the figure.
        if (parecidos.empty())
            return;
        std::string marcas;
        // The first parameter fills user_id = ?, followed by one quote id per "?" in the IN list,
        // in the same order.
        store::Params params{userId};
        for (const auto& p : parecidos) {
            marcas += marcas.empty() ? "?" : ", ?";
            params.emplace_back(p.id);
        }
        // Newest first: the first line seen of a material gives its text, unit and price.
        const auto rows = c.query("SELECT descripcion, unidad, precio_unitario_cents, created_at, presupuesto_id "
                                  "FROM materiales_presupuesto WHERE user_id = ? AND presupuesto_id IN ("
                                      + marcas + ") ORDER BY created_at DESC, id DESC",
                                  params);
        std::map<std::string, std::vector<std::int64_t>> presupuestos;
        for (const auto& r : rows) {
            // Lines are grouped by slugify of the description, so differences of case and accents
            // fold into one material. A description that folds to nothing is skipped.
            const std::string clave = ct::slugify(r.view(0));
            if (clave.empty())
                continue;
            auto [it, nuevo] = porClave.try_emplace(clave);
            Sugerido& s = it->second;
            // Rows come newest first, so the first row of a key fixes its shown text, unit and
            // date.
            if (nuevo) {
                s.descripcion = http::trim(r.text(0));
                s.unidad = r.text(1);
                s.fecha = r.integer(3);
            }
            // A newer line without a price does not hide an older one's price. The first priced
            // row seen, which is the newest priced row, sets the price and moves the date to it.
            if (!s.precioCents && !r.isNull(2)) {
                s.precioCents = r.integer(2);
                s.fecha = r.integer(3);
            }
            // A material listed twice in one quote counts once: veces grows only for a quote id
            // not yet seen under that key.
            auto& vistos = presupuestos[clave];
            if (std::find(vistos.begin(), vistos.end(), r.integer(4)) == vistos.end()) {
                vistos.push_back(r.integer(4));
                ++s.veces;
            }
        }
    });
    std::vector<Sugerido> orden;
    for (auto& [clave, s] : porClave)
        orden.push_back(std::move(s));
    // Ties on the count go to the more recent date, then to alphabetical description.
    std::sort(orden.begin(), orden.end(), [](const Sugerido& a, const Sugerido& b) {
        if (a.veces != b.veces)
            return a.veces > b.veces;
        if (a.fecha != b.fecha)
            return a.fecha > b.fecha;
        return a.descripcion < b.descripcion;
    });
    nlohmann::json lista = nlohmann::json::array();
    for (std::size_t i = 0; i < orden.size() && i < std::size_t(pedido.limite); ++i) {
        const auto& s = orden[i];
        // ultimo_precio_ajustado counts months from the price's own date. ultima_fecha is that
        // same date, or the newest line's date when no price was found.
        lista.push_back({{"descripcion", s.descripcion},
                         {"unidad", s.unidad},
                         {"veces", s.veces},
                         {"ultimo_precio", enPesos(s.precioCents)},
                         {"ultimo_precio_ajustado", ajuste.ajustado(s.precioCents, s.fecha)},
                         {"ultima_fecha", util::formatTimestamp(s.fecha)}});
    }
    return {{"materiales", lista}, {"ajuste_mensual", ajuste.figura()}};
}

} // namespace

// Both routes are GETs registered with Access::User.
void addSugerenciasRoutes(http::Router& router)
{
    router.get("/presupuestos/sugerencias.php", Access::User, sugerenciasDePrecio);
    router.get("/presupuestos/materiales_sugeridos.php", Access::User, materialesSugeridos);
}

} // namespace obr::api
