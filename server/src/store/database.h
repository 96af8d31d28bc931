#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace obr::store {

// Binary data as a parameter (uploaded files).
struct Blob
{
    std::string bytes;
};

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;
using Params = std::vector<Value>;

enum class Dialect { Sqlite, Postgres };

class StoreError : public std::runtime_error
{
public:
    enum class Kind { Constraint, Busy, Connection, Other };
    StoreError(Kind kind, const std::string& message)
        : std::runtime_error(message)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// One result row. Both engines hand values back as text (NULL stays distinct),
// so the accessors convert on demand.
class Row
{
public:
    explicit Row(std::vector<std::optional<std::string>> cols)
        : m_cols(std::move(cols))
    {
    }
    std::size_t size() const { return m_cols.size(); }
    bool isNull(std::size_t i) const { return !m_cols.at(i).has_value(); }
    std::string text(std::size_t i) const { return m_cols.at(i).value_or(std::string()); }
    std::string_view view(std::size_t i) const
    {
        const auto& v = m_cols.at(i);
        return v ? std::string_view(*v) : std::string_view();
    }
    std::int64_t integer(std::size_t i) const;
    std::optional<std::int64_t> optInteger(std::size_t i) const;
    double real(std::size_t i) const;

private:
    std::vector<std::optional<std::string>> m_cols;
};
using Rows = std::vector<Row>;

// One row of a result read row by row: the values stay where the engine keeps them,
// integers are read as integers. Valid only inside the callback it is handed to.
class RowView
{
public:
    virtual ~RowView() = default;
    virtual bool isNull(std::size_t i) const = 0;
    virtual std::string_view view(std::size_t i) const = 0;
    virtual std::int64_t integer(std::size_t i) const = 0;
    std::string text(std::size_t i) const { return std::string(view(i)); }
};
using RowCallback = std::function<void(const RowView&)>;

// Where a BLOB/BYTEA value lives: `column` of the row of `table` whose `keyColumn` equals
// a key. The names are the caller's own constants, never outside input.
struct BlobLocation
{
    const char* table;
    const char* keyColumn;
    const char* column;
};

// A single database connection. SQL uses `?` placeholders on both engines.
class Connection
{
public:
    virtual ~Connection() = default;
    virtual Rows query(std::string_view sql, const Params& params = {}) = 0;
    // Hands each row to f as it comes, without keeping the result: long lists.
    virtual void each(std::string_view sql, const Params& params, const RowCallback& f) = 0;
    // Returns the number of rows changed.
    virtual std::int64_t execute(std::string_view sql, const Params& params = {}) = 0;
    // Several statements without parameters (migrations).
    virtual void script(std::string_view sql) = 0;
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool healthy() const { return true; }
    // Checked before an idle pooled connection is lent again, without waiting: one the
    // database ended while it sat idle (a restart, an administrator) answers false.
    virtual bool stillOpen() { return healthy(); }
    // Up to `length` bytes of one BLOB/BYTEA value from `offset`, without reading the rest of
    // it (SQLite's incremental blob I/O; on PostgreSQL a substring, which reads only the
    // chunks it needs when the column is stored uncompressed). nullopt: no such row.
    virtual std::optional<std::string> readBlob(const BlobLocation& at, const std::string& key, std::uint64_t offset,
                                                std::size_t length) = 0;

    std::optional<Row> queryOne(std::string_view sql, const Params& params = {});
};

// Whose data the write transactions on this thread change: while one is alive,
// Database::write bumps that user's data version inside each transaction, just
// before its commit. The router holds one for every authenticated request, so
// every endpoint, present or future, keeps the list cache right without a line of
// its own. A write on behalf of another user (an administrator's) calls
// bumpDataVersion for that user in its transaction.
class DataOwnerScope
{
public:
    explicit DataOwnerScope(std::int64_t userId);
    ~DataOwnerScope();
    DataOwnerScope(const DataOwnerScope&) = delete;
    DataOwnerScope& operator=(const DataOwnerScope&) = delete;
    static std::int64_t current();

private:
    std::int64_t m_previous;
};

// Marks the user's data as changed, inside the caller's write transaction.
void bumpDataVersion(Connection& c, std::int64_t userId);

class Database
{
public:
    virtual ~Database() = default;

    // "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is a SQLite file path.
    static std::unique_ptr<Database> open(const std::string& spec);

    virtual Dialect dialect() const = 0;
    virtual std::string describe() const = 0;
    // Consistent copy of the whole database into a new file (SQLite only).
    virtual void backupTo(const std::string& path);

    template <class F>
    decltype(auto) read(F&& f)
    {
        Lease lease(*this);
        return f(*lease);
    }

    // Runs f inside one transaction; any exception rolls it back and propagates.
    template <class F>
    decltype(auto) write(F&& f)
    {
        Lease lease(*this);
        lease->begin(true);
        try {
            if constexpr (std::is_void_v<decltype(f(*lease))>) {
                f(*lease);
                beforeCommit(*lease);
                lease->commit();
            } else {
                decltype(auto) result = f(*lease);
                beforeCommit(*lease);
                lease->commit();
                return result;
            }
        } catch (...) {
            try {
                lease->rollback();
            } catch (...) {
                lease.discard();
            }
            throw;
        }
    }

    // At most this many connections open at once (the server sets its worker count plus
    // a few); a request beyond it waits for one to come back. Idle ones stay open for reuse.
    void setPoolLimit(std::size_t connections);
    std::size_t openConnections() const;

protected:
    virtual std::unique_ptr<Connection> connect() = 0;

private:
    class Lease
    {
    public:
        explicit Lease(Database& db);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection* operator->() { return m_conn.get(); }
        Connection& operator*() { return *m_conn; }
        void discard();

    private:
        Database& m_db;
        std::unique_ptr<Connection> m_conn;
    };
    static void beforeCommit(Connection& c);

    mutable std::mutex m_poolMutex;
    std::condition_variable m_poolFree;
    std::size_t m_poolLimit = 32;
    std::size_t m_open = 0; // idle and leased
    std::vector<std::unique_ptr<Connection>> m_idle;
};

// A BLOB/BYTEA column as raw bytes: SQLite returns them as they are, PostgreSQL
// in its "\\x" hex text form.
std::string blobValue(const Row& row, std::size_t i, Dialect dialect);

std::unique_ptr<Database> openSqlite(const std::string& path);
std::unique_ptr<Database> openPostgres(const std::string& url);

} // namespace obr::store
