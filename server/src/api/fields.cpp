#include "api/fields.h"

#include "http/api_error.h"

namespace obr::api {

RecordId readRecordId(const http::JsonBody& body, const std::string& key)
{
    RecordId id;
    const auto& json = body.raw();
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return id;
    if (it->is_number_integer()) {
        id.present = true;
        id.value = it->get<std::int64_t>();
        return id;
    }
    if (!it->is_string())
        throw http::ApiError::badRequest("El campo \"" + key + "\" debe ser un texto.");
    const std::string text = http::trim(it->get<std::string>());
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

std::optional<std::string> readOptText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                                       const std::string& label)
{
    auto value = body.optText(key);
    if (!value)
        return std::nullopt;
    std::string text = http::trim(*value);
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

} // namespace obr::api
