/*
 * Routes every line either to the installed sink or to stderr with a UTC ISO-8601 stamp, taking
 * one mutex for each line so lines from several threads do not interleave. logLine is dropped
 * while quiet is set; logError always goes out, prefixed with ERROR.
 */
#include "util/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace obr::util {
namespace {
std::mutex g_mutex;
// Atomic so setQuiet and logLine can run from any thread without taking the mutex.
std::atomic<bool> g_quiet{false};
std::function<void(const std::string&)> g_sink;

std::string stamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
} // namespace

void setQuiet(bool quiet)
{
    g_quiet = quiet;
}

void setLogSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

namespace {
// The sink runs while the non-recursive mutex is held, so a sink that logs through these functions
// would try to lock it a second time.
void emit(const std::string& line)
{
    std::lock_guard lock(g_mutex);
    if (g_sink)
        g_sink(line);
    else
        std::fprintf(stderr, "%s %s\n", stamp().c_str(), line.c_str());
}
} // namespace

void logLine(const std::string& line)
{
    if (!g_quiet)
        emit(line);
}

void logError(const std::string& line)
{
    emit("ERROR " + line);
}

} // namespace obr::util
