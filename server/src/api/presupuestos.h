#pragma once

#include "store/database.h"

#include <cstdint>
#include <string>

namespace obr::api {

// Next value of a per-user sequence (quote and receipt numbers), inside the
// caller's write transaction: no gaps, no duplicates under concurrency.
std::int64_t nextCounter(store::Connection& c, std::int64_t userId, const std::string& name);

// A quote status compared the way the app compares it: trimmed, lower-case,
// "en ejecucion" the same as "en ejecución".
std::string statusKey(const std::string& estado);

struct QuoteStats
{
    std::int64_t clients = 0;
    std::int64_t quotes = 0;
    std::int64_t pending = 0;
    std::int64_t won = 0;      // accepted, in progress or finished
    std::int64_t wonCents = 0; // their main amounts
};
QuoteStats quoteStats(store::Connection& c, std::int64_t userId);

} // namespace obr::api
