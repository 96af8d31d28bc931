#pragma once

#include "store/database.h"

#include <cstdint>
#include <random>

namespace obr::app {

// What the demo knows of one seeded quote.
struct SeededQuote
{
    std::int64_t id;
    std::string estado;
    std::int64_t totalCents;
    std::int64_t createdAt;
    const char* materiales; // the job's usual materials, ", "-separated; may be empty
};

// Adds what a technician really records on such a job: an advance and instalments on accepted and
// finished jobs (some finished ones still owing), and the material list. Receipt numbers come from the
// account's counter, as the server assigns them.
void seedCobrosYMateriales(store::Connection& c, std::mt19937& rng, std::int64_t userId, const SeededQuote& quote,
                           std::int64_t now);

} // namespace obr::app
