#pragma once

#include "http/message.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace obr::http {

// The JSON object of a request body, with typed field access that refuses
// wrongly typed values with a Spanish 400.
class JsonBody
{
public:
    static JsonBody parse(const Request& req, std::size_t maxBytes);

    bool has(const std::string& key) const;
    // Missing or null gives "" (or nullopt for the opt* forms); any other non-text is a 400.
    std::string text(const std::string& key) const;
    std::optional<std::string> optText(const std::string& key) const;
    std::optional<std::int64_t> optInteger(const std::string& key) const;
    const nlohmann::json& raw() const { return m_json; }

private:
    explicit JsonBody(nlohmann::json json)
        : m_json(std::move(json))
    {
    }
    nlohmann::json m_json;
};

std::string trim(const std::string& s);
std::size_t utf8Length(const std::string& s);

} // namespace obr::http
