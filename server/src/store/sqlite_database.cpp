/*
 * Implements the store's Connection and Database interfaces on SQLite. Every query, each and
 * execute call wraps its SQL in a Statement. A Statement borrows a prepared statement from the
 * connection's StatementCache, or prepares a fresh one when the cached copy is busy, binds Params
 * by position and steps it. On destruction it is reset and handed back, or finalized. SQLite
 * result codes become StoreError kinds by their primary code. Each connection opens the file in
 * WAL mode with foreign keys on, and blobs are read in slices through incremental I/O inside a
 * read transaction.
 */
#include "store/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace obr::store {
namespace {

StoreError sqliteError(sqlite3* db, int rc, std::string_view what)
{
    // Extended result codes keep the primary code in the low byte; for example,
    // SQLITE_CONSTRAINT_UNIQUE maps to SQLITE_CONSTRAINT. SQLITE_LOCKED is grouped with
    // SQLITE_BUSY as Busy.
    const int primary = rc & 0xff;
    auto kind = StoreError::Kind::Other;
    if (primary == SQLITE_CONSTRAINT)
        kind = StoreError::Kind::Constraint;
    else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        kind = StoreError::Kind::Busy;
    std::string msg(what);
    msg += ": ";
    // Without a handle, as after a failed open, only the generic text for the code is available.
    msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return StoreError(kind, msg);
}

// Prepared statements kept per connection by their SQL text: parsing and planning a
// query costs more than running a small one.
class StatementCache
{
public:
    // inUse marks a statement that a live Statement is stepping. A nested call with the same SQL,
    // such as a query run from an each callback, therefore never shares it.
    struct Slot
    {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    ~StatementCache() { clear(); }
    void clear()
    {
        for (auto& [_, slot] : m_slots)
            sqlite3_finalize(slot.stmt);
        m_slots.clear();
    }
    // A free cached statement for the text, or nullptr.
    Slot* find(std::string_view sql)
    {
        auto it = m_slots.find(std::string(sql));
        if (it == m_slots.end() || it->second.inUse)
            return nullptr;
        return &it->second;
    }
    // Keeps a new statement if there is room; false: the caller finalizes it.
    Slot* keep(std::string_view sql, sqlite3_stmt* stmt)
    {
        // There is no eviction. Once 200 texts are kept, new ones are prepared and finalized on
        // every use. A text already present, whose slot was busy, is not kept twice.
        if (m_slots.size() >= kMax || m_slots.count(std::string(sql)))
            return nullptr;
        return &m_slots.emplace(std::string(sql), Slot{stmt, false}).first->second;
    }

private:
    static constexpr std::size_t kMax = 200;
    std::unordered_map<std::string, Slot> m_slots;
};

class Statement
{
public:
    Statement(sqlite3* db, std::string_view sql, StatementCache& cache)
        : m_db(db)
    {
        // A free cached statement is reused as it is; its bindings were cleared when it was last
        // handed back.
        if ((m_slot = cache.find(sql))) {
            m_slot->inUse = true;
            m_stmt = m_slot->stmt;
            return;
        }
        // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept for long. With a null
        // tail pointer, only the first statement in the text is compiled.
        const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            throw sqliteError(db, rc, "prepare");
        // When the cache refuses it, m_slot stays null and the destructor finalizes the statement.
        if ((m_slot = cache.keep(sql, m_stmt)))
            m_slot->inUse = true;
    }
    ~Statement()
    {
        if (!m_slot) {
            sqlite3_finalize(m_stmt);
            return;
        }
        // Resetting ends the statement's run and releases what it holds. Clearing bindings keeps
        // old parameters out of the next use.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_slot->inUse = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const Params& params)
    {
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite parameters count from 1.
            const int idx = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            // The remaining alternative is bound as text. SQLITE_TRANSIENT makes SQLite copy the
            // bytes, so params need not outlive the call.
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>)
                        rc = sqlite3_bind_null(m_stmt, idx);
                    else if constexpr (std::is_same_v<T, std::int64_t>)
                        rc = sqlite3_bind_int64(m_stmt, idx, v);
                    else if constexpr (std::is_same_v<T, double>)
                        rc = sqlite3_bind_double(m_stmt, idx, v);
                    else if constexpr (std::is_same_v<T, Blob>)
                        rc = sqlite3_bind_blob64(m_stmt, idx, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
                    else
                        rc = sqlite3_bind_text(m_stmt, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                },
                params[i]);
            if (rc != SQLITE_OK)
                throw sqliteError(m_db, rc, "bind");
        }
    }

