/*
 * Reads request fields shared by several endpoints: record ids from a JSON body or the query
 * string, and trimmed, length-limited text fields. It also deletes a row owned by the signed-in
 * user. Ids given as text go through idFromText, which tells "no id" apart from "an id that names
 * no record". Every refusal is an ApiError with a Spanish message naming the field.
 */
#include "api/fields.h"

#include "http/api_error.h"
#include "http/router.h"
#include "store/database.h"

namespace obr::api {

namespace {

// An empty or all-blank string is not present, and " 42 " gives 42. "12abc" parses only 2
// characters, so it is present with no value. An out-of-range number makes stoll throw, and the
// catch gives that same present-but-empty result.
RecordId idFromText(const std::string& raw)
{
    RecordId id;
    const std::string text = http::trim(raw);
    if (text.empty())
        return id;
    id.present = true;
    try {
        std::size_t used = 0;
        const auto v = std::stoll(text, &used);
        if (used == text.size())
            id.value = v;
    } catch (...) {
    }
    return id;
}

} // namespace

RecordId readRecordId(const http::JsonBody& body, const std::string& key)
{
    RecordId id;
    const auto& json = body.raw();
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return id;
    // A JSON integer is taken as it is. A fractional number or a boolean is neither an integer nor
    // a string, so it gets a 400.
    if (it->is_number_integer()) {
        id.present = true;
        id.value = it->get<std::int64_t>();
        return id;
    }
    if (!it->is_string())
        throw http::ApiError::badRequest("El campo \"" + key + "\" debe ser un texto.");
    return idFromText(it->get<std::string>());
}

RecordId readQueryId(const http::RequestContext& ctx, const std::string& key)
{
    return idFromText(ctx.query(key));
}

std::optional<std::string> readOptText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                                       const std::string& label)
{
    return readOptText(body.raw(), key, maxChars, label);
}

std::optional<std::string> readOptText(const nlohmann::json& json, const std::string& key, std::size_t maxChars,
                                       const std::string& label)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw http::ApiError::badRequest("El campo \"" + key + "\" debe ser un texto.");
    std::string text = http::trim(it->get<std::string>());
    // Length is counted in UTF-8 characters after trimming, so "ñ" counts once and surrounding
    // spaces never count.
    if (http::utf8Length(text) > maxChars)
        throw http::ApiError::badRequest(label + " es demasiado largo (máximo " + std::to_string(maxChars)
                                         + " caracteres).");
    return text;
}

std::string readText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                     const std::string& label)
{
    return readOptText(body, key, maxChars, label).value_or(std::string());
}

void deleteOwned(http::RequestContext& ctx, const char* table, const std::string& missingId,
                 const std::string& notFound)
{
    const auto id = readRecordId(ctx.body());
    // A body with no id at all is a 400. An id that is not a whole number is a 404, the same
    // answer as an unknown id.
    if (!id.present)
        throw http::ApiError::badRequest(missingId);
    if (!id.value)
        throw http::ApiError::notFound(notFound);
    const auto changed = ctx.db.write([&](store::Connection& c) {
        return c.execute(std::string("DELETE FROM ") + table + " WHERE id = ? AND user_id = ?",
                         {*id.value, ctx.currentUser().id});
    });
    // The user_id condition means another account's id deletes nothing, so it is reported as not
    // found.
    if (changed == 0)
        throw http::ApiError::notFound(notFound);
}

} // namespace obr::api
