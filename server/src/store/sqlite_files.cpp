/*
 * Works on SQLite files directly, outside the store's connections. inspectSqliteFile opens a file
 * read-only and reports its integrity check result, its highest applied migration and its user
 * count. copySqliteFile copies one file into another with SQLite's online backup API. Handle owns
 * each opened connection and closes it with sqlite3_close_v2 when it goes out of scope, including
 * when an error is thrown.
 */
#include "store/sqlite_files.h"

#include "store/database.h"

#include <sqlite3.h>

#include <memory>

namespace obr::store {
namespace {

struct Closer
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle openFile(const std::string& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // The handle is wrapped before rc is checked, because a failed open can still allocate one
    // that must be closed.
    Handle db(raw);
    if (rc != SQLITE_OK)
        throw StoreError(StoreError::Kind::Other, "cannot open " + path + ": " + sqlite3_errstr(rc));
    sqlite3_busy_timeout(raw, 10000);
    return db;
}

// First column of the first row as text; false when there is no row.
bool firstText(sqlite3* db, const char* sql, std::string& out)
{
    // Only the first row is read. The statement is finalized before any error is thrown, and a
    // NULL value reads as an empty string.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw StoreError(StoreError::Kind::Other, std::string("not a usable SQLite database: ") + sqlite3_errmsg(db));
    const int rc = sqlite3_step(stmt);
    bool found = false;
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        found = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw StoreError(StoreError::Kind::Other, std::string("not a usable SQLite database: ") + sqlite3_errmsg(db));
    return found;
}

bool hasTable(sqlite3* db, const char* existsQuery)
{
    std::string ignored;
    return firstText(db, existsQuery, ignored);
}

} // namespace

SqliteFileInfo inspectSqliteFile(const std::string& path)
{
    // Opened read-only, so inspecting never creates or changes the file.
    auto db = openFile(path, SQLITE_OPEN_READONLY);
    SqliteFileInfo info;
    firstText(db.get(), "PRAGMA integrity_check", info.integrity);
    std::string value;
    // Each query runs only when its table exists. MAX(version) over an empty table is NULL, which
    // firstText returns as empty, so the version is then 0.
    if (hasTable(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'") && firstText(db.get(), "SELECT MAX(version) FROM schema_migrations", value))
        info.schemaVersion = value.empty() ? 0 : std::stoi(value);
    if (hasTable(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'users'") && firstText(db.get(), "SELECT COUNT(*) FROM users", value))
        info.users = std::stoll(value);
    return info;
}

void copySqliteFile(const std::string& from, const std::string& to)
{
    auto source = openFile(from, SQLITE_OPEN_READONLY);
    auto target = openFile(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup)
        throw StoreError(StoreError::Kind::Other, std::string("cannot copy the database: ") + sqlite3_errmsg(target.get()));
    // -1 copies all pages in one step. finish is always called to free the backup object and
    // returns the overall result.
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        throw StoreError(step == SQLITE_BUSY || step == SQLITE_LOCKED ? StoreError::Kind::Busy : StoreError::Kind::Other,
                         std::string("cannot copy the database: ") + sqlite3_errmsg(target.get()));
}

} // namespace obr::store
