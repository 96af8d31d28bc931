/*
 * Counts HTTP requests per route and writes them in the Prometheus text format. Routes are
 * registered as exact paths or prefixes before serving, each getting a RouteStats owned by m_all;
 * route() maps a request path to one of them or to the shared unmatched entry. record() updates
 * that entry with lock-free atomics, and write() reads every entry while recorders keep running,
 * so a scrape may see a request half counted.
 */
#include "http/metrics.h"

#include <charconv>
#include <cmath>

namespace obr::http {

namespace prometheus {

// Escapes what the format requires inside a quoted label value; every other byte, non-ASCII UTF-8
// included, is copied unchanged.
std::string escapeLabel(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// std::to_chars gives the shortest text that reads back to the same double, so 0.0025 prints as
// "0.0025".
std::string number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void family(std::string& out, std::string_view name, std::string_view type, std::string_view help)
{
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

} // namespace prometheus

// The unmatched entry is made first, so it is first in m_all and written first in each family.
RequestMetrics::RequestMetrics()
{
    m_unmatched = &make(std::string(kUnmatched));
}

// Each RouteStats sits behind a unique_ptr, so its address and its label's characters stay fixed
// as m_all grows; the raw pointers and views in m_exact and m_prefixes rely on this.
RequestMetrics::RouteStats& RequestMetrics::make(const std::string& label)
{
    m_all.push_back(std::make_unique<RouteStats>(label));
    return *m_all.back();
}

void RequestMetrics::addRoute(const std::string& path)
{
    if (m_exact.contains(path))
        return;
    auto& stats = make(path);
    // The key views stats.label, not the caller's string, so it stays valid after the argument is
    // gone.
    m_exact.emplace(stats.label, &stats);
}

void RequestMetrics::addPrefix(const std::string& prefix)
{
    for (const auto& [known, _] : m_prefixes)
        if (known == prefix)
            return;
    m_prefixes.emplace_back(prefix, &make(prefix + "*"));
}

RequestMetrics::RouteStats& RequestMetrics::route(std::string_view path)
{
    if (auto it = m_exact.find(path); it != m_exact.end())
        return *it->second;
    // Exact paths win over prefixes; prefixes are tried in the order added and the first match
    // wins, so an earlier short prefix hides a later longer one.
    for (const auto& [prefix, stats] : m_prefixes)
        if (path.starts_with(prefix))
            return *stats;
    return *m_unmatched;
}

void RequestMetrics::record(RouteStats& route, int status, std::chrono::steady_clock::duration elapsed)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    bool counted = false;
    // Linear probing from the code's own slot; a slot, once claimed, keeps its code.
    const std::size_t start = static_cast<std::size_t>(status) % RouteStats::kCodeSlots;
    // Example: 200 and 416 both map to slot 8 (200 % 24, 416 % 24); whichever comes first takes
    // slot 8 and the other probes to slot 9. Once all 24 slots hold other codes, a new code goes
    // to otherCodes.
    for (std::size_t i = 0; i < RouteStats::kCodeSlots && !counted; ++i) {
        const std::size_t slot = (start + i) % RouteStats::kCodeSlots;
        int code = route.codes[slot].load(std::memory_order_acquire);
        if (code == 0) {
            int empty = 0;
            // On failure the CAS loads the winner's code into empty, so a slot another thread just
            // claimed for the same status still counts this request.
            if (route.codes[slot].compare_exchange_strong(empty, status, std::memory_order_acq_rel))
                code = status;
            else
                code = empty; // another thread claimed it first
        }
        if (code == status) {
            route.counts[slot].fetch_add(1, relaxed);
            counted = true;
        }
    }
    if (!counted)
        route.otherCodes.fetch_add(1, relaxed);

    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    const double seconds = static_cast<double>(micros) / 1e6;
    // A duration goes into the first bucket whose bound it does not exceed; one above 10 seconds
    // lands in no bucket and shows only through observed, which write() reports as +Inf.
    for (std::size_t b = 0; b < kBuckets.size(); ++b) {
        if (seconds <= kBuckets[b]) {
            route.buckets[b].fetch_add(1, relaxed);
            break;
        }
    }
    // A negative duration is clamped to zero so the unsigned sum cannot wrap.
    route.sumMicros.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, micros)), relaxed);
    route.observed.fetch_add(1, relaxed);
}

void RequestMetrics::write(std::string& out) const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    prometheus::family(out, "obranova_http_requests_total", "counter",
                       "Requests answered, by route pattern and status code.");
    for (const auto& r : m_all) {
        const std::string label = prometheus::escapeLabel(r->label);
        for (std::size_t slot = 0; slot < RouteStats::kCodeSlots; ++slot) {
            const int code = r->codes[slot].load(std::memory_order_acquire);
            const auto n = r->counts[slot].load(relaxed);
            // A slot can be claimed before its first count lands, so both values are checked.
            if (code == 0 || n == 0)
                continue;
            out.append("obranova_http_requests_total{route=\"")
                .append(label)
                .append("\",code=\"")
                .append(std::to_string(code))
                .append("\"} ")
                .append(std::to_string(n))
                .append("\n");
        }
        if (const auto n = r->otherCodes.load(relaxed))
            out.append("obranova_http_requests_total{route=\"")
                .append(label)
                .append("\",code=\"other\"} ")
                .append(std::to_string(n))
                .append("\n");
    }

    prometheus::family(out, "obranova_http_request_duration_seconds", "histogram",
                       "Time from a complete request to its answer being ready, by route pattern.");
    for (const auto& r : m_all) {
        // A request being recorded may already be in its bucket and not yet in the count:
        // "+Inf" and the count take the larger of the two, so the buckets never decrease.
        const auto count = r->observed.load(relaxed);
        if (count == 0)
            continue;
        const std::string prefix = "obranova_http_request_duration_seconds";
        const std::string label = "route=\"" + prometheus::escapeLabel(r->label) + "\"";
        std::uint64_t cumulative = 0;
        // Buckets hold per-range counts and are summed here into the cumulative ones the format
        // expects.
        for (std::size_t b = 0; b < kBuckets.size(); ++b) {
            cumulative += r->buckets[b].load(relaxed);
            out.append(prefix)
                .append("_bucket{")
                .append(label)
                .append(",le=\"")
                .append(prometheus::number(kBuckets[b]))
                .append("\"} ")
                .append(std::to_string(cumulative))
                .append("\n");
        }
        const auto total = std::max(count, cumulative);
        out.append(prefix)
            .append("_bucket{")
            .append(label)
            .append(",le=\"+Inf\"} ")
            .append(std::to_string(total))
            .append("\n");
        out.append(prefix)
            .append("_sum{")
            .append(label)
            .append("} ")
            .append(prometheus::number(static_cast<double>(r->sumMicros.load(relaxed)) / 1e6))
            .append("\n");
        out.append(prefix).append("_count{").append(label).append("} ").append(std::to_string(total)).append("\n");
    }

    prometheus::family(out, "obranova_http_requests_in_flight", "gauge", "Requests being handled right now.");
    out.append("obranova_http_requests_in_flight ").append(std::to_string(m_inFlight.load(relaxed))).append("\n");
}

} // namespace obr::http
