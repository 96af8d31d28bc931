#pragma once

#include "store/database.h"

#include <cstdint>
#include <vector>

namespace obr::app {

struct SeedOptions
{
    int clients = 40;
    int quotes = 250;
    std::uint32_t seed = 20261215; // same data on every run unless told otherwise
};

// Adds realistic Argentine clients and quotes (prices and costs with cents), spread over the last 18 months,
// to the given account, with the payments and material lists of the jobs under
// way or done. Quotes get the account's next numbers in date order.
void seedDemo(store::Database& db, std::int64_t userId, const SeedOptions& options);

// A few entries in the activity log, so the back-office has something to show:
// the accounts' sign-ins, the demo user's latest clients and quotes.
void seedActivity(store::Database& db, std::int64_t userId, const std::vector<std::int64_t>& adminIds);

} // namespace obr::app
