/*
 * Provides the body readers and helpers shared by the library administration endpoints. Flags and
 * whole numbers are accepted either as JSON values or as their text, addresses must be blank or
 * http(s), and save and delete requests follow different id rules. Slugs are made unique per table
 * or per brand, refusals carry a rule code, and a POST is routed to a handler by its trimmed
 * action name.
 */
#include "api/centro_tecnico_admin.h"

#include "api/centro_tecnico.h"
#include "api/fields.h"
#include "http/api_error.h"

#include <cctype>
#include <charconv>

namespace obr::api::ct::admin {

using http::ApiError;

// Text is trimmed and lower-cased before matching. For example, " TRUE " gives true, 5 gives true
// (any non-zero integer), and 1.5, "yes" or an array is a 400.
bool readFlag(const http::JsonBody& body, const std::string& key, bool fallback, const std::string& label)
{
    const auto& json = body.raw();
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fallback;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number_integer())
        return it->get<std::int64_t>() != 0;
    if (it->is_string()) {
        std::string text = http::trim(it->get<std::string>());
        for (auto& ch : text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (text == "1" || text == "true")
            return true;
        if (text == "0" || text == "false" || text.empty())
            return false;
    }
    throw ApiError::badRequest(label + " debe ser verdadero o falso.");
}

// Text must parse completely with from_chars. "42" passes; "42a" fails the end check, and "1.5" or
// a value too large for int64 fails too. A JSON float such as 3.0 is not an integer and is
// refused.
std::optional<std::int64_t> readWhole(const http::JsonBody& body, const std::string& key, std::int64_t min,
                                      std::int64_t max, const std::string& label)
{
    const auto& json = body.raw();
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    std::optional<std::int64_t> value;
    if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    } else if (it->is_string()) {
        const std::string text = http::trim(it->get<std::string>());
        if (text.empty())
            return std::nullopt;
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size())
            value = v;
    }
    if (!value)
        throw ApiError::badRequest(label + " debe ser un número entero.");
    // The range is inclusive. With min 0 and max 999999, -1 and 1000000 are refused and both
    // limits pass.
    if (*value < min || *value > max)
        throw ApiError::badRequest(label + " debe estar entre " + std::to_string(min) + " y " + std::to_string(max)
                                   + ".");
    return value;
}

// A missing or blank orden becomes 0. A value outside 0 to 999999 is a 400.
std::int64_t readOrden(const http::JsonBody& body)
{
    return readWhole(body, "orden", 0, 999999, "El orden").value_or(0);
}

std::string readAddress(const http::JsonBody& body, const std::string& key, const std::string& label)
{
    const std::string text = readText(body, key, 2000, label);
    if (text.empty() || text.starts_with("https://") || text.starts_with("http://"))
        return text;
    throw ApiError::badRequest(label + " debe empezar con http:// o https://.");
}

// Unlike targetId, 0 is accepted here and means create, while a negative id or an unusable value
// is a 400.
std::int64_t saveId(const http::JsonBody& body)
{
    const auto id = readRecordId(body);
    if (!id.present)
        return 0;
    if (!id.value || *id.value < 0)
        throw ApiError::badRequest("El identificador no es válido.");
    return *id.value;
}

std::int64_t targetId(const http::JsonBody& body, const std::string& missing)
{
    const auto id = readRecordId(body);
    // A missing id, an unusable value, 0 or a negative id all give the caller's `missing` message.
    if (!id.present || !id.value || *id.value <= 0)
        throw ApiError::badRequest(missing);
    return *id.value;
}

std::string uniqueSlug(store::Connection& c, const SlugScope& scope, const std::string& wanted,
                       const std::string& nombre, std::int64_t ownId, const std::string& fallback)
{
    // The "id <> ?" clause excludes the row being saved, so re-saving a row with its own slug is
    // not a clash. For models, the extra clause limits the check to the same brand.
    std::string sql = std::string("SELECT 1 FROM ") + scope.table + " WHERE slug = ? AND id <> ?";
    if (scope.scopeColumn)
        sql += std::string(" AND ") + scope.scopeColumn + " = ?";
    const auto taken = [&](const std::string& slug) {
        store::Params params{slug, ownId};
        if (scope.scopeColumn)
            params.emplace_back(scope.scopeValue);
        return c.queryOne(sql, params).has_value();
    };
    // An explicit slug is normalised first, so "Calderas a gas" is checked as "calderas-a-gas". If
    // it is taken, the save is refused rather than renamed.
    const std::string explicitSlug = slugify(wanted);
    if (!explicitSlug.empty()) {
        if (taken(explicitSlug))
            refuse("El slug \"" + explicitSlug + "\" ya está en uso. Elegí otro o dejalo vacío.", codes::kSlugOcupado);
        return explicitSlug;
    }
    // A name whose slug comes out empty uses the caller's fallback as the base instead.
    std::string base = slugify(nombre);
    if (base.empty())
        base = fallback;
    std::string slug = base;
    // Numbering starts at 2. If "bosch" and "bosch-2" are both taken, the result is "bosch-3".
    for (int n = 2; taken(slug); ++n)
        slug = base + "-" + std::to_string(n);
    return slug;
}

void refuse(const std::string& message, const char* code, int status)
{
    throw ApiError(status, message, code);
}

nlohmann::json dispatch(http::RequestContext& ctx, const std::map<std::string, ActionHandler>& actions)
{
    const auto body = ctx.body();
    // The action is trimmed and matched exactly, so "Approve" does not find "approve".
    const std::string action = http::trim(body.text("action"));
    auto it = actions.find(action);
    if (it == actions.end())
        throw ApiError::badRequest("La acción \"" + action + "\" no es válida.");
    // The handler gets the body already parsed here, so it is not read twice.
    return it->second(ctx, body);
}

} // namespace obr::api::ct::admin
