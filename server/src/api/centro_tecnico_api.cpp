/*
 * Serves the user-facing technical catalogue as read-only GET routes: categories with their model
 * counts, the brands in a category, a brand's models, one model's resources, and a text search.
 * Each list shows a row only when it and the brand and category above it are active. Numbers from
 * the query string go through queryNumber, which refuses anything but a whole integer, and limits
 * are clamped before they reach SQL. addCentroTecnicoRoutes registers these handlers, then the
 * contribution and admin routes.
 */
#include "api/centro_tecnico.h"
#include "api/routes.h"
#include "http/api_error.h"

#include <charconv>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// Caps for the limit parameter: models default to and stop at 200; search hits stop at 50.
constexpr int kMaxModelos = 200;
constexpr int kMaxHits = 50;

// An id or a count from the query string. Missing gives nullopt; anything but a
// whole number is refused with `invalid`.
std::optional<std::int64_t> queryNumber(const RequestContext& ctx, const std::string& key, const std::string& invalid)
{
    // Trimmed first, so " 12 " parses as 12 and a blank value counts as missing.
    const std::string text = http::trim(ctx.query(key));
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    // from_chars takes a leading minus but no plus sign; requiring end to reach the last byte
    // refuses trailing text such as "12a", and an out-of-range number sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw ApiError::badRequest(invalid);
    return value;
}

// Same parse, but absence is also a 400 with the same message.
std::int64_t requiredId(const RequestContext& ctx, const std::string& key, const std::string& message)
{
    const auto id = queryNumber(ctx, key, message);
    if (!id)
        throw ApiError::badRequest(message);
    return *id;
}

int limitParam(const RequestContext& ctx, int fallback, int most)
{
    const auto limit = queryNumber(ctx, "limit", "El límite debe ser un número entero.");
    // A missing limit takes fallback; the value is clamped to 1..most while still 64-bit, so
    // limit=0 gives 1 and limit=500 with most 200 gives 200 before the narrowing cast.
    return static_cast<int>(std::clamp<std::int64_t>(limit.value_or(fallback), 1, most));
}

nlohmann::json categorias(RequestContext& ctx)
{
    auto rows = ctx.db.read([](store::Connection& c) {
        // total_modelos counts only active models under an active brand, the same filter the brand
        // and model lists apply.
        return c.query("SELECT c.id, c.nombre, c.slug, c.descripcion, c.icono, c.color_hex, c.orden, "
                       "(SELECT COUNT(*) FROM ct_modelos m JOIN ct_marcas b ON b.id = m.marca_id "
                       " WHERE m.categoria_id = c.id AND m.activo = 1 AND b.activo = 1) "
                       "FROM ct_categorias c WHERE c.activo = 1 ORDER BY c.orden, c.nombre, c.id");
    });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"nombre", r.text(1)},
                        {"slug", r.text(2)},
                        {"descripcion", r.text(3)},
                        {"icono", r.text(4)},
                        {"color_hex", r.text(5)},
                        {"orden", r.integer(6)},
                        {"total_modelos", r.integer(7)}});
    return {{"data", data}};
}

// The brands with at least one active model in the category.
nlohmann::json marcas(RequestContext& ctx)
{
    const auto categoria = requiredId(ctx, "categoria", "Falta la categoría.");
    auto rows = ctx.db.read([&](store::Connection& c) {
        // The inner join drops brands with no active model in the category, and joining the active
        // category makes an inactive one yield an empty list instead of an error; b.orden is
        // grouped so the ORDER BY may use it.
        return c.query("SELECT b.id, b.nombre, b.slug, b.logo_url, COUNT(m.id) FROM ct_marcas b "
                       "JOIN ct_modelos m ON m.marca_id = b.id AND m.categoria_id = ? AND m.activo = 1 "
                       "JOIN ct_categorias c ON c.id = m.categoria_id AND c.activo = 1 "
                       "WHERE b.activo = 1 GROUP BY b.id, b.nombre, b.slug, b.logo_url, b.orden "
                       "ORDER BY b.orden, b.nombre, b.id",
                       {categoria});
    });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"nombre", r.text(1)},
                        {"slug", r.text(2)},
                        {"logo_url", ct::publicAddress(ctx.publicBaseUrl(), r.text(3))},
                        {"total_modelos", r.integer(4)}});
    return {{"data", data}};
}

