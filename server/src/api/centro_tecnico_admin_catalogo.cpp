#include "api/centro_tecnico.h"
#include "api/centro_tecnico_admin.h"
#include "api/fields.h"
#include "http/api_error.h"
#include "util/time.h"

#include <cctype>
#include <regex>

// Categories, brands, models and tags as administrators keep them: every row, active or
// not, with the counts that decide whether it may go.
namespace obr::api::ct::admin {

using http::Access;
using http::ApiError;
using http::JsonBody;
using http::RequestContext;

namespace {

nlohmann::json optionalInt(const store::Row& r, std::size_t i)
{
    return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(r.integer(i));
}

// An update that touched nothing names a row that is gone.
void requireChanged(std::int64_t changed, const std::string& notFound)
{
    if (changed == 0)
        throw ApiError::notFound(notFound);
}

// ---- categorias ----

nlohmann::json listarCategorias(RequestContext& ctx)
{
    auto rows = ctx.db.read([](store::Connection& c) {
        return c.query("SELECT c.id, c.nombre, c.slug, c.descripcion, c.icono, c.color_hex, c.orden, c.activo, "
                       "(SELECT COUNT(*) FROM ct_modelos m WHERE m.categoria_id = c.id) "
                       "FROM ct_categorias c ORDER BY c.orden, c.nombre, c.id");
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
                        {"activo", r.integer(7) != 0},
                        {"total_modelos", r.integer(8)}});
    return {{"data", data}};
}

std::string readColor(const JsonBody& body)
{
    static const std::regex kHex("#[0-9A-Fa-f]{6}");
    std::string color = readText(body, "color_hex", 7, "El color");
    if (color.empty())
        return "#0B3D91";
    if (!std::regex_match(color, kHex))
        throw ApiError::badRequest("El color debe tener la forma #RRGGBB.");
    for (auto& ch : color)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return color;
}

std::string requiredName(const JsonBody& body, std::size_t max, const std::string& label, const std::string& missing)
{
    auto nombre = readText(body, "nombre", max, label);
    if (nombre.empty())
        throw ApiError::badRequest(missing);
    return nombre;
}

nlohmann::json guardarCategoria(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    const auto nombre = requiredName(body, 120, "El nombre", "Ingresá un nombre.");
    const auto slug = readText(body, "slug", 120, "El slug");
    const auto descripcion = readText(body, "descripcion", 255, "La descripción");
    auto icono = readText(body, "icono", 60, "El icono");
    if (icono.empty())
        icono = "folder_rounded";
    const auto color = readColor(body);
    const auto orden = readOrden(body);
    const bool activo = readFlag(body, "activo", true, "El estado");
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                const auto finalSlug = uniqueSlug(c, {"ct_categorias"}, slug, nombre, id, "categoria");
                const auto now = util::nowSeconds();
                if (id == 0) {
                    auto row = c.queryOne(
                        "INSERT INTO ct_categorias (nombre, slug, descripcion, icono, color_hex, "
                        "orden, activo, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                        "RETURNING id",
                        {nombre, finalSlug, descripcion, icono, color, orden, std::int64_t(activo), now, now});
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                requireChanged(
                    c.execute("UPDATE ct_categorias SET nombre = ?, slug = ?, descripcion = ?, icono = ?, "
                              "color_hex = ?, orden = ?, activo = ?, updated_at = ? WHERE id = ?",
                              {nombre, finalSlug, descripcion, icono, color, orden, std::int64_t(activo), now, id}),
                    "La categoría no existe.");
                return nlohmann::json{{"id", id}};
            });
        },
        "Ya existe una categoría con ese slug.");
}

nlohmann::json cambiarEstadoCategoria(RequestContext& ctx, const JsonBody& body)
{
    const auto id = targetId(body, "Falta la categoría.");
    const bool activo = readFlag(body, "activo", false, "El estado");
    ctx.db.write([&](store::Connection& c) {
        requireChanged(c.execute("UPDATE ct_categorias SET activo = ?, updated_at = ? WHERE id = ?",
                                 {std::int64_t(activo), util::nowSeconds(), id}),
                       "La categoría no existe.");
    });
    return {{"id", id}, {"activo", activo}};
}

// A category or a brand goes only while no model points at it.
struct WithModels
{
    const char* table;
    const char* modelColumn;
    const char* missing;
    const char* entity; // "la categoría"
    const char* advice; // what to do instead, after the count
    const char* code;
    const char* notFound;
};

