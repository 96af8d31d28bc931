#pragma once

#include "store/database.h"

#include <cstdint>

namespace obr::app {

// Gives the demo account a few support conversations in each state (answered, waiting for
// support, closed). Does nothing when the account already has tickets.
void seedSoporte(store::Database& db, std::int64_t userId);

} // namespace obr::app
