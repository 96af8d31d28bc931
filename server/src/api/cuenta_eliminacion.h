#pragma once

#include "store/database.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

namespace obr::api::deletion {

// A table whose rows belong to an account: they go with it, by `column` = the account's id.
struct OwnedTable
{
    const char* table;
    const char* column;
};

// A column that names an account but outlives it, cleared or anonymised instead.
struct KeptColumn
{
    const char* table;
    const char* column;
    const char* why;
};

// Every table that holds an account's data, in the order they are emptied (children
// first, the account last). A new table with a user column belongs here or in keptColumns():
// a test inspects the schema and fails otherwise.
std::span<const OwnedTable> ownedTables();
std::span<const KeptColumn> keptColumns();

// Deletes the account and everything it owns, inside the caller's transaction, and
// anonymises what must stay. Answers the rows removed per owned table.
nlohmann::json deleteAccount(store::Connection& c, std::int64_t userId);

} // namespace obr::api::deletion
