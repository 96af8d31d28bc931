#pragma once

#include "http/json_body.h"

#include <cstdint>
#include <optional>
#include <string>

namespace obr::api {

// The record id a save or delete names. Missing, null or "" means none (a new
// record); an id that is not a whole number names no record (nullopt + invalid).
struct RecordId
{
    bool present = false;
    std::optional<std::int64_t> value;
};
RecordId readRecordId(const http::JsonBody& body, const std::string& key = "id");

// A text field, trimmed; longer than maxChars characters is a 400 naming `label`.
std::string readText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                     const std::string& label);
std::optional<std::string> readOptText(const http::JsonBody& body, const std::string& key, std::size_t maxChars,
                                       const std::string& label);

} // namespace obr::api