    Rows run()
    {
        Rows rows;
        const int cols = sqlite3_column_count(m_stmt);
        for (;;) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw sqliteError(m_db, rc, "step");
            std::vector<std::optional<std::string>> values;
            values.reserve(cols);
            for (int c = 0; c < cols; ++c) {
                // NULL becomes nullopt and blobs are copied as bytes. Any other type is read
                // through sqlite3_column_text, which turns numbers into text; the length is taken
                // after that conversion.
                if (sqlite3_column_type(m_stmt, c) == SQLITE_NULL) {
                    values.emplace_back(std::nullopt);
                } else if (sqlite3_column_type(m_stmt, c) == SQLITE_BLOB) {
                    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, c));
                    values.emplace_back(std::string(data, sqlite3_column_bytes(m_stmt, c)));
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                    values.emplace_back(std::string(text, sqlite3_column_bytes(m_stmt, c)));
                }
            }
            rows.emplace_back(std::move(values));
        }
        return rows;
    }

    void each(const RowCallback& f)
    {
        // Views read column text straight from the statement and stay valid only until the next
        // step, so the callback must copy what it keeps. A NULL reads as an empty view, and
        // integer uses SQLite's own conversion.
        class View final : public RowView
        {
        public:
            explicit View(sqlite3_stmt* stmt)
                : m_stmt(stmt)
            {
            }
            bool isNull(std::size_t i) const override
            {
                return sqlite3_column_type(m_stmt, static_cast<int>(i)) == SQLITE_NULL;
            }
            std::string_view view(std::size_t i) const override
            {
                const int c = static_cast<int>(i);
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, c)))
                            : std::string_view();
            }
            std::int64_t integer(std::size_t i) const override
            {
                return sqlite3_column_int64(m_stmt, static_cast<int>(i));
            }

        private:
            sqlite3_stmt* m_stmt;
        };
        const View view(m_stmt);
        for (;;) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE)
                return;
            if (rc != SQLITE_ROW)
                throw sqliteError(m_db, rc, "step");
            f(view);
        }
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    StatementCache::Slot* m_slot = nullptr;
};

class SqliteConnection final : public Connection
{
public:
    // SQLITE_OPEN_NOMUTEX leaves serialising to the caller, so a connection must be used by one
    // thread at a time. A failed open may still yield a handle, so it is closed before the error
    // is rethrown as Connection.
    explicit SqliteConnection(const std::string& path)
    {
        const int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            auto err = sqliteError(m_db, rc, "open " + path);
            sqlite3_close(m_db);
            throw StoreError(StoreError::Kind::Connection, err.what());
        }
        // Waits up to 10 seconds for another connection's lock before failing with SQLITE_BUSY.
        // WAL lets readers proceed while a writer writes. SQLite leaves foreign keys off by
        // default, so they are switched on for every connection.
        sqlite3_busy_timeout(m_db, 10000);
        script("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
    }
    ~SqliteConnection() override
    {
        // sqlite3_close refuses to close while unfinalized statements remain.
        m_statements.clear(); // statements go before their connection
        sqlite3_close(m_db);
    }

    Rows query(std::string_view sql, const Params& params) override
    {
        Statement stmt(m_db, sql, m_statements);
        stmt.bind(params);
        return stmt.run();
    }

    void each(std::string_view sql, const Params& params, const RowCallback& f) override
    {
        Statement stmt(m_db, sql, m_statements);
        stmt.bind(params);
        stmt.each(f);
    }

