/*
 * Serves the administrators' pages for the models' resources and error codes, plus an upload
 * endpoint for resource files. A resource may point at a file stored through that upload:
 * archivoDe turns the submitted address into a stored file's path, type and size. soltarArchivo
 * deletes a stored file once no resource or pending contribution refers to it. guardarRecurso and
 * guardarCodigo read every field first, then check the model and insert or update within one
 * ctx.db.write. Listings and deletions come from the two Entity tables.
 */
#include "api/centro_tecnico.h"
#include "api/centro_tecnico_admin.h"
#include "api/centro_tecnico_admin_tabla.h"
#include "api/fields.h"
#include "http/api_error.h"
#include "util/time.h"

#include <cctype>

// Resources and error codes of the models, and the files administrators upload for them.
namespace obr::api::ct::admin {

using http::Access;
using http::ApiError;
using http::JsonBody;
using http::RequestContext;

namespace {

// Purpose recorded for uploads from this page. archivoDe and soltarArchivo accept files of this
// purpose or 'aporte'.
constexpr const char* kPurpose = "recurso";

// A resource's file as it is kept: one of our stored files becomes "/files/<key>" with
// the type and size we recognised at upload; anything else must be a web address.
struct ArchivoRecurso
{
    // Either '/files/<key>' or the address as readAddress returned it.
    std::string stored;
    // Set only for a stored file; otherwise guardarRecurso falls back to the body's mime_type and
    // tamano_bytes.
    std::optional<std::string> mimeType;
    std::optional<std::int64_t> size;
};

ArchivoRecurso archivoDe(store::Connection& c, const JsonBody& body)
{
    // Read first as plain text of up to 2000 characters, so it can be matched against stored
    // files.
    const std::string url = readText(body, "archivo_url", 2000, "La URL del archivo");
    const std::string key = fileKeyOf(url);
    // An empty key means the text did not name a stored file.
    if (!key.empty()) {
        // Files of purpose recurso or aporte both count, so a contribution's upload can be reused
        // by a resource.
        auto file = c.queryOne("SELECT content_type, size FROM files WHERE file_key = ? AND purpose IN (?, ?)",
                               {key, std::string(kPurpose), std::string("aporte")});
        if (file)
            return {"/files/" + key, file->text(0), file->integer(1)};
    }
    // Not a known stored file: the same field is read again as an address, and its type and size
    // stay unset.
    return {readAddress(body, "archivo_url", "La URL del archivo"), std::nullopt, std::nullopt};
}

// Deletes a stored file no resource uses any more, unless a contribution still
// waiting for review points at it.
void soltarArchivo(store::Connection& c, const std::string& stored)
{
    // External links are never deleted here.
    if (!stored.starts_with("/files/"))
        return;
    // Seven is the length of '/files/', so '/files/abc' gives the key 'abc'.
    const std::string key = stored.substr(7);
    // Callers must already have changed or removed their own row, or this query finds it and
    // nothing is deleted. A pending contribution naming the key also keeps the file.
    if (c.queryOne("SELECT 1 FROM ct_recursos WHERE archivo_url = ?", {stored})
        || c.queryOne("SELECT 1 FROM ct_aportes WHERE file_key = ? AND estado = 'pendiente'", {key}))
        return;
    // Limited to the two purposes, so files uploaded for other uses are not removed here.
    c.execute("DELETE FROM files WHERE file_key = ? AND purpose IN (?, ?)",
              {key, std::string(kPurpose), std::string("aporte")});
}

std::int64_t modeloRequerido(store::Connection& c, const JsonBody& body)
{
    // An absent id reads as 0 and is rejected. The existence check runs on the caller's
    // connection, inside its write.
    const auto modelo = readWhole(body, "modelo_id", 0, INT64_MAX, "El modelo").value_or(0);
    if (modelo <= 0)
        throw ApiError::badRequest("Seleccioná un modelo.");
    if (!c.queryOne("SELECT 1 FROM ct_modelos WHERE id = ?", {modelo}))
        throw ApiError::badRequest("El modelo elegido no existe.");
    return modelo;
}

std::string requerido(const JsonBody& body, const std::string& key, std::size_t max, const std::string& label)
{
    // For the label 'El título', an empty field raises 'Completá el título.', with the label's
    // first letter lowered.
    auto text = readText(body, key, max, label);
    if (text.empty()) {
        std::string what = label;
        what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
        throw ApiError::badRequest("Completá " + what + ".");
    }
    return text;
}

// A resource's stored file goes with it unless something else still uses it.
const Entity kRecursos{
    .table = "ct_recursos",
    .columns = {{"id", "r.id", As::Integer},
                {"modelo_id", "r.modelo_id", As::Integer},
                {"modelo_nombre", "m.nombre"},
                {"marca_nombre", "b.nombre"},
                {"categoria_nombre", "c.nombre"},
                {"tipo", "r.tipo"},
                {"titulo", "r.titulo"},
                {"descripcion", "r.descripcion"},
                {"archivo_url", "r.archivo_url", As::Address},
                {"miniatura_url", "r.miniatura_url", As::Address},
                {"contenido", "r.contenido"},
                {"mime_type", "r.mime_type"},
                {"tamano_bytes", "r.tamano_bytes", As::Integer},
                {"version_documento", "r.version_documento"},
                {"idioma", "r.idioma"},
                {"descargable", "r.descargable", As::Flag},
                {"orden", "r.orden", As::Integer},
                {"activo", "r.activo", As::Flag}},
    .from = "FROM ct_recursos r JOIN ct_modelos m ON m.id = r.modelo_id JOIN ct_marcas b ON b.id = m.marca_id "
            "JOIN ct_categorias c ON c.id = m.categoria_id ORDER BY r.id DESC",
    .missing = "Falta el recurso.",
    .notFound = "El recurso no existe.",
    .keptColumn = "archivo_url",
    .release = soltarArchivo,
};

// No references or refusal are set, unlike the guarded catalogue entities. Rows are ordered by
// brand, then model, then the code's own orden.
const Entity kCodigos{
    .table = "ct_codigos_error",
    .columns = {{"id", "e.id", As::Integer},
                {"modelo_id", "e.modelo_id", As::Integer},
                {"modelo_nombre", "m.nombre"},
                {"marca_nombre", "b.nombre"},
                {"codigo", "e.codigo"},
                {"titulo", "e.titulo"},
                {"descripcion", "e.descripcion"},
                {"causas", "e.causas"},
                {"solucion", "e.solucion"},
                {"comprobaciones", "e.comprobaciones"},
                {"advertencias", "e.advertencias"},
                {"orden", "e.orden", As::Integer},
                {"activo", "e.activo", As::Flag}},
    .from = "FROM ct_codigos_error e JOIN ct_modelos m ON m.id = e.modelo_id JOIN ct_marcas b ON b.id = m.marca_id "
            "ORDER BY b.nombre, m.nombre, e.orden, e.codigo, e.id",
    .missing = "Falta el código de error.",
    .notFound = "El código de error no existe.",
};

// ---- recursos ----

nlohmann::json guardarRecurso(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    // An empty tipo defaults to manual, and the result must pass isTipo.
    std::string tipo = readText(body, "tipo", 40, "El tipo");
    if (tipo.empty())
        tipo = "manual";
    if (!isTipo(tipo))
        throw ApiError::badRequest("El tipo de recurso no es válido.");
    const auto titulo = requerido(body, "titulo", 200, "El título");
    const auto descripcion = readText(body, "descripcion", 2000, "La descripción");
    const auto miniatura = readAddress(body, "miniatura_url", "La URL de miniatura");
    const auto contenido = readText(body, "contenido", 20000, "El contenido");
    const auto mime = readText(body, "mime_type", 120, "El tipo MIME");
    // An absent size reads as 0; it is used only when the file is not a stored one.
    const auto tamano = readWhole(body, "tamano_bytes", 0, INT64_MAX, "El tamaño en bytes").value_or(0);
    const auto version = readText(body, "version_documento", 60, "La versión del documento");
    const auto idioma = readText(body, "idioma", 60, "El idioma");
    const auto orden = readOrden(body);
    const bool descargable = readFlag(body, "descargable", true, "Descargable");
    const bool activo = readFlag(body, "activo", true, "El estado");
    // The model check, the file lookup and the insert or update all share one write.
    return ctx.db.write([&](store::Connection& c) {
        const auto modelo = modeloRequerido(c, body);
        const auto archivo = archivoDe(c, body);
        const auto now = util::nowSeconds();
        // A stored file's type and size take priority over what the body sent. The columns follow
        // the UPDATE's SET order and end with updated_at.
        store::Params values{modelo,
                             tipo,
                             titulo,
                             descripcion,
                             archivo.stored,
                             miniatura,
                             contenido,
                             archivo.mimeType.value_or(mime),
                             archivo.size.value_or(tamano),
                             version,
                             idioma,
                             std::int64_t(descargable),
                             orden,
                             std::int64_t(activo),
                             now};
        if (id == 0) {
            // The second now fills created_at, which the INSERT lists after updated_at.
            values.emplace_back(now);
            auto row = c.queryOne("INSERT INTO ct_recursos (modelo_id, tipo, titulo, descripcion, archivo_url, "
                                  "miniatura_url, contenido, mime_type, tamano_bytes, version_documento, idioma, "
                                  "descargable, orden, activo, updated_at, created_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                                  values);
            return nlohmann::json{{"id", row->integer(0)}};
        }
        // The previous file is read before it is overwritten. A missing row is a 404 here, so the
        // UPDATE needs no changed-row check.
        auto before = c.queryOne("SELECT archivo_url FROM ct_recursos WHERE id = ?", {id});
        if (!before)
            throw ApiError::notFound("El recurso no existe.");
        values.emplace_back(id);
        c.execute("UPDATE ct_recursos SET modelo_id = ?, tipo = ?, titulo = ?, descripcion = ?, archivo_url = ?, "
                  "miniatura_url = ?, contenido = ?, mime_type = ?, tamano_bytes = ?, version_documento = ?, "
                  "idioma = ?, descargable = ?, orden = ?, activo = ?, updated_at = ? WHERE id = ?",
                  values);
        // A replaced file of ours would stay stored for nothing.
        if (before->text(0) != archivo.stored)
            soltarArchivo(c, before->text(0));
        return nlohmann::json{{"id", id}};
    });
}

// ---- códigos de error ----

nlohmann::json guardarCodigo(RequestContext& ctx, const JsonBody& body)
{
    const auto id = saveId(body);
    const auto codigo = requerido(body, "codigo", 40, "El código");
    const auto titulo = requerido(body, "titulo", 200, "El título");
    const auto descripcion = readText(body, "descripcion", 4000, "La descripción");
    const auto causas = readText(body, "causas", 4000, "Las causas");
    const auto solucion = readText(body, "solucion", 4000, "La solución");
    const auto comprobaciones = readText(body, "comprobaciones", 4000, "Las comprobaciones");
    const auto advertencias = readText(body, "advertencias", 4000, "Las advertencias");
    const auto orden = readOrden(body);
    const bool activo = readFlag(body, "activo", true, "El estado");
    // Built once, so the explicit duplicate check and uniqueOr409 report the same text.
    const std::string repetido = "Ese modelo ya tiene el código \"" + codigo + "\".";
    return uniqueOr409(
        [&] {
            return ctx.db.write([&](store::Connection& c) {
                const auto modelo = modeloRequerido(c, body);
                // Excluding the row's own id lets an update keep its code. Only the same model is
                // searched, so another model may reuse the code.
                if (c.queryOne("SELECT 1 FROM ct_codigos_error WHERE modelo_id = ? AND codigo = ? AND id <> ?",
                               {modelo, codigo, id}))
                    refuse(repetido, codes::kCodigoRepetido);
                const auto now = util::nowSeconds();
                store::Params values{modelo,         codigo,       titulo, descripcion,          causas, solucion,
                                     comprobaciones, advertencias, orden,  std::int64_t(activo), now};
                if (id == 0) {
                    values.emplace_back(now);
                    auto row = c.queryOne("INSERT INTO ct_codigos_error (modelo_id, codigo, titulo, descripcion, "
                                          "causas, solucion, comprobaciones, advertencias, orden, activo, updated_at, "
                                          "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                                          values);
                    return nlohmann::json{{"id", row->integer(0)}};
                }
                values.emplace_back(id);
                // Zero changed rows means the id is gone, reported as a 404.
                if (c.execute("UPDATE ct_codigos_error SET modelo_id = ?, codigo = ?, titulo = ?, descripcion = ?, "
                              "causas = ?, solucion = ?, comprobaciones = ?, advertencias = ?, orden = ?, activo = ?, "
                              "updated_at = ? WHERE id = ?",
                              values)
                    == 0)
                    throw ApiError::notFound("El código de error no existe.");
                return nlohmann::json{{"id", id}};
            });
        },
        repetido);
}

} // namespace

void addRecursosRoutes(http::Router& router)
{
    const std::string base = "/centro-tecnico/admin/";
    // Resources are listed newest first, by descending id.
    router.get(base + "recursos.php", Access::Admin, listing(kRecursos));
    router.post(base + "recursos.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarRecurso}, {"delete", deletion(kRecursos)}});
    });
    router.get(base + "codigos_error.php", Access::Admin, listing(kCodigos));
    router.post(base + "codigos_error.php", Access::Admin, [](RequestContext& ctx) {
        return dispatch(ctx, {{"save", guardarCodigo}, {"delete", deletion(kCodigos)}});
    });
    // Uploads are stored with purpose recurso, the purpose archivoDe looks for when a resource is
    // saved.
    router.post(base + "recurso_upload.php", Access::Admin,
                [](RequestContext& ctx) { return storeUpload(ctx, kPurpose, "Falta el archivo del recurso."); });
    // Gives the upload path its own body size limit, kLibraryUpload.
    limitUploadBody(router, base + "recurso_upload.php", kLibraryUpload);
}

} // namespace obr::api::ct::admin
