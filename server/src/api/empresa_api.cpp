/*
 * Serves the signed-in user's business profile, which is one row in empresas per user. get reads
 * it, and save and uploadLogo write it. The ten text columns are listed once in kFields, and that
 * list drives the SELECT column list, request validation and the UPDATE. The monthly adjustment is
 * a separate integer column, read right after them. Both writers go through upsert, which makes
 * sure the row exists before updating only the columns given. After a save the profile is read
 * back with get, so the answer shows what is stored.
 */
#include "api/fields.h"
#include "api/files.h"
#include "api/money.h"
#include "api/routes.h"
#include "http/api_error.h"
#include "util/time.h"

#include <cmath>

namespace obr::api {

using http::Access;
using http::ApiError;
using http::RequestContext;

namespace {

// Limits for logo uploads: form field "logo", at most 5 MiB (5 << 20 = 5,242,880 bytes). The same
// struct feeds uploadedFile's checks and the router body cap set in addEmpresaRoutes.
constexpr UploadLimits kLogoUpload{"logo", 5u << 20, "Falta el archivo del logo.", "El archivo del logo está vacío.",
                                   "El logo no puede superar los 5 MB."};

// The order of this array matters. get reads result column i as kFields[i], so this array and the
// SELECT list built by columns() must stay in step.
constexpr TextField kFields[] = {
    {"nombre_comercial", 120, "El nombre comercial"},
    {"responsable", 120, "El responsable"},
    {"telefono", 60, "El teléfono"},
    {"whatsapp", 60, "El WhatsApp"},
    {"email", 254, "El email"},
    {"direccion", 250, "La dirección"},
    {"matricula", 80, "La matrícula"},
    {"web", 250, "El sitio web"},
    {"instagram", 120, "El Instagram"},
    {"logo_url", 2000, "La dirección del logo"},
};
constexpr std::size_t kFieldCount = std::size(kFields);

// Builds a comma-separated key list such as "nombre_comercial, responsable, ...". There is no
// leading separator because the first key is appended to an empty string.
std::string columns()
{
    std::string s;
    for (const auto& f : kFields)
        s += (s.empty() ? "" : ", ") + std::string(f.key);
    return s;
}

nlohmann::json get(RequestContext& ctx)
{
    auto row = ctx.db.read([&](store::Connection& c) {
        return c.queryOne("SELECT " + columns() + ", ajuste_mensual_centesimos FROM empresas WHERE user_id = ?",
                          {ctx.currentUser().id});
    });
    nlohmann::json empresa = nlohmann::json::object();
    for (std::size_t i = 0; i < kFieldCount; ++i)
        empresa[kFields[i].key] = row ? row->text(i) : std::string();
    // Index kFieldCount is the adjustment column, appended after the kFields columns. A missing
    // row or a NULL value gives JSON null.
    empresa["ajuste_mensual"] = row && !row->isNull(kFieldCount) ? centsToJson(row->integer(kFieldCount)) : nullptr;
    return {{"empresa", empresa}};
}

// The monthly inflation figure, a percentage with up to two decimals, in hundredths.
// Missing keeps the stored one; null clears it (no adjustment).
struct AjusteMensual
{
    bool sent = false;
    std::optional<std::int64_t> centesimos;
};

// Converts ajuste_mensual to hundredths of a percent. For example, 3.456 becomes 345.6, which
// llround turns into 346, and 12.5 becomes 1250. Strings, booleans, non-finite values and anything
// outside 0..100 give a 400.
AjusteMensual readAjusteMensual(const http::JsonBody& body)
{
    AjusteMensual out;
    const auto& json = body.raw();
    auto it = json.find("ajuste_mensual");
    if (it == json.end())
        return out;
    out.sent = true;
    if (it->is_null())
        return out;
    if (!it->is_number())
        throw ApiError::badRequest("El ajuste mensual debe ser un número.");
    const double percent = it->get<double>();
    if (!std::isfinite(percent) || percent < 0 || percent > 100)
        throw ApiError::badRequest("El ajuste mensual debe estar entre 0 y 100 %.");
    out.centesimos = static_cast<std::int64_t>(std::llround(percent * 100.0));
    return out;
}

// Writes the given fields of the user's profile, creating it when missing; fields
// not given keep their value.
void upsert(store::Connection& c, std::int64_t userId, const std::vector<std::pair<std::string, std::string>>& values)
{
    const auto now = util::nowSeconds();
    // Creates an empty row on the first write and leaves an existing row as it is, so the UPDATE
    // below always finds the user's row.
    c.execute("INSERT INTO empresas (user_id, updated_at) VALUES (?, ?) ON CONFLICT (user_id) DO NOTHING",
              {userId, now});
    // updated_at is set even when values is empty, so a save with no fields still touches the row.
    std::string sql = "UPDATE empresas SET updated_at = ?";
    store::Params params{now};
    for (const auto& [key, value] : values) {
        sql += ", " + key + " = ?"; // keys come from kFields, never from the request
        params.emplace_back(value);
    }
    sql += " WHERE user_id = ?";
    params.emplace_back(userId);
    c.execute(sql, params);
}

nlohmann::json save(RequestContext& ctx)
{
    const auto body = ctx.body();
    std::vector<std::pair<std::string, std::string>> values;
    // Every field is validated before the write begins, so one bad field throws a 400 and nothing
    // is stored. Fields that are absent or null are left out and keep their stored value.
    for (const auto& f : kFields) {
        auto v = readOptText(body, f.key, f.max, f.label);
        if (v)
            values.emplace_back(f.key, *v);
    }
    const auto ajuste = readAjusteMensual(body);
    ctx.db.write([&](store::Connection& c) {
        upsert(c, ctx.currentUser().id, values);
        // This column is handled apart from upsert because its value is an integer or NULL, not
        // text. If the field was not sent, the column is left untouched.
        if (ajuste.sent)
            c.execute("UPDATE empresas SET ajuste_mensual_centesimos = ? WHERE user_id = ?",
                      {ajuste.centesimos ? store::Value(*ajuste.centesimos) : store::Value(nullptr),
                       ctx.currentUser().id});
    });
    return get(ctx);
}

nlohmann::json uploadLogo(RequestContext& ctx)
{
    const auto file = uploadedFile(ctx.req, kLogoUpload);
    const auto type = sniffImage(file.content);
    if (!type)
        throw ApiError::badRequest("El logo debe ser una imagen PNG, JPEG o WebP.");

    const auto userId = ctx.currentUser().id;
    const std::string base = ctx.publicBaseUrl();
    // Both steps run inside one write, in this order: replaceFile drops the user's previous logo
    // rows and stores the new file, then the profile's logo_url is set to the new address.
    const std::string url = ctx.db.write([&](store::Connection& c) {
        const auto address = replaceFile(c, userId, "logo", *type, "logo", file.content, base);
        upsert(c, userId, {{"logo_url", address}});
        return address;
    });
    return {{"logo_url", url}};
}

} // namespace

void addEmpresaRoutes(http::Router& router)
{
    router.get("/empresa/get.php", Access::User, get);
    router.post("/empresa/save.php", Access::User, save);
    router.post("/empresa/upload_logo.php", Access::User, uploadLogo);
    // Caps the request body at the upload limit plus a multipart allowance, so the router refuses
    // an oversized upload as a whole.
    limitUploadBody(router, "/empresa/upload_logo.php", kLogoUpload);
}

} // namespace obr::api
