/*
 * Converts money between JSON peso numbers and integer cents, and formats cents for messages.
 * Reading rounds to the nearest cent and refuses text, negatives, non-finite values and amounts
 * above kMaxAmountCents. Output gives whole pesos as JSON integers and anything else as a double.
 */
#include "api/money.h"

#include "http/api_error.h"

#include <cmath>

namespace obr::api {

std::optional<std::int64_t> readAmountCents(const http::JsonBody& body, const std::string& key,
                                            const std::string& label)
{
    // Reads the raw JSON behind the body, so both overloads apply the same rules.
    return readAmountCents(body.raw(), key, label);
}

std::optional<std::int64_t> readAmountCents(const nlohmann::json& json, const std::string& key,
                                            const std::string& label)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw http::ApiError::badRequest(label + " debe ser un número.");
    const double pesos = it->get<double>();
    if (!std::isfinite(pesos))
        throw http::ApiError::badRequest(label + " debe ser un número.");
    if (pesos < 0)
        throw http::ApiError::badRequest(label + " no puede ser negativo.");
    // Extra decimals are rounded, not refused, unlike quantities: 1500.5 becomes 150050.
    const double cents = std::round(pesos * 100.0);
    if (cents > static_cast<double>(kMaxAmountCents))
        throw http::ApiError::badRequest(label + " es demasiado grande.");
    return static_cast<std::int64_t>(cents);
}

std::string compactPesos(std::int64_t cents)
{
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic avoids overflow for the most negative int64.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    // Adding 50 before dividing rounds halves away from zero on the magnitude: 150050 becomes
    // 1501, giving "$1.501".
    const std::string digits = std::to_string((magnitude + 50) / 100);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    // A value that rounds to zero, such as -49 cents, prints "$0" rather than "$-0".
    return std::string(negative && digits != "0" ? "$-" : "$") + grouped;
}

nlohmann::json centsToJson(std::int64_t cents)
{
    // 150000 cents returns the integer 1500, and 150050 returns the double 1500.5.
    if (cents % 100 == 0)
        return cents / 100;
    return static_cast<double>(cents) / 100.0;
}

} // namespace obr::api
