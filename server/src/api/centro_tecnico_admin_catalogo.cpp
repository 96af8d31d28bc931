/*
 * Serves the administrators' pages for the catalogue of categories, brands, models and tags. Each
 * one has a GET listing and a POST that picks a handler by action name. The four Entity tables
 * give the shared listing and deletion helpers their columns, row order, messages and, where set,
 * the reference counts that block a delete. Each save handler reads and checks every field before
 * the write opens. Then, inside one ctx.db.write, it settles the slug, inserts when the id is zero
 * or updates otherwise, and returns the row's id. Only categories also take a toggle action, which
 * changes just activo.
 */
#include "api/centro_tecnico.h"
#include "api/centro_tecnico_admin.h"
#include "api/centro_tecnico_admin_tabla.h"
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

// An update that touched nothing names a row that is gone.
void requireChanged(std::int64_t changed, const std::string& notFound)
{
    // Zero affected rows means WHERE id = ? matched nothing, so the caller gets a 404 with its own
    // message instead of a reply that looks like success.
    if (changed == 0)
        throw ApiError::notFound(notFound);
}

// Each column pairs a JSON key with its SQL expression and how to read it. total_modelos is a
// correlated subquery counted per listed row. Deletion is weighed against the one references
// query, and {0} in refusal takes that count, e.g. 3 models give "tiene 3 modelos asociados".
const Entity kCategorias{
    .table = "ct_categorias",
    .columns = {{"id", "c.id", As::Integer},
                {"nombre", "c.nombre"},
                {"slug", "c.slug"},
                {"descripcion", "c.descripcion"},
                {"icono", "c.icono"},
                {"color_hex", "c.color_hex"},
                {"orden", "c.orden", As::Integer},
                {"activo", "c.activo", As::Flag},
                {"total_modelos", "(SELECT COUNT(*) FROM ct_modelos m WHERE m.categoria_id = c.id)", As::Integer}},
    .from = "FROM ct_categorias c ORDER BY c.orden, c.nombre, c.id",
    .missing = "Falta la categoría.",
    .notFound = "La categoría no existe.",
    .references = {{"SELECT COUNT(*) FROM ct_modelos WHERE categoria_id = ?"}},
    .refusal = "No se puede eliminar la categoría: tiene {0} modelos asociados. Movelos o desactivá la categoría.",
    .code = codes::kCategoriaConModelos,
};

// The listing also counts resources and error codes reached through the brand's models by joining
// ct_modelos. Only the direct model count is a reference, since resources and codes hang off
// models, which already block the delete.
const Entity kMarcas{
    .table = "ct_marcas",
    .columns
    = {{"id", "b.id", As::Integer},
       {"nombre", "b.nombre"},
       {"slug", "b.slug"},
       {"logo_url", "b.logo_url", As::Address},
       {"sitio_web", "b.sitio_web"},
       {"pais", "b.pais"},
       {"orden", "b.orden", As::Integer},
       {"activo", "b.activo", As::Flag},
       {"total_modelos", "(SELECT COUNT(*) FROM ct_modelos m WHERE m.marca_id = b.id)", As::Integer},
       {"total_recursos",
        "(SELECT COUNT(*) FROM ct_recursos r JOIN ct_modelos m ON m.id = r.modelo_id WHERE m.marca_id = b.id)",
        As::Integer},
       {"total_codigos_error",
        "(SELECT COUNT(*) FROM ct_codigos_error e JOIN ct_modelos m ON m.id = e.modelo_id WHERE m.marca_id = b.id)",
        As::Integer}},
    .from = "FROM ct_marcas b ORDER BY b.orden, b.nombre, b.id",
    .missing = "Falta la marca.",
    .notFound = "La marca no existe.",
    .references = {{"SELECT COUNT(*) FROM ct_modelos WHERE marca_id = ?"}},
    .refusal = "No se puede eliminar la marca: tiene {0} modelos asociados. Eliminalos antes o desactivá la marca.",
    .code = codes::kMarcaConModelos,
};

