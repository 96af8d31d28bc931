#include "util/time.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>

namespace obr::util {

std::int64_t nowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool setBusinessTimeZone(const std::string& zone)
{
    // Only plain IANA names: the name becomes a path under the zone database.
    static const std::regex kName(R"([A-Za-z][A-Za-z0-9_+-]*(/[A-Za-z0-9_+-]+)*)");
    if (zone.size() > 64 || !std::regex_match(zone, kName))
        return false;
    const char* dir = std::getenv("TZDIR");
    const std::filesystem::path base = dir && *dir ? dir : "/usr/share/zoneinfo";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(base / zone, ec))
        return false;
    // A leading colon makes glibc read exactly that file, never parse the text as a POSIX rule.
    setenv("TZ", (":" + zone).c_str(), 1);
    tzset();
    return true;
}

std::string formatTimestamp(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::int64_t monthStartSeconds(int year, int month)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1; // mktime carries an overflowing month into the next year
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

} // namespace obr::util