nlohmann::json deleteWithoutModels(RequestContext& ctx, const JsonBody& body, const WithModels& w)
{
    const auto id = targetId(body, w.missing);
    ctx.db.write([&](store::Connection& c) {
        auto count = c.queryOne(std::string("SELECT COUNT(*) FROM ct_modelos WHERE ") + w.modelColumn + " = ?", {id});
        if (count->integer(0) > 0)
            refuse(std::string("No se puede eliminar ") + w.entity + ": tiene " + std::to_string(count->integer(0))
                       + " modelos asociados. " + w.advice,
                   w.code);
        requireChanged(c.execute(std::string("DELETE FROM ") + w.table + " WHERE id = ?", {id}), w.notFound);
    });
    return {{"id", id}};
}

nlohmann::json eliminarCategoria(RequestContext& ctx, const JsonBody& body)
{
    return deleteWithoutModels(ctx, body,
                               {"ct_categorias", "categoria_id", "Falta la categoría.", "la categoría",
                                "Movelos o desactivá la categoría.", codes::kCategoriaConModelos,
                                "La categoría no existe."});
}

// ---- marcas ----

nlohmann::json listarMarcas(RequestContext& ctx)
{
    const std::string base = ctx.publicBaseUrl();
    auto rows = ctx.db.read([](store::Connection& c) {
        return c.query("SELECT b.id, b.nombre, b.slug, b.logo_url, b.sitio_web, b.pais, b.orden, b.activo, "
                       "(SELECT COUNT(*) FROM ct_modelos m WHERE m.marca_id = b.id), "
                       "(SELECT COUNT(*) FROM ct_recursos r JOIN ct_modelos m ON m.id = r.modelo_id "
                       " WHERE m.marca_id = b.id), "
                       "(SELECT COUNT(*) FROM ct_codigos_error e JOIN ct_modelos m ON m.id = e.modelo_id "
                       " WHERE m.marca_id = b.id) "
                       "FROM ct_marcas b ORDER BY b.orden, b.nombre, b.id");
    });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"nombre", r.text(1)},
                        {"slug", r.text(2)},
                        {"logo_url", publicAddress(base, r.text(3))},
                        {"sitio_web", r.text(4)},
                        {"pais", r.text(5)},
                        {"orden", r.integer(6)},
                        {"activo", r.integer(7) != 0},
                        {"total_modelos", r.integer(8)},
                        {"total_recursos", r.integer(9)},
                        {"total_codigos_error", r.integer(10)}});
    return {{"data", data}};
}

nlohmann::json guardarMarca(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    const auto nombre = requiredName(body, 120, "El nombre", "Ingresá el nombre de la marca.");
    const auto slug = readText(body, "slug", 120, "El slug");
    const auto logo = readAddress(body, "logo_url", "La URL del logo");
    const auto sitio = readAddress(body, "sitio_web", "El sitio web");
    const auto pais = readText(body, "pais", 80, "El país");
    const auto orden = readOrden(body);
    const bool activo = readFlag(body, "activo", true, "El estado");
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                const auto finalSlug = uniqueSlug(c, {"ct_marcas"}, slug, nombre, id, "marca");
                const auto now = util::nowSeconds();
                if (id == 0) {
                    auto row
                        = c.queryOne("INSERT INTO ct_marcas (nombre, slug, logo_url, sitio_web, pais, orden, "
                                     "activo, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                     "RETURNING id",
                                     {nombre, finalSlug, logo, sitio, pais, orden, std::int64_t(activo), now, now});
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                requireChanged(c.execute("UPDATE ct_marcas SET nombre = ?, slug = ?, logo_url = ?, sitio_web = ?, "
                                         "pais = ?, orden = ?, activo = ?, updated_at = ? WHERE id = ?",
                                         {nombre, finalSlug, logo, sitio, pais, orden, std::int64_t(activo), now, id}),
                               "La marca no existe.");
                return nlohmann::json{{"id", id}};
            });
        },
        "Ya existe una marca con ese slug.");
}

nlohmann::json eliminarMarca(RequestContext& ctx, const JsonBody& body)
{
    return deleteWithoutModels(ctx, body,
                               {"ct_marcas", "marca_id", "Falta la marca.", "la marca",
                                "Eliminalos antes o desactivá la marca.", codes::kMarcaConModelos,
                                "La marca no existe."});
}

// ---- modelos ----