// The listing inner-joins categories and brands to show their names, so a model with no matching
// category or brand row would not appear. Both years are OptionalInteger because either may be
// NULL. Two references are weighed, and refusal's {0} and {1} follow their order: resources, then
// error codes.
const Entity kModelos{
    .table = "ct_modelos",
    .columns
    = {{"id", "m.id", As::Integer},
       {"categoria_id", "m.categoria_id", As::Integer},
       {"categoria_nombre", "c.nombre"},
       {"marca_id", "m.marca_id", As::Integer},
       {"marca_nombre", "b.nombre"},
       {"nombre", "m.nombre"},
       {"slug", "m.slug"},
       {"tipo_equipo", "m.tipo_equipo"},
       {"combustible", "m.combustible"},
       {"descripcion", "m.descripcion"},
       {"imagen_url", "m.imagen_url", As::Address},
       {"anio_desde", "m.anio_desde", As::OptionalInteger},
       {"anio_hasta", "m.anio_hasta", As::OptionalInteger},
       {"destacado", "m.destacado", As::Flag},
       {"orden", "m.orden", As::Integer},
       {"activo", "m.activo", As::Flag},
       {"total_recursos", "(SELECT COUNT(*) FROM ct_recursos r WHERE r.modelo_id = m.id)", As::Integer},
       {"total_codigos_error", "(SELECT COUNT(*) FROM ct_codigos_error e WHERE e.modelo_id = m.id)", As::Integer}},
    .from = "FROM ct_modelos m JOIN ct_categorias c ON c.id = m.categoria_id JOIN ct_marcas b ON b.id = m.marca_id "
            "ORDER BY b.nombre, m.orden, m.nombre, m.id",
    .missing = "Falta el modelo.",
    .notFound = "El modelo no existe.",
    .references = {{"SELECT COUNT(*) FROM ct_recursos WHERE modelo_id = ?"},
                   {"SELECT COUNT(*) FROM ct_codigos_error WHERE modelo_id = ?"}},
    .refusal
    = "No se puede eliminar el modelo: tiene {0} recursos y {1} códigos de error asociados. Eliminalos antes o "
      "desactivá el modelo.",
    .code = codes::kModeloConContenido,
};

// Its links to models go with it (ON DELETE CASCADE): a tag is only a label.
const Entity kEtiquetas{
    .table = "ct_etiquetas",
    .columns
    = {{"id", "t.id", As::Integer},
       {"nombre", "t.nombre"},
       {"slug", "t.slug"},
       {"descripcion", "t.descripcion"},
       {"activo", "t.activo", As::Flag},
       {"total_modelos", "(SELECT COUNT(*) FROM ct_modelo_etiquetas me WHERE me.etiqueta_id = t.id)", As::Integer}},
    .from = "FROM ct_etiquetas t ORDER BY t.nombre, t.id",
    .missing = "Falta la etiqueta.",
    .notFound = "La etiqueta no existe.",
};

// ---- categorias ----

std::string readColor(const JsonBody& body)
{
    // Compiled once on first call. regex_match needs the whole string to match, so only '#' plus
    // exactly six hex digits passes; readText is given a limit of 7, the length of that form.
    static const std::regex kHex("#[0-9A-Fa-f]{6}");
    std::string color = readText(body, "color_hex", 7, "El color");
    // An absent or empty color falls back to a fixed default instead of failing.
    if (color.empty())
        return "#0B3D91";
    if (!std::regex_match(color, kHex))
        throw ApiError::badRequest("El color debe tener la forma #RRGGBB.");
    // Stored in upper case, so '#a1b2c3' and '#A1B2C3' save the same value.
    for (auto& ch : color)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return color;
}

// Reads nombre with the caller's length limit. An empty result is a 400 carrying the caller's own
// prompt, since each entity words it differently.
std::string requiredName(const JsonBody& body, std::size_t max, const std::string& label, const std::string& missing)
{
    auto nombre = readText(body, "nombre", max, label);
    if (nombre.empty())
        throw ApiError::badRequest(missing);
    return nombre;
}

