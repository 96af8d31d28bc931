#pragma once

#include "http/json_body.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace obr::api {

// Amounts are pesos with cents on the wire and integer cents in the database.
inline constexpr std::int64_t kMaxAmountCents = 100'000'000'000'000LL; // a trillion pesos

// Reads a non-negative amount; `label` names the field in the refusal ("El total").
// Missing or null gives nullopt. Text, negatives, non-finite and absurd values are a 400.
std::optional<std::int64_t> readAmountCents(const http::JsonBody& body, const std::string& key,
                                            const std::string& label);
// The same for one object inside a body (a line of a batch).
std::optional<std::int64_t> readAmountCents(const nlohmann::json& object, const std::string& key,
                                            const std::string& label);

// "$15.000": whole pesos (halves away from zero), "." between groups of three, the sign before the digits.
std::string compactPesos(std::int64_t cents);

// 150000 cents -> 1500, 150050 -> 1500.5 (a JSON number either way).
nlohmann::json centsToJson(std::int64_t cents);

} // namespace obr::api
