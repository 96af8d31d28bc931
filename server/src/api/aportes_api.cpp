/*
 * Lets a signed-in user list, upload files for, and submit contributions to the technical library.
 * The client first posts the file to subirArchivo, which checks the content, stores it under the
 * user with the purpose kPurpose, and returns its public address. crearAporte then takes that
 * address back as archivo_url and turns it into a file key. It accepts the key only if a files row
 * with that key, user and purpose exists, and it copies that row's type and size into the new
 * pending contribution. aportes lists the caller's own contributions, joined with the catalogue
 * names.
 */
#include "api/activity.h"
#include "api/centro_tecnico.h"
#include "api/fields.h"
#include "api/files.h"
#include "http/api_error.h"
#include "util/time.h"

namespace obr::api::ct {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// Tag saved with each upload and required again when a contribution is created, so a file uploaded
// by another user or for another purpose cannot be attached.
constexpr const char* kPurpose = "aporte";

nlohmann::json aportes(RequestContext& ctx)
{
    // Only the caller's rows, newest first. The LEFT JOINs keep a contribution whose category,
    // brand or model id is null, as when a brand was proposed by name only.
    auto rows = ctx.db.read([&](store::Connection& c) {
        return c.query("SELECT a.id, a.tipo, a.titulo, a.descripcion, a.categoria_id, cat.nombre, a.marca_id, "
                       "b.nombre, a.marca_sugerida, a.modelo_id, m.nombre, a.modelo_sugerido, a.file_key, "
                       "a.mime_type, a.tamano_bytes, a.estado, a.motivo_admin, a.created_at FROM ct_aportes a "
                       "LEFT JOIN ct_categorias cat ON cat.id = a.categoria_id "
                       "LEFT JOIN ct_marcas b ON b.id = a.marca_id LEFT JOIN ct_modelos m ON m.id = a.modelo_id "
                       "WHERE a.user_id = ? ORDER BY a.id DESC",
                       {ctx.currentUser().id});
    });
    const std::string base = ctx.publicBaseUrl();
    // A null id column becomes JSON null, not 0. A contribution carrying only marca_sugerida
    // therefore lists marca_id as null.
    const auto optId = [](const store::Row& r, std::size_t i) {
        return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(r.integer(i));
    };
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows)
        data.push_back({{"id", r.integer(0)},
                        {"tipo", r.text(1)},
                        {"titulo", r.text(2)},
                        {"descripcion", r.text(3)},
                        {"categoria_id", optId(r, 4)},
                        {"categoria_nombre", r.text(5)},
                        {"marca_id", optId(r, 6)},
                        {"marca_nombre", r.text(7)},
                        {"marca_sugerida", r.text(8)},
                        {"modelo_id", optId(r, 9)},
                        {"modelo_nombre", r.text(10)},
                        {"modelo_sugerido", r.text(11)},
                        {"archivo_url", fileUrl(base, r.text(12))},
                        {"mime_type", r.text(13)},
                        {"tamano_bytes", r.integer(14)},
                        {"estado", r.text(15)},
                        {"motivo_admin", r.text(16)},
                        {"created_at", util::formatTimestamp(r.integer(17))}});
    return {{"data", data}};
}

// An id the body names: nullopt when null or missing; a value that is no id is refused.
std::optional<std::int64_t> optionalId(const http::JsonBody& body, const std::string& key, const std::string& invalid)
{
    // The id is refused when the key is present but yields no usable value, or the value is zero
    // or negative. For example, 0 or -3 is a 400 with the `invalid` text, and an absent or null
    // key is nullopt.
    const auto id = readRecordId(body, key);
    if (!id.present)
        return std::nullopt;
    if (!id.value || *id.value <= 0)
        throw ApiError::badRequest(invalid);
    return id.value;
}

// The key of a stored file from the address the upload answered, whatever host it names.
std::string fileKeyOf(const std::string& url)
{
    const auto at = url.rfind("/files/");
    return at == std::string::npos ? std::string() : url.substr(at + 7);
}

