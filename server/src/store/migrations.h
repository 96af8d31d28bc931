#pragma once

#include "store/database.h"

namespace obr::store {

// Applies every numbered migration that the database has not seen yet, each in
// its own transaction. Returns how many were applied.
int migrate(Database& db);

// The newest migration number this build knows.
int latestSchemaVersion();

} // namespace obr::store