nlohmann::json listarModelos(RequestContext& ctx)
{
    const std::string base = ctx.publicBaseUrl();
    auto rows = ctx.db.read([](store::Connection& c) {
        return c.query("SELECT m.id, m.categoria_id, c.nombre, m.marca_id, b.nombre, m.nombre, m.slug, m.tipo_equipo, "
                       "m.combustible, m.descripcion, m.imagen_url, m.anio_desde, m.anio_hasta, m.destacado, m.orden, "
                       "m.activo, (SELECT COUNT(*) FROM ct_recursos r WHERE r.modelo_id = m.id), "
                       "(SELECT COUNT(*) FROM ct_codigos_error e WHERE e.modelo_id = m.id) "
                       "FROM ct_modelos m JOIN ct_categorias c ON c.id = m.categoria_id "
                       "JOIN ct_marcas b ON b.id = m.marca_id ORDER BY b.nombre, m.orden, m.nombre, m.id");
    });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"categoria_id", r.integer(1)},
                        {"categoria_nombre", r.text(2)},
                        {"marca_id", r.integer(3)},
                        {"marca_nombre", r.text(4)},
                        {"nombre", r.text(5)},
                        {"slug", r.text(6)},
                        {"tipo_equipo", r.text(7)},
                        {"combustible", r.text(8)},
                        {"descripcion", r.text(9)},
                        {"imagen_url", publicAddress(base, r.text(10))},
                        {"anio_desde", optionalInt(r, 11)},
                        {"anio_hasta", optionalInt(r, 12)},
                        {"destacado", r.integer(13) != 0},
                        {"orden", r.integer(14)},
                        {"activo", r.integer(15) != 0},
                        {"total_recursos", r.integer(16)},
                        {"total_codigos_error", r.integer(17)}});
    return {{"data", data}};
}

store::Value nullable(const std::optional<std::int64_t>& v)
{
    return v ? store::Value(*v) : store::Value(nullptr);
}

nlohmann::json guardarModelo(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    const auto categoria = readWhole(body, "categoria_id", 0, INT64_MAX, "La categoría").value_or(0);
    const auto marca = readWhole(body, "marca_id", 0, INT64_MAX, "La marca").value_or(0);
    if (categoria <= 0)
        throw ApiError::badRequest("Seleccioná una categoría.");
    if (marca <= 0)
        throw ApiError::badRequest("Seleccioná una marca.");
    const auto nombre = requiredName(body, 160, "El nombre", "Ingresá el nombre del modelo.");
    const auto slug = readText(body, "slug", 160, "El slug");
    const auto tipoEquipo = readText(body, "tipo_equipo", 80, "El tipo de equipo");
    const auto combustible = readText(body, "combustible", 80, "El combustible");
    const auto descripcion = readText(body, "descripcion", 2000, "La descripción");
    const auto imagen = readAddress(body, "imagen_url", "La URL de imagen");
    const auto desde = readWhole(body, "anio_desde", 1900, 2100, "El año desde");
    const auto hasta = readWhole(body, "anio_hasta", 1900, 2100, "El año hasta");
    if (desde && hasta && *desde > *hasta)
        throw ApiError::badRequest("El año desde no puede ser posterior al año hasta.");
    const bool destacado = readFlag(body, "destacado", false, "Destacado");
    const auto orden = readOrden(body);
    const bool activo = readFlag(body, "activo", true, "El estado");
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                if (!c.queryOne("SELECT 1 FROM ct_categorias WHERE id = ?", {categoria}))
                    throw ApiError::badRequest("La categoría elegida no existe.");
                if (!c.queryOne("SELECT 1 FROM ct_marcas WHERE id = ?", {marca}))
                    throw ApiError::badRequest("La marca elegida no existe.");
                const auto finalSlug = uniqueSlug(c, {"ct_modelos", "marca_id", marca}, slug, nombre, id, "modelo");
                const auto now = util::nowSeconds();
                const store::Params values{categoria,
                                           marca,
                                           nombre,
                                           finalSlug,
                                           tipoEquipo,
                                           combustible,
                                           descripcion,
                                           imagen,
                                           nullable(desde),
                                           nullable(hasta),
                                           std::int64_t(destacado),
                                           orden,
                                           std::int64_t(activo),
                                           now};
                if (id == 0) {
                    store::Params params = values;
                    params.emplace_back(now);
                    auto row = c.queryOne("INSERT INTO ct_modelos (categoria_id, marca_id, nombre, slug, tipo_equipo, "
                                          "combustible, descripcion, imagen_url, anio_desde, anio_hasta, destacado, "
                                          "orden, activo, updated_at, created_at) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                                          params);
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                store::Params params = values;
                params.emplace_back(id);
                requireChanged(c.execute("UPDATE ct_modelos SET categoria_id = ?, marca_id = ?, nombre = ?, slug = ?, "
                                         "tipo_equipo = ?, combustible = ?, descripcion = ?, imagen_url = ?, "
                                         "anio_desde = ?, anio_hasta = ?, destacado = ?, orden = ?, activo = ?, "
                                         "updated_at = ? WHERE id = ?",
                                         params),
                               "El modelo no existe.");
                return nlohmann::json{{"id", id}};
            });
        },
        "Esa marca ya tiene un modelo con ese slug.");
}