nlohmann::json modelos(RequestContext& ctx)
{
    const auto marca = requiredId(ctx, "marca", "Falta la marca.");
    // Optional here; when given, it narrows the brand's models to that category.
    const auto categoria = queryNumber(ctx, "categoria", "La categoría no es válida.");
    // Fallback and cap are both kMaxModelos, so a request without a limit returns up to 200
    // models.
    const int limit = limitParam(ctx, kMaxModelos, kMaxModelos);
    auto rows = ctx.db.read([&](store::Connection& c) {
        // Parameters are appended in placeholder order: marca, then categoria when present, then
        // the limit.
        store::Params params{marca};
        std::string sql = "SELECT m.id, m.nombre, m.slug, m.tipo_equipo, m.combustible, m.descripcion, m.imagen_url, "
                          "m.anio_desde, m.anio_hasta, m.destacado, "
                          "(SELECT COUNT(*) FROM ct_recursos r WHERE r.modelo_id = m.id AND r.activo = 1), "
                          "(SELECT COUNT(*) FROM ct_codigos_error e WHERE e.modelo_id = m.id AND e.activo = 1) "
                          "FROM ct_modelos m JOIN ct_marcas b ON b.id = m.marca_id "
                          "JOIN ct_categorias c ON c.id = m.categoria_id "
                          "WHERE m.marca_id = ? AND m.activo = 1 AND b.activo = 1 AND c.activo = 1";
        if (categoria) {
            sql += " AND m.categoria_id = ?";
            params.emplace_back(*categoria);
        }
        // Featured models come first, then the stored order and name, with id as the final
        // tie-break.
        sql += " ORDER BY m.destacado DESC, m.orden, m.nombre, m.id LIMIT ?";
        params.emplace_back(std::int64_t(limit));
        return c.query(sql, params);
    });
    nlohmann::json data = nlohmann::json::array();
    // The year columns are nullable; null stays null instead of becoming 0.
    const auto year = [](const store::Row& r, std::size_t i) {
        return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(r.integer(i));
    };
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"nombre", r.text(1)},
                        {"slug", r.text(2)},
                        {"tipo_equipo", r.text(3)},
                        {"combustible", r.text(4)},
                        {"descripcion", r.text(5)},
                        {"imagen_url", ct::publicAddress(ctx.publicBaseUrl(), r.text(6))},
                        {"anio_desde", year(r, 7)},
                        {"anio_hasta", year(r, 8)},
                        {"destacado", r.integer(9) != 0},
                        {"total_recursos", r.integer(10)},
                        {"total_codigos_error", r.integer(11)}});
    return {{"data", data}};
}

nlohmann::json recursos(RequestContext& ctx)
{
    const auto modelo = requiredId(ctx, "modelo", "Falta el modelo.");
    const std::string tipo = http::trim(ctx.query("tipo"));
    const std::string base = ctx.publicBaseUrl();
    auto rows = ctx.db.read([&](store::Connection& c) {
        // An inactive model, or one under an inactive brand or category, is not there for users.
        if (!c.queryOne("SELECT 1 FROM ct_modelos m JOIN ct_marcas b ON b.id = m.marca_id "
                        "JOIN ct_categorias c ON c.id = m.categoria_id "
                        "WHERE m.id = ? AND m.activo = 1 AND b.activo = 1 AND c.activo = 1",
                        {modelo}))
            throw ApiError::notFound("El modelo no existe o ya no está disponible.");
        store::Params params{modelo};
        std::string sql = "SELECT id, modelo_id, tipo, titulo, descripcion, archivo_url, miniatura_url, contenido, "
                          "mime_type, tamano_bytes, version_documento, idioma, descargable FROM ct_recursos "
                          "WHERE modelo_id = ? AND activo = 1";
        // An empty tipo after trimming means every type.
        if (!tipo.empty()) {
            sql += " AND tipo = ?";
            params.emplace_back(tipo);
        }
        sql += " ORDER BY orden, id";
        return c.query(sql, params);
    });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"modelo_id", r.integer(1)},
                        {"tipo", r.text(2)},
                        {"titulo", r.text(3)},
                        {"descripcion", r.text(4)},
                        {"archivo_url", ct::publicAddress(base, r.text(5))},
                        {"miniatura_url", ct::publicAddress(base, r.text(6))},
                        {"contenido", r.text(7)},
                        {"mime_type", r.text(8)},
                        {"tamano_bytes", r.integer(9)},
                        {"version_documento", r.text(10)},
                        {"idioma", r.text(11)},
                        {"descargable", r.integer(12) != 0}});
    return {{"data", data}};
}

nlohmann::json buscar(RequestContext& ctx)
{
    const std::string q = http::trim(ctx.query("q"));
    // Defaults to 20 hits, at most kMaxHits.
    const int limit = limitParam(ctx, 20, kMaxHits);
    // Text shorter than two by http::utf8Length answers with the empty three-list shape without
    // touching the database.
    if (http::utf8Length(q) < 2)
        return {{"data", ct::emptySearch()}};
    const std::string base = ctx.publicBaseUrl();
    // The dialect is passed so ct::search can build the match syntax and queries of the current
    // database.
    auto data = ctx.db.read([&](store::Connection& c) { return ct::search(c, ctx.db.dialect(), q, limit, base); });
    return {{"data", data}};
}

} // namespace

void addCentroTecnicoRoutes(http::Router& router)
{
    router.get("/centro-tecnico/categorias.php", Access::User, categorias);
    router.get("/centro-tecnico/marcas.php", Access::User, marcas);
    router.get("/centro-tecnico/modelos.php", Access::User, modelos);
    router.get("/centro-tecnico/recursos.php", Access::User, recursos);
    router.get("/centro-tecnico/buscar.php", Access::User, buscar);
    ct::addAportesRoutes(router);
    ct::addAdminRoutes(router);
}

} // namespace obr::api