nlohmann::json guardarCategoria(RequestContext& ctx, const JsonBody& body)
{
    // A zero id takes the insert branch below; any other value updates that row.
    const auto id = saveId(body);
    const auto nombre = requiredName(body, 120, "El nombre", "Ingresá un nombre.");
    const auto slug = readText(body, "slug", 120, "El slug");
    const auto descripcion = readText(body, "descripcion", 255, "La descripción");
    auto icono = readText(body, "icono", 60, "El icono");
    // An empty icon becomes folder_rounded, so no saved category is left without one.
    if (icono.empty())
        icono = "folder_rounded";
    const auto color = readColor(body);
    const auto orden = readOrden(body);
    const bool activo = readFlag(body, "activo", true, "El estado");
    // Validation has already run, so a bad field never reaches the database. The closing message
    // is the one handed to uniqueOr409 for a slug clash.
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                // The slug is settled on the same connection and in the same write as the store.
                // uniqueSlug receives the typed slug, the name, this row's id and the word
                // categoria, and its result is what gets saved.
                const auto finalSlug = uniqueSlug(c, {"ct_categorias"}, slug, nombre, id, "categoria");
                const auto now = util::nowSeconds();
                // A zero id inserts and returns the new id from RETURNING; created_at and
                // updated_at both start at now.
                if (id == 0) {
                    auto row = c.queryOne(
                        "INSERT INTO ct_categorias (nombre, slug, descripcion, icono, color_hex, "
                        "orden, activo, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                        "RETURNING id",
                        {nombre, finalSlug, descripcion, icono, color, orden, std::int64_t(activo), now, now});
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                // Updating an id that no longer exists raises a 404 instead of echoing that id
                // back.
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
    // activo defaults to false here, unlike in the save handlers, so a toggle sent without the
    // field deactivates the category.
    const bool activo = readFlag(body, "activo", false, "El estado");
    // Only activo and updated_at change; every other column keeps its value.
    ctx.db.write([&](store::Connection& c) {
        requireChanged(c.execute("UPDATE ct_categorias SET activo = ?, updated_at = ? WHERE id = ?",
                                 {std::int64_t(activo), util::nowSeconds(), id}),
                       "La categoría no existe.");
    });
    // Echoes the state applied, so the client can show it without reading the row again.
    return {{"id", id}, {"activo", activo}};
}

// ---- marcas ----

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
                // Brand slugs are checked across all of ct_marcas, with no scope column, unlike
                // models.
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

// ---- modelos ----

store::Value nullable(const std::optional<std::int64_t>& v)
{
    // Turns a missing year into SQL NULL rather than 0, so an unset anio_desde or anio_hasta stays
    // empty.
    return v ? store::Value(*v) : store::Value(nullptr);
}

nlohmann::json guardarModelo(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    // value_or(0) turns an absent id into 0, which the checks below reject, so both category and
    // brand are required.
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
    // When present, years must fall in 1900..2100; either may be absent.
    const auto desde = readWhole(body, "anio_desde", 1900, 2100, "El año desde");
    const auto hasta = readWhole(body, "anio_hasta", 1900, 2100, "El año hasta");
    // Checked only when both are given: 2015 to 2010 is refused, while 2015 with no end passes.
    if (desde && hasta && *desde > *hasta)
        throw ApiError::badRequest("El año desde no puede ser posterior al año hasta.");
    const bool destacado = readFlag(body, "destacado", false, "Destacado");
    const auto orden = readOrden(body);
    const bool activo = readFlag(body, "activo", true, "El estado");
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                // The chosen category and brand are checked inside the write, so the 400 says
                // which of the two is missing.
                if (!c.queryOne("SELECT 1 FROM ct_categorias WHERE id = ?", {categoria}))
                    throw ApiError::badRequest("La categoría elegida no existe.");
                if (!c.queryOne("SELECT 1 FROM ct_marcas WHERE id = ?", {marca}))
                    throw ApiError::badRequest("La marca elegida no existe.");
                // The extra marca_id part scopes slug uniqueness to the brand, so two brands may
                // each have a model with the same slug, matching the conflict message below.
                const auto finalSlug = uniqueSlug(c, {"ct_modelos", "marca_id", marca}, slug, nombre, id, "modelo");
                const auto now = util::nowSeconds();
                // The shared parameters follow the UPDATE's SET order and end with updated_at. The
                // INSERT lists updated_at before created_at, so the same vector serves both
                // branches.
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
                    // The second now fills created_at, the INSERT's last column.
                    params.emplace_back(now);
                    auto row = c.queryOne("INSERT INTO ct_modelos (categoria_id, marca_id, nombre, slug, tipo_equipo, "
                                          "combustible, descripcion, imagen_url, anio_desde, anio_hasta, destacado, "
                                          "orden, activo, updated_at, created_at) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                                          params);
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                store::Params params = values;
                // The id fills the WHERE placeholder that follows updated_at.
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

// ---- etiquetas ----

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
                // Tag slugs are checked across all of ct_etiquetas, the same way as categories and
                // brands.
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

} // namespace

void addCatalogoRoutes(http::Router& router)
{
    // Every route sits under this prefix and requires Access::Admin. GET paths return the Entity
    // listing, and POST paths dispatch on the action names in the map.
    const std::string base = "/centro-tecnico/admin/";
    router.get(base + "categorias.php", Access::Admin, listing(kCategorias));
    // Categories accept save, delete and toggle; brands, models and tags accept only save and
    // delete.
    router.post(base + "categorias.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(
            ctx, {{"save", guardarCategoria}, {"delete", deletion(kCategorias)}, {"toggle", cambiarEstadoCategoria}});
    });
    router.get(base + "marcas.php", Access::Admin, listing(kMarcas));
    router.post(base + "marcas.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarMarca}, {"delete", deletion(kMarcas)}});
    });
    router.get(base + "modelos.php", Access::Admin, listing(kModelos));
    router.post(base + "modelos.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarModelo}, {"delete", deletion(kModelos)}});
    });
    router.get(base + "etiquetas.php", Access::Admin, listing(kEtiquetas));
    router.post(base + "etiquetas.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarEtiqueta}, {"delete", deletion(kEtiquetas)}});
    });
}

} // namespace obr::api::ct::admin