nlohmann::json eliminarModelo(RequestContext& ctx, const JsonBody& body)
{
    const auto id = targetId(body, "Falta el modelo.");
    ctx.db.write([&](store::Connection& c) {
        auto counts = c.queryOne("SELECT (SELECT COUNT(*) FROM ct_recursos WHERE modelo_id = ?), "
                                 "(SELECT COUNT(*) FROM ct_codigos_error WHERE modelo_id = ?)",
                                 {id, id});
        if (counts->integer(0) > 0 || counts->integer(1) > 0)
            refuse("No se puede eliminar el modelo: tiene " + std::to_string(counts->integer(0)) + " recursos y "
                       + std::to_string(counts->integer(1))
                       + " códigos de error asociados. Eliminalos antes o desactivá el modelo.",
                   codes::kModeloConContenido);
        requireChanged(c.execute("DELETE FROM ct_modelos WHERE id = ?", {id}), "El modelo no existe.");
    });
    return {{"id", id}};
}

// ---- etiquetas ----

nlohmann::json listarEtiquetas(RequestContext& ctx)
{
    auto rows = ctx.db.read([](store::Connection& c) {
        return c.query("SELECT t.id, t.nombre, t.slug, t.descripcion, t.activo, "
                       "(SELECT COUNT(*) FROM ct_modelo_etiquetas me WHERE me.etiqueta_id = t.id) "
                       "FROM ct_etiquetas t ORDER BY t.nombre, t.id");
    });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"nombre", r.text(1)},
                        {"slug", r.text(2)},
                        {"descripcion", r.text(3)},
                        {"activo", r.integer(4) != 0},
                        {"total_modelos", r.integer(5)}});
    return {{"data", data}};
}

nlohmann::json guardarEtiqueta(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    const auto nombre = requiredName(body, 80, "El nombre", "Ingresá un nombre.");
    const auto slug = readText(body, "slug", 80, "El slug");
    const auto descripcion = readText(body, "descripcion", 255, "La descripción");
    const bool activo = readFlag(body, "activo", true, "El estado");
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                const auto finalSlug = uniqueSlug(c, {"ct_etiquetas"}, slug, nombre, id, "etiqueta");
                const auto now = util::nowSeconds();
                if (id == 0) {
                    auto row = c.queryOne("INSERT INTO ct_etiquetas (nombre, slug, descripcion, activo, created_at, "
                                          "updated_at) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
                                          {nombre, finalSlug, descripcion, std::int64_t(activo), now, now});
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                requireChanged(c.execute("UPDATE ct_etiquetas SET nombre = ?, slug = ?, descripcion = ?, activo = ?, "
                                         "updated_at = ? WHERE id = ?",
                                         {nombre, finalSlug, descripcion, std::int64_t(activo), now, id}),
                               "La etiqueta no existe.");
                return nlohmann::json{{"id", id}};
            });
        },
        "Ya existe una etiqueta con ese slug.");
}

nlohmann::json eliminarEtiqueta(RequestContext& ctx, const JsonBody& body)
{
    const auto id = targetId(body, "Falta la etiqueta.");
    ctx.db.write([&](store::Connection& c) {
        // Its links to models go with it (ON DELETE CASCADE): a tag is only a label.
        requireChanged(c.execute("DELETE FROM ct_etiquetas WHERE id = ?", {id}), "La etiqueta no existe.");
    });
    return {{"id", id}};
}

} // namespace

void addCatalogoRoutes(http::Router& router)
{
    const std::string base = "/centro-tecnico/admin/";
    router.get(base + "categorias.php", Access::Admin, listarCategorias);
    router.post(base + "categorias.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(
            ctx, {{"save", guardarCategoria}, {"delete", eliminarCategoria}, {"toggle", cambiarEstadoCategoria}});
    });
    router.get(base + "marcas.php", Access::Admin, listarMarcas);
    router.post(base + "marcas.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarMarca}, {"delete", eliminarMarca}});
    });
    router.get(base + "modelos.php", Access::Admin, listarModelos);
    router.post(base + "modelos.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarModelo}, {"delete", eliminarModelo}});
    });
    router.get(base + "etiquetas.php", Access::Admin, listarEtiquetas);
    router.post(base + "etiquetas.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarEtiqueta}, {"delete", eliminarEtiqueta}});
    });
}

} // namespace obr::api::ct::admin
