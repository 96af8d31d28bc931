/*
 * Runs the administrators' review of contributions: a full listing, plus a POST whose action
 * approves, rejects or deletes one. Approving and rejecting both start with reclamar, which
 * changes the row only while it is still pending. Approval then resolves the brand and model,
 * creating them from the suggested names when needed. It publishes a resource pointing at the
 * uploaded file and writes the resolved ids back onto the contribution. Both decisions log the
 * event and bump the contributor's data version. Deleting removes the row, and its file unless a
 * resource uses it.
 */
#include "api/activity.h"
#include "api/centro_tecnico.h"
#include "api/centro_tecnico_admin.h"
#include "api/centro_tecnico_admin_tabla.h"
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

// Contributions are decided, never deleted: only the list is described.
const Entity kAportes{
    .table = "ct_aportes",
    .columns = {{"id", "a.id", As::Integer},
                {"tipo", "a.tipo"},
                {"titulo", "a.titulo"},
                {"descripcion", "a.descripcion"},
                {"categoria_id", "a.categoria_id", As::OptionalInteger},
                {"categoria_nombre", "cat.nombre"},
                {"marca_id", "a.marca_id", As::OptionalInteger},
                {"marca_nombre", "b.nombre"},
                {"marca_sugerida", "a.marca_sugerida"},
                {"modelo_id", "a.modelo_id", As::OptionalInteger},
                {"modelo_nombre", "m.nombre"},
                {"modelo_sugerido", "a.modelo_sugerido"},
                {"archivo_url", "a.file_key", As::FileKey},
                {"mime_type", "a.mime_type"},
                {"tamano_bytes", "a.tamano_bytes", As::Integer},
                {"estado", "a.estado"},
                {"motivo_admin", "a.motivo_admin"},
                {"created_at", "a.created_at", As::Time},
                {"usuario_nombre", "u.name"},
                {"usuario_email", "u.email"},
                {"recurso_id", "a.recurso_id", As::OptionalInteger},
                {"revisado_at", "a.revisado_at", As::OptionalTime}},
    .from
    = "FROM ct_aportes a JOIN users u ON u.id = a.user_id LEFT JOIN ct_categorias cat ON cat.id = a.categoria_id "
      "LEFT JOIN ct_marcas b ON b.id = a.marca_id LEFT JOIN ct_modelos m ON m.id = a.modelo_id ORDER BY a.id DESC",
};

// The optional admin comment, saved as motivo_admin for both approvals and rejections.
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
    // The conditional UPDATE is the claim. RETURNING columns 0 to 11 are user_id, categoria_id,
    // marca_id, modelo_id, the two suggested names, tipo, titulo, descripcion, file_key, mime_type
    // and tamano_bytes, and later code reads them by these positions.
    auto row = c.queryOne("UPDATE ct_aportes SET estado = ?, motivo_admin = ?, revisado_por = ?, revisado_at = ?, "
                          "updated_at = ? WHERE id = ? AND estado = 'pendiente' "
                          "RETURNING user_id, categoria_id, marca_id, modelo_id, marca_sugerida, modelo_sugerido, "
                          "tipo, titulo, descripcion, file_key, mime_type, tamano_bytes",
                          {estado, motivo, adminId, now, now, id});
    if (row)
        return *row;
    // Nothing was updated, so the row is either missing (404) or already decided (409 with
    // kAporteResuelto).
    auto actual = c.queryOne("SELECT estado FROM ct_aportes WHERE id = ?", {id});
    if (!actual)
        throw ApiError::notFound("El aporte no existe.");
    // Any state other than "aprobado" is reported as rejected.
    const std::string ya = actual->text(0) == "aprobado" ? "aprobado" : "rechazado";
    refuse("Este aporte ya fue " + ya + " por otro administrador. Actualizá la lista.", codes::kAporteResuelto);
}

