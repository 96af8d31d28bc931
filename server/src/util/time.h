#pragma once

#include <cstdint>
#include <string>

namespace obr::util {

// The zone the business runs in: "today", a document's date and a month's income follow it,
// wherever the server itself runs.
inline constexpr const char* kDefaultTimeZone = "America/Argentina/Buenos_Aires";

std::int64_t nowSeconds();

// Makes `zone` (an IANA name such as "America/Argentina/Cordoba" or "UTC") the zone every
// timestamp is written in. False, with nothing changed, when the system has no such zone.
// Call it before any thread starts: it sets the process's TZ.
bool setBusinessTimeZone(const std::string& zone);

// "YYYY-MM-DD HH:MM:SS" in the business time zone, without an offset: the form the app reads.
std::string formatTimestamp(std::int64_t seconds);

// The first second of a month (1-12; 13 is January of the next year) in the business time zone,
// so a range of stored seconds matches exactly the timestamps written with that month.
std::int64_t monthStartSeconds(int year, int month);

} // namespace obr::util
