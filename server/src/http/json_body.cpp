/*
 * Turns a request body into a JSON object and reads its fields by type, raising ApiError 413 for
 * oversize input and 400 for bad syntax, a non-object, or a wrongly typed field; trim and
 * utf8Length are text helpers alongside it.
 */
#include "http/json_body.h"

#include "http/api_error.h"

namespace obr::http {

JsonBody JsonBody::parse(const Request& req, std::size_t maxBytes)
{
    if (req.body.size() > maxBytes)
        throw ApiError(413, messages::kTooLarge);
    // With exceptions off, a syntax error gives a discarded value instead of throwing, which the
    // next check turns into a 400.
    auto json = nlohmann::json::parse(req.body, nullptr, false);
    if (json.is_discarded())
        throw ApiError::badRequest(messages::kBadJson);
    if (!json.is_object())
        throw ApiError::badRequest(messages::kNotObject);
    return JsonBody(std::move(json));
}

bool JsonBody::has(const std::string& key) const
{
    auto it = m_json.find(key);
    // A key that is present but null counts as absent, the same rule optText and optInteger use.
    return it != m_json.end() && !it->is_null();
}

std::string JsonBody::text(const std::string& key) const
{
    return optText(key).value_or(std::string());
}

std::optional<std::string> JsonBody::optText(const std::string& key) const
{
    auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw ApiError::badRequest("El campo \"" + key + "\" debe ser un texto.");
    return it->get<std::string>();
}

std::optional<std::int64_t> JsonBody::optInteger(const std::string& key) const
{
    auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null())
        return std::nullopt;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    // Numeric strings are accepted too: "42" gives 42, while "42x" or "4.2" stop early so used is
    // less than the size, and out-of-range text makes stoll throw; both fall through to the 400
    // below.
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        try {
            std::size_t used = 0;
            const auto v = std::stoll(s, &used);
            if (used == s.size())
                return v;
        } catch (...) {
        }
    }
    throw ApiError::badRequest("El campo \"" + key + "\" debe ser un número entero.");
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::size_t utf8Length(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace obr::http