// The brand a contribution proposed, found by name or slug when it exists already.
std::int64_t marcaPara(store::Connection& c, const std::string& nombre, std::int64_t now)
{
    // Matches an existing brand by slug or by name ignoring case, taking the lowest id. For
    // example, "BOSCH" finds a brand named "Bosch".
    const std::string slug = slugify(nombre);
    const auto buscar = [&] {
        return c.queryOne("SELECT id FROM ct_marcas WHERE slug = ? OR lower(nombre) = lower(?) ORDER BY id LIMIT 1",
                          {slug, nombre});
    };
    if (auto found = buscar())
        return found->integer(0);
    // When a concurrent insert already took the slug, nothing is inserted and the second lookup
    // finds that row. A name with an empty slug gets a numbered slug from the fallback "marca".
    c.execute("INSERT INTO ct_marcas (nombre, slug, created_at, updated_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (slug) DO NOTHING",
              {nombre, slug.empty() ? uniqueSlug(c, {"ct_marcas"}, "", nombre, 0, "marca") : slug, now, now});
    // The lookup runs again whether this insert won or another did, so the id always comes from
    // the table.
    return buscar()->integer(0);
}

std::int64_t modeloPara(store::Connection& c, std::int64_t categoria, std::int64_t marca, const std::string& nombre,
                        std::int64_t now)
{
    const std::string slug = slugify(nombre);
    // Same as marcaPara, but the match and the slug are scoped to the resolved brand. A newly
    // created model takes the contribution's category.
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
    // Column 0 is the contributor, who is named as the subject of the admin event. Column 7 is the
    // title.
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
        // A null category id can't be published, so the admin is told to reject the contribution
        // or restore the category.
        if (a.isNull(1))
            refuse("La categoría de este aporte ya no existe. Rechazalo o volvé a crear la categoría.",
                   codes::kAporteSinCatalogo);
        const auto categoria = a.integer(1);
        const std::string marcaSugerida = http::trim(a.text(4));
        const std::string modeloSugerido = http::trim(a.text(5));
        // A missing brand id is acceptable only when a name was proposed. Otherwise the approval
        // is refused with kAporteSinCatalogo.
        if (a.isNull(2) && marcaSugerida.empty())
            refuse("La marca de este aporte ya no existe. Rechazalo o volvé a crear la marca.",
                   codes::kAporteSinCatalogo);
        // The model is resolved under this brand id, whether the brand was stored or just found or
        // created.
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
        // Points the contribution at the brand, model and resource actually used, replacing nulls
        // left by proposed names.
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
        // RETURNING supplies the contributor, the file key and the state at deletion, all needed
        // below.
        auto row = c.queryOne("DELETE FROM ct_aportes WHERE id = ? RETURNING user_id, file_key, estado", {id});
        if (!row)
            throw ApiError::notFound("El aporte no existe.");
        // A published file now belongs to its resource.
        if (row->text(2) != "aprobado"
            && !c.queryOne("SELECT 1 FROM ct_recursos WHERE archivo_url = ?", {"/files/" + row->text(1)}))
            c.execute("DELETE FROM files WHERE file_key = ? AND purpose = 'aporte'", {row->text(1)});
        // The contributor's data version is bumped so their own list reflects the deletion.
        store::bumpDataVersion(c, row->integer(0));
    });
    return {{"id", id}};
}

} // namespace

void addAportesRoutes(http::Router& router)
{
    const std::string path = "/centro-tecnico/admin/aportes.php";
    // GET returns every contribution from every user, with submitter name and email, newest first.
    router.get(path, Access::Admin, listing(kAportes));
    router.post(path, Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"approve", aprobar}, {"reject", rechazar}, {"delete", eliminarAporte}});
    });
}

} // namespace admin

// Registers the catalogue, resource and contribution administration routes together.
void addAdminRoutes(http::Router& router)
{
    admin::addCatalogoRoutes(router);
    admin::addRecursosRoutes(router);
    admin::addAportesRoutes(router);
}

} // namespace obr::api::ct
