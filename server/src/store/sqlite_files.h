#pragma once

#include <cstdint>
#include <string>

namespace obr::store {

// What a SQLite file holds, read without writing to it.
struct SqliteFileInfo
{
    std::string integrity;      // "ok" or the first problem PRAGMA integrity_check found
    int schemaVersion = 0;      // newest migration applied; 0 when it has no migration table
    std::int64_t users = 0;     // accounts in it (0 without a users table)
};

// Throws StoreError when the file cannot be opened or is not a SQLite database.
SqliteFileInfo inspectSqliteFile(const std::string& path);

// Replaces the whole content of `to` (created when missing) with that of `from`, page by
// page under SQLite's own locks, so a WAL or journal left beside `to` cannot mix old pages
// into the result.
void copySqliteFile(const std::string& from, const std::string& to);

} // namespace obr::store