nlohmann::json crearAporte(RequestContext& ctx)
{
    // Every field is read before any rule is checked, so a malformed id or text is refused before
    // the cross-field rules run.
    const auto body = ctx.body();
    const auto categoria = optionalId(body, "categoria_id", "Seleccioná una categoría.");
    const auto marca = optionalId(body, "marca_id", "La marca elegida no existe.");
    const auto modelo = optionalId(body, "modelo_id", "El modelo elegido no existe.");
    const auto marcaSugerida = readText(body, "marca_sugerida", 120, "El nombre de la marca");
    const auto modeloSugerido = readText(body, "modelo_sugerido", 120, "El nombre del modelo");
    const auto tipo = readText(body, "tipo", 40, "El tipo");
    const auto titulo = readText(body, "titulo", 200, "El título");
    const auto descripcion = readText(body, "descripcion", 2000, "La descripción");
    const auto archivo = readText(body, "archivo_url", 2000, "La dirección del archivo");

    if (titulo.empty())
        throw ApiError::badRequest("Ingresá un título.");
    if (!categoria)
        throw ApiError::badRequest("Seleccioná una categoría.");
    // A brand is either an existing id or a proposed name, and the same holds for the model. When
    // both are given, the id wins and the proposed name is dropped at the insert.
    if (!marca && marcaSugerida.empty())
        throw ApiError::badRequest("Seleccioná una marca o escribí el nombre de la nueva marca.");
    if (!modelo && modeloSugerido.empty())
        throw ApiError::badRequest("Seleccioná un modelo o escribí el nombre del nuevo modelo.");
    // A picked model needs a picked brand. The model check below dereferences *marca, so without
    // this rule an empty optional would be read.
    if (modelo && !marca)
        throw ApiError::badRequest("El modelo elegido no existe.");
    if (!isTipo(tipo))
        throw ApiError::badRequest("El tipo de recurso no es válido.");

    const auto userId = ctx.currentUser().id;
    const auto now = util::nowSeconds();
    // The existence checks, the file lookup, the insert and the activity record all run on the one
    // connection this write call hands over.
    return ctx.db.write([&](store::Connection& c) {
        // Only active categories count. An inactive or unknown id gets the same 400.
        if (!c.queryOne("SELECT 1 FROM ct_categorias WHERE id = ? AND activo = 1", {*categoria}))
            throw ApiError::badRequest("La categoría elegida no existe.");
        if (marca && !c.queryOne("SELECT 1 FROM ct_marcas WHERE id = ? AND activo = 1", {*marca}))
            throw ApiError::badRequest("La marca elegida no existe.");
        // The model must be active and belong to both the chosen brand and the chosen category. A
        // model from another brand is refused even if it exists.
        if (modelo
            && !c.queryOne("SELECT 1 FROM ct_modelos WHERE id = ? AND marca_id = ? AND categoria_id = ? AND activo = 1",
                           {*modelo, *marca, *categoria}))
            throw ApiError::badRequest("El modelo elegido no existe.");
        // Only a file this user uploaded for a contribution: the type and size are
        // the ones we recognised, not what the request claims.
        const std::string key = fileKeyOf(archivo);
        // The key must match the caller and kPurpose. The stored content_type and size go into the
        // row, not anything the request sends.
        auto file
            = c.queryOne("SELECT content_type, size FROM files WHERE file_key = ? AND user_id = ? AND purpose = ?",
                         {key, userId, std::string(kPurpose)});
        if (!file)
            throw ApiError::badRequest("Subí el archivo antes de enviar el aporte.");
        // The contribution starts as 'pendiente', with created_at equal to updated_at. A suggested
        // name is stored only when no id was picked, otherwise as an empty string.
        auto row = c.queryOne("INSERT INTO ct_aportes (user_id, categoria_id, marca_id, modelo_id, marca_sugerida, "
                              "modelo_sugerido, tipo, "
                              "titulo, descripcion, file_key, mime_type, tamano_bytes, estado, created_at, updated_at) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pendiente', ?, ?) RETURNING id",
                              {userId, *categoria, marca ? store::Value(*marca) : store::Value(nullptr),
                               modelo ? store::Value(*modelo) : store::Value(nullptr),
                               marca ? std::string() : marcaSugerida, modelo ? std::string() : modeloSugerido, tipo,
                               titulo, descripcion, key, file->text(0), file->integer(1), now, now});
        const auto id = row->integer(0);
        // Logs the submission with its title under the Centro Técnico area of the activity log.
        activity::record(c, ctx,
                         activity::Event("technical_contribution_submitted", "Aporte enviado al Centro Técnico",
                                         activity::kCentroTecnico, {{"title", titulo}}));
        // The new id appears both at the top level and inside data, alongside the initial state.
        return nlohmann::json{{"id", id}, {"data", {{"id", id}, {"estado", "pendiente"}}}};
    });
}

// Keeps a picked file's own name for the download, without any path.
std::string baseName(const std::string& name)
{
    // Either separator counts, so "C:\docs\ficha.pdf" gives "ficha.pdf". A name ending in a
    // separator leaves nothing, which becomes "archivo". At most the first 200 bytes are kept.
    const auto slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return base.empty() ? "archivo" : base.substr(0, 200);
}

nlohmann::json subirArchivo(RequestContext& ctx)
{
    // The whole body has been read by now: the transport's own limit keeps it near this size.
    const auto file = uploadedFile(ctx.req, {"archivo", kMaxUploadBytes, "Falta el archivo del aporte.",
                                             "El archivo está vacío.", kUploadTooLarge});
    // The type is decided from the bytes and the file name. When sniffDocument recognises nothing,
    // the answer is 415 and nothing is stored.
    const auto type = sniffDocument(file.content, file.filename);
    if (!type)
        throw ApiError(415,
                       "Ese tipo de archivo no se acepta. Subí un PDF, una imagen, un video, un documento de "
                       "Word o Excel o un ZIP.");
    const auto userId = ctx.currentUser().id;
    // Stores the file under the caller and kPurpose, which are exactly the fields crearAporte
    // later requires. The key it returns is what the answer's url embeds.
    const std::string key = ctx.db.write([&](store::Connection& c) {
        return storeFile(c, userId, kPurpose, type->contentType, type->extension, baseName(file.filename),
                         file.content);
    });
    // The url is built from the public address the client reached, and is the value the client
    // must send back as archivo_url.
    return {{"data",
             {{"url", fileUrl(ctx.publicBaseUrl(), key)},
              {"mime_type", type->contentType},
              {"tamano_bytes", static_cast<std::int64_t>(file.content.size())},
              {"nombre", baseName(file.filename)}}}};
}

} // namespace

// All three routes need a signed-in user. GET and POST share one path, for listing and submitting.
void addAportesRoutes(http::Router& router)
{
    router.get("/centro-tecnico/aportes.php", Access::User, aportes);
    router.post("/centro-tecnico/aportes.php", Access::User, crearAporte);
    router.post("/centro-tecnico/aporte_upload.php", Access::User, subirArchivo);
}

} // namespace obr::api::ct
