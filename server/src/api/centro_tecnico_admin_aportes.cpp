#include "api/activity.h"
#include "api/centro_tecnico.h"
#include "api/centro_tecnico_admin.h"
#include "api/fields.h"
#include "api/files.h"
#include "http/api_error.h"
#include "util/time.h"

// The review of what users contribute: the list of every contribution and the decision
// that publishes one (creating the brand and model it proposed) or keeps it out.
namespace obr::api::ct {
namespace admin {

using http::Access;
using http::ApiError;
using http::JsonBody;
using http::RequestContext;

namespace {

nlohmann::json listarAportes(RequestContext& ctx)
{
    const std::string base = ctx.publicBaseUrl();
    auto rows = ctx.db.read([](store::Connection& c) {
        return c.query("SELECT a.id, a.tipo, a.titulo, a.descripcion, a.categoria_id, cat.nombre, a.marca_id, "
                       "b.nombre, a.marca_sugerida, a.modelo_id, m.nombre, a.modelo_sugerido, a.file_key, "
                       "a.mime_type, a.tamano_bytes, a.estado, a.motivo_admin, a.created_at, u.name, u.email, "
                       "a.recurso_id, a.revisado_at FROM ct_aportes a JOIN users u ON u.id = a.user_id "
                       "LEFT JOIN ct_categorias cat ON cat.id = a.categoria_id "
                       "LEFT JOIN ct_marcas b ON b.id = a.marca_id LEFT JOIN ct_modelos m ON m.id = a.modelo_id "
                       "ORDER BY a.id DESC");
    });
    const auto optional = [](const store::Row& r, std::size_t i) {
        return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(r.integer(i));
    };
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back(
            {{"id", r.integer(0)},
             {"tipo", r.text(1)},
             {"titulo", r.text(2)},
             {"descripcion", r.text(3)},
             {"categoria_id", optional(r, 4)},
             {"categoria_nombre", r.text(5)},
             {"marca_id", optional(r, 6)},
             {"marca_nombre", r.text(7)},
             {"marca_sugerida", r.text(8)},
             {"modelo_id", optional(r, 9)},
             {"modelo_nombre", r.text(10)},
             {"modelo_sugerido", r.text(11)},
             {"archivo_url", fileUrl(base, r.text(12))},
             {"mime_type", r.text(13)},
             {"tamano_bytes", r.integer(14)},
             {"estado", r.text(15)},
             {"motivo_admin", r.text(16)},
             {"created_at", util::formatTimestamp(r.integer(17))},
             {"usuario_nombre", r.text(18)},
             {"usuario_email", r.text(19)},
             {"recurso_id", optional(r, 20)},
             {"revisado_at",
              r.isNull(21) ? nlohmann::json(nullptr) : nlohmann::json(util::formatTimestamp(r.integer(21)))}});
    return {{"data", data}};
}

std::string motivoDe(const JsonBody& body)
{
    return readText(body, "motivo", 1000, "El comentario");
}

// Claims the contribution for this decision: only a pending one changes, so of two
// administrators deciding at once exactly one gets the row; the other is told who won.
store::Row reclamar(store::Connection& c, std::int64_t id, const std::string& estado, const std::string& motivo,
                    std::int64_t adminId)
{
    const auto now = util::nowSeconds();
    auto row = c.queryOne("UPDATE ct_aportes SET estado = ?, motivo_admin = ?, revisado_por = ?, revisado_at = ?, "
                          "updated_at = ? WHERE id = ? AND estado = 'pendiente' "
                          "RETURNING user_id, categoria_id, marca_id, modelo_id, marca_sugerida, modelo_sugerido, "
                          "tipo, titulo, descripcion, file_key, mime_type, tamano_bytes",
                          {estado, motivo, adminId, now, now, id});
    if (row)
        return *row;
    auto actual = c.queryOne("SELECT estado FROM ct_aportes WHERE id = ?", {id});
    if (!actual)
        throw ApiError::notFound("El aporte no existe.");
    const std::string ya = actual->text(0) == "aprobado" ? "aprobado" : "rechazado";
    refuse("Este aporte ya fue " + ya + " por otro administrador. Actualizá la lista.", codes::kAporteResuelto);
}

// The brand a contribution proposed, found by name or slug when it exists already.
std::int64_t marcaPara(store::Connection& c, const std::string& nombre, std::int64_t now)
{
    const std::string slug = slugify(nombre);
    const auto buscar = [&] {
        return c.queryOne("SELECT id FROM ct_marcas WHERE slug = ? OR lower(nombre) = lower(?) ORDER BY id LIMIT 1",
                          {slug, nombre});
    };
    if (auto found = buscar())
        return found->integer(0);
    c.execute("INSERT INTO ct_marcas (nombre, slug, created_at, updated_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (slug) DO NOTHING",
              {nombre, slug.empty() ? uniqueSlug(c, {"ct_marcas"}, "", nombre, 0, "marca") : slug, now, now});
    return buscar()->integer(0);
}

std::int64_t modeloPara(store::Connection& c, std::int64_t categoria, std::int64_t marca, const std::string& nombre,
                        std::int64_t now)
{
    const std::string slug = slugify(nombre);
    const auto buscar = [&] {
        return c.queryOne("SELECT id FROM ct_modelos WHERE marca_id = ? AND (slug = ? OR lower(nombre) = lower(?)) "
                          "ORDER BY id LIMIT 1",
                          {marca, slug, nombre});
    };
    if (auto found = buscar())
        return found->integer(0);
    c.execute("INSERT INTO ct_modelos (categoria_id, marca_id, nombre, slug, created_at, updated_at) "
              "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (marca_id, slug) DO NOTHING",
              {categoria, marca, nombre,
               slug.empty() ? uniqueSlug(c, {"ct_modelos", "marca_id", marca}, "", nombre, 0, "modelo") : slug, now,
               now});
    return buscar()->integer(0);
}

// The decision in the activity log, and in the contributor's own list.
void anotarRevision(store::Connection& c, RequestContext& ctx, const store::Row& aporte, bool aprobado)
{
    const auto autor = aporte.integer(0);
    activity::record(c, ctx,
                     activity::Event(aprobado ? "technical_contribution_approved" : "technical_contribution_rejected",
                                     aprobado ? "Aporte aprobado" : "Aporte rechazado", activity::kCentroTecnico,
                                     {{"title", aporte.text(7)}})
                         .about(autor)
                         .asAdmin());
    store::bumpDataVersion(c, autor);
}

nlohmann::json aprobar(RequestContext& ctx, const JsonBody& body)
{
    const auto id = targetId(body, "Falta el aporte.");
    const auto motivo = motivoDe(body);
    const auto adminId = ctx.currentUser().id;
    return ctx.db.write([&](store::Connection& c) {
        const auto a = reclamar(c, id, "aprobado", motivo, adminId);
        const auto now = util::nowSeconds();
        if (a.isNull(1))
            refuse("La categoría de este aporte ya no existe. Rechazalo o volvé a crear la categoría.",
                   codes::kAporteSinCatalogo);
        const auto categoria = a.integer(1);
        const std::string marcaSugerida = http::trim(a.text(4));
        const std::string modeloSugerido = http::trim(a.text(5));
        if (a.isNull(2) && marcaSugerida.empty())
            refuse("La marca de este aporte ya no existe. Rechazalo o volvé a crear la marca.",
                   codes::kAporteSinCatalogo);
        const auto marca = a.isNull(2) ? marcaPara(c, marcaSugerida, now) : a.integer(2);
        if (a.isNull(3) && modeloSugerido.empty())
            refuse("El modelo de este aporte ya no existe. Rechazalo o volvé a crear el modelo.",
                   codes::kAporteSinCatalogo);
        const auto modelo = a.isNull(3) ? modeloPara(c, categoria, marca, modeloSugerido, now) : a.integer(3);
        // From here the file is the library's: a trigger on ct_recursos clears its owner, so
        // deleting the contributor's account no longer takes it away (see store/files_schema).
        auto recurso = c.queryOne(
            "INSERT INTO ct_recursos (modelo_id, tipo, titulo, descripcion, archivo_url, "
            "mime_type, tamano_bytes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "RETURNING id",
            {modelo, a.text(6), a.text(7), a.text(8), "/files/" + a.text(9), a.text(10), a.integer(11), now, now});
        c.execute("UPDATE ct_aportes SET marca_id = ?, modelo_id = ?, recurso_id = ? WHERE id = ?",
                  {marca, modelo, recurso->integer(0), id});
        anotarRevision(c, ctx, a, true);
        return nlohmann::json{
            {"id", id},
            {"message", "Aporte aprobado y publicado."},
            {"data", {{"recurso_id", recurso->integer(0)}, {"marca_id", marca}, {"modelo_id", modelo}}}};
    });
}

nlohmann::json rechazar(RequestContext& ctx, const JsonBody& body)
{
    const auto id = targetId(body, "Falta el aporte.");
    const auto motivo = motivoDe(body);
    const auto adminId = ctx.currentUser().id;
    return ctx.db.write([&](store::Connection& c) {
        const auto a = reclamar(c, id, "rechazado", motivo, adminId);
        anotarRevision(c, ctx, a, false);
        return nlohmann::json{{"id", id}, {"message", "Aporte rechazado."}};
    });
}

nlohmann::json eliminarAporte(RequestContext& ctx, const JsonBody& body)
{
    const auto id = targetId(body, "Falta el aporte.");
    ctx.db.write([&](store::Connection& c) {
        auto row = c.queryOne("DELETE FROM ct_aportes WHERE id = ? RETURNING user_id, file_key, estado", {id});
        if (!row)
            throw ApiError::notFound("El aporte no existe.");
        // A published file now belongs to its resource.
        if (row->text(2) != "aprobado"
            && !c.queryOne("SELECT 1 FROM ct_recursos WHERE archivo_url = ?", {"/files/" + row->text(1)}))
            c.execute("DELETE FROM files WHERE file_key = ? AND purpose = 'aporte'", {row->text(1)});
        store::bumpDataVersion(c, row->integer(0));
    });
    return {{"id", id}};
}

} // namespace

void addAportesRoutes(http::Router& router)
{
    const std::string path = "/centro-tecnico/admin/aportes.php";
    router.get(path, Access::Admin, listarAportes);
    router.post(path, Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"approve", aprobar}, {"reject", rechazar}, {"delete", eliminarAporte}});
    });
}

} // namespace admin

void addAdminRoutes(http::Router& router)
{
    admin::addCatalogoRoutes(router);
    admin::addRecursosRoutes(router);
    admin::addAportesRoutes(router);
}

} // namespace obr::api::ct
