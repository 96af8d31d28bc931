#pragma once

#include <cstdint>
#include <string>

namespace obr::util {

std::int64_t nowSeconds();
// "YYYY-MM-DD HH:MM:SS" in the server's local time zone (an ISO-8601 date and time).
std::string formatTimestamp(std::int64_t seconds);

} // namespace obr::util
