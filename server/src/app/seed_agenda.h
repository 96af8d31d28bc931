#pragma once

#include "store/database.h"

#include <cstdint>

namespace obr::app {

// Fills the agenda around today: visits already done, today's, and the coming weeks, some tied to
// the account's clients and to its open jobs. Reads what the demo already seeded.
void seedReminders(store::Connection& c, std::uint32_t seed, std::int64_t userId, std::int64_t now);

} // namespace obr::app
