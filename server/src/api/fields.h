#pragma once

#include "http/json_body.h"

#include <cstdint>
#include <optional>
#include <string>

namespace obr::http {
class RequestContext;
}

namespace obr::api {

// A text field a record accepts: its JSON key, its longest length in characters
// and how a refusal names it ("El nombre").
struct TextField
{
    const char* key;
    std::size_t max;
    const char* label;
};

// The record id a save or delete names. Missing, null or "" means none (a new
// record); an id that is not a whole number names no record (nullopt + invalid).
struct RecordId
{
    bool present = false;
    std::optional<std::int64_t> value;
};
RecordId readRecordId(const http::JsonBody& body, const std::string& key = "id");
// The same for an id in the query string.
RecordId readQueryId(const http::RequestContext& ctx, const std::string& key);

// A text field, trimmed; longer than maxChars characters is a 400 naming `label`.
std::string readText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                     const std::string& label);
std::optional<std::string> readOptText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                                       const std::string& label);
// The same for one object inside a body (a line of a batch).
std::optional<std::string> readOptText(const nlohmann::json& object, const std::string& key, std::size_t maxChars,
                                       const std::string& label);

// Deletes the signed-in user's row of `table` named by the body's `id`; another
// user's id or an unknown one is a 404 with `notFound`. `table` is a constant of ours.
void deleteOwned(http::RequestContext& ctx, const char* table, const std::string& missingId,
                 const std::string& notFound);

} // namespace obr::api
