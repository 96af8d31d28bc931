#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace obr::http {

// Request counters for the Prometheus endpoint. The set of routes is fixed before serving
// starts; after that, recording a request is a hash lookup and a few relaxed atomic
// increments, with no lock. Paths that match no route are counted together under one label,
// so what a client sends can never grow the exposition.
class RequestMetrics
{
public:
    // Upper bounds of the latency histogram, in seconds.
    static constexpr std::array<double, 13> kBuckets
        = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
    // The label of every path that matches no route.
    static constexpr std::string_view kUnmatched = "(other)";

    struct RouteStats
    {
        explicit RouteStats(std::string label)
            : label(std::move(label))
        { }
        // Counts per status code: a small open-addressed table whose slots are claimed with a
        // compare-and-swap the first time a code is seen. Codes beyond it go to `otherCodes`.
        static constexpr std::size_t kCodeSlots = 24;
        const std::string label;
        std::array<std::atomic<int>, kCodeSlots> codes{};
        std::array<std::atomic<std::uint64_t>, kCodeSlots> counts{};
        std::atomic<std::uint64_t> otherCodes{0};
        std::array<std::atomic<std::uint64_t>, kBuckets.size()> buckets{}; // not cumulative
        std::atomic<std::uint64_t> observed{0};
        std::atomic<std::uint64_t> sumMicros{0};
    };

    RequestMetrics();

    // Before serving only: an exact path, or a prefix for every path under it.
    void addRoute(const std::string& path);
    void addPrefix(const std::string& prefix);

    // The statistics a request's path is counted under (never null).
    RouteStats& route(std::string_view path);
    void record(RouteStats& route, int status, std::chrono::steady_clock::duration elapsed);

    // Requests being handled right now.
    void begin() { m_inFlight.fetch_add(1, std::memory_order_relaxed); }
    void end() { m_inFlight.fetch_sub(1, std::memory_order_relaxed); }

    // The request families in the text exposition format (version 0.0.4).
    void write(std::string& out) const;

private:
    RouteStats& make(const std::string& label);

    std::vector<std::unique_ptr<RouteStats>> m_all;
    std::unordered_map<std::string_view, RouteStats*> m_exact;
    std::vector<std::pair<std::string, RouteStats*>> m_prefixes;
    RouteStats* m_unmatched = nullptr;
    std::atomic<std::int64_t> m_inFlight{0};
};

// Helpers for writing the exposition format.
namespace prometheus {
// A label value with backslash, double quote and line feed escaped.
std::string escapeLabel(std::string_view value);
// A sample value as Prometheus reads it.
std::string number(double value);
void family(std::string& out, std::string_view name, std::string_view type, std::string_view help);
inline constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";
} // namespace prometheus

} // namespace obr::http
