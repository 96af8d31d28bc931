#pragma once

#include "store/database.h"

namespace obr::store {

// Applies every numbered migration that the database has not seen yet, each in
// its own transaction, stopping after `upTo` when it is given. Returns how many were applied.
int migrate(Database& db, int upTo = 0);

// The newest migration number this build knows.
int latestSchemaVersion();

} // namespace obr::store