    std::int64_t execute(std::string_view sql, const Params& params) override
    {
        Statement stmt(m_db, sql, m_statements);
        stmt.bind(params);
        stmt.run();
        // The rows from run are discarded. The count is SQLite's number of rows changed by the
        // most recent INSERT, UPDATE or DELETE on this connection.
        return sqlite3_changes64(m_db);
    }

    void script(std::string_view sql) override
    {
        char* err = nullptr;
        const std::string text(sql);
        // sqlite3_exec runs each statement in the text in turn. Its error message is allocated by
        // SQLite and must be released with sqlite3_free.
        const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            throw StoreError(StoreError::Kind::Other, "script: " + msg);
        }
    }

    // Incremental blob I/O: only the asked bytes are read from the pages that hold them. The
    // row is found and read in one read transaction, so a row deleted meanwhile is simply
    // not found.
    std::optional<std::string> readBlob(const BlobLocation& at, const std::string& key, std::uint64_t offset,
                                        std::size_t length) override
    {
        // Opens its own read transaction only when none is active, and commits or rolls back only
        // that one. Inside a caller's transaction, the caller's transaction stays in charge.
        const bool own = sqlite3_get_autocommit(m_db) != 0;
        if (own)
            begin(false);
        try {
            auto rows = query(std::string("SELECT rowid FROM ") + at.table + " WHERE " + at.keyColumn + " = ?", {key});
            std::optional<std::string> out;
            if (!rows.empty()) {
                sqlite3_blob* blob = nullptr;
                // Flag 0 opens the blob read-only.
                int rc = sqlite3_blob_open(m_db, "main", at.table, at.column, rows.front().integer(0), 0, &blob);
                if (rc != SQLITE_OK) {
                    sqlite3_blob_close(blob);
                    throw sqliteError(m_db, rc, "blob open");
                }
                const auto total = static_cast<std::uint64_t>(sqlite3_blob_bytes(blob));
                out.emplace();
                // Example: with a 100-byte value, offset 90 and length 50, 10 bytes are read from
                // position 90. An offset at or past the end gives an empty string, while a missing
                // row gives nullopt.
                if (offset < total) {
                    out->resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, total - offset)));
                    rc = sqlite3_blob_read(blob, out->data(), static_cast<int>(out->size()), static_cast<int>(offset));
                }
                sqlite3_blob_close(blob);
                if (rc != SQLITE_OK)
                    throw sqliteError(m_db, rc, "blob read");
            }
            if (own)
                commit();
            return out;
        } catch (...) {
            if (own)
                rollback();
            throw;
        }
    }

    // Writers take the lock up front so two writers never deadlock upgrading a read lock.
    void begin(bool write) override { script(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() override
    {
        // In autocommit mode no transaction is open and ROLLBACK would fail, so it is skipped.
        if (!sqlite3_get_autocommit(m_db))
            script("ROLLBACK");
    }

private:
    sqlite3* m_db = nullptr;
    StatementCache m_statements;
};

class SqliteDatabase final : public Database
{
public:
    explicit SqliteDatabase(std::string path)
        : m_path(std::move(path))
    {
        // Creates the directories above the file so SQLite can create it there; a bare file name
        // needs none.
        const auto parent = std::filesystem::path(m_path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent);
    }

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::string describe() const override { return "SQLite " + m_path; }

    void backupTo(const std::string& path) override
    {
        // An existing target is refused before VACUUM INTO runs.
        if (std::filesystem::exists(path))
            throw StoreError(StoreError::Kind::Other, "the target file already exists: " + path);
        // VACUUM INTO reads one snapshot, so the copy is consistent while the server writes.
        read([&](Connection& c) { c.execute("VACUUM INTO ?", {path}); });
    }

protected:
    std::unique_ptr<Connection> connect() override { return std::make_unique<SqliteConnection>(m_path); }

private:
    std::string m_path;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string& path)
{
    // SQLite counts its allocations under one global mutex unless told not to: every
    // worker thread would queue on it.
    static std::once_flag configured;
    // call_once makes the setting happen once per process, before this function builds its first
    // database.
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    return std::make_unique<SqliteDatabase>(path);
}

} // namespace obr::store
