#pragma once

#include "store/database.h"

#include <cstdint>

namespace obr::app {

struct SeedOptions
{
    int clients = 40;
    int quotes = 250;
    std::uint32_t seed = 20261215; // same data on every run unless told otherwise
};

// Adds realistic Argentine clients and quotes, spread over the last 18 months,
// to the given account, with the payments and material lists of the jobs under
// way or done. Quotes get the account's next numbers in date order.
void seedDemo(store::Database& db, std::int64_t userId, const SeedOptions& options);

} // namespace obr::app
