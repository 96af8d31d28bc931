/*
 * Wraps both database engines behind one interface: Row converts the text values they return,
 * blobValue turns PostgreSQL hex text back into bytes, and Database::open picks the engine from
 * the connection string. Database lends pooled connections through Lease, which waits for a free
 * slot, reuses idle connections and returns or closes them afterwards, under m_poolMutex and
 * m_poolFree. DataOwnerScope keeps a thread-local user id that beforeCommit reads, so each write
 * transaction run inside a scope bumps that user's data version just before it commits.
 */
#include "store/database.h"

#include "util/hex.h"

#include <algorithm>
#include <charconv>

namespace obr::store {

std::int64_t Row::integer(std::size_t i) const
{
    // A NULL column reads as 0 here; use optInteger to tell NULL apart from zero.
    return optInteger(i).value_or(0);
}

std::optional<std::int64_t> Row::optInteger(std::size_t i) const
{
    const auto& v = m_cols.at(i);
    if (!v)
        return std::nullopt;
    std::int64_t out = 0;
    // from_chars stops at the first non-digit, so "12abc" reads as 12; only text with no leading
    // number fails.
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // A non-NULL value that is not a number gives 0, not nullopt.
    if (ec != std::errc())
        return 0;
    return out;
}

double Row::real(std::size_t i) const
{
    const auto& v = m_cols.at(i);
    if (!v || v->empty())
        return 0.0;
    // std::stod reads the leading number; text it cannot parse, or a value out of range, gives
    // 0.0.
    try {
        return std::stod(*v);
    } catch (...) {
        return 0.0;
    }
}

std::optional<Row> Connection::queryOne(std::string_view sql, const Params& params)
{
    // The whole result is fetched and every row after the first is dropped, so the SQL should
    // itself limit the result to one row.
    auto rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::string blobValue(const Row& row, std::size_t i, Dialect dialect)
{
    std::string text = row.text(i);
    if (dialect == Dialect::Sqlite)
        return text;
    // Text without the "\x" prefix is returned unchanged.
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x')
        return text;
    // std::max clamps any negative result of hexDigit to 0.
    auto nibble = [](char c) { return std::max(0, util::hexDigit(c)); };
    std::string out;
    // Two hex digits per byte after the prefix: "\x4142" has 4 digits and gives 2 bytes, "AB"; an
    // odd trailing digit is ignored.
    out.resize((text.size() - 2) / 2);
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<char>(nibble(text[2 + 2 * k]) << 4 | nibble(text[3 + 2 * k]));
    return out;
}

void Database::backupTo(const std::string&)
{
    // The base implementation always refuses; an engine that supports backups has to override it.
    throw StoreError(StoreError::Kind::Other, "backup is only available for SQLite databases");
}

std::unique_ptr<Database> Database::open(const std::string& spec)
{
    if (spec.starts_with("postgresql://") || spec.starts_with("postgres://"))
        return openPostgres(spec);
    return openSqlite(spec);
}

namespace {
// User whose data the current thread's writes change; 0 means none.
thread_local std::int64_t t_dataOwner = 0;
// Leases this thread holds: a nested one never waits for the pool (it could wait for itself).
thread_local int t_leases = 0;
// How long a request without a lease of its own waits for a connection before failing as Busy.
constexpr auto kPoolWait = std::chrono::seconds(30);
} // namespace

DataOwnerScope::DataOwnerScope(std::int64_t userId)
    : m_previous(t_dataOwner)
{
    t_dataOwner = userId;
}

DataOwnerScope::~DataOwnerScope()
{
    t_dataOwner = m_previous;
}

std::int64_t DataOwnerScope::current()
{
    return t_dataOwner;
}

void bumpDataVersion(Connection& c, std::int64_t userId)
{
    c.execute("INSERT INTO user_data_versions (user_id, version) VALUES (?, 1) "
              "ON CONFLICT (user_id) DO UPDATE SET version = user_data_versions.version + 1",
              {userId});
}

void Database::beforeCommit(Connection& c)
{
    // Runs inside the caller's transaction, so the bump commits or rolls back together with the
    // data it marks.
    if (t_dataOwner > 0)
        bumpDataVersion(c, t_dataOwner);
}

void Database::setPoolLimit(std::size_t connections)
{
    std::lock_guard lock(m_poolMutex);
    // A limit of 0 becomes 1. Lowering the limit closes nothing at once; surplus connections close
    // as their leases end.
    m_poolLimit = std::max<std::size_t>(1, connections);
}

std::size_t Database::openConnections() const
{
    std::lock_guard lock(m_poolMutex);
    return m_open;
}

Database::Lease::Lease(Database& db)
    : m_db(db)
{
    while (!m_conn) {
        bool reused = false;
        {
            std::unique_lock lock(db.m_poolMutex);
            // A nested lease skips the wait and may open a connection beyond the limit; its
            // destructor then closes that connection instead of keeping it idle.
            if (t_leases == 0) {
                const bool free = db.m_poolFree.wait_for(
                    lock, kPoolWait, [&] { return !db.m_idle.empty() || db.m_open < db.m_poolLimit; });
                if (!free)
                    throw StoreError(StoreError::Kind::Busy, "no database connection came free in time");
            }
            if (!db.m_idle.empty()) {
                m_conn = std::move(db.m_idle.back());
                db.m_idle.pop_back();
                reused = true;
            } else {
                // The slot is counted before connecting so other threads see it as taken; a failed
                // connect gives it back below.
                ++db.m_open;
            }
        }
        if (reused) {
            // Ended while it sat idle: closed, and the next idle one (or a new one) tried, so
            // a database restart costs no request an error.
            if (!m_conn->stillOpen())
                discard();
            // Loops until m_conn holds a usable connection: a live reused one ends the loop, a
            // discarded one tries again.
            continue;
        }
        try {
            m_conn = db.connect();
        } catch (...) {
            std::lock_guard lock(db.m_poolMutex);
            --db.m_open;
            db.m_poolFree.notify_one();
            throw;
        }
    }
    // Counted only once a connection is held; if the constructor throws, the destructor never runs
    // and the count stays balanced.
    ++t_leases;
}

void Database::Lease::discard()
{
    if (!m_conn)
        return;
    // The connection is closed before the slot is released, and m_conn stays empty, so the
    // destructor only lowers t_leases.
    m_conn.reset();
    std::lock_guard lock(m_db.m_poolMutex);
    --m_db.m_open;
    m_db.m_poolFree.notify_one();
}

Database::Lease::~Lease()
{
    --t_leases;
    if (!m_conn)
        return;
    // Receives the connection being closed, so it is destroyed after the lock is released rather
    // than while holding it.
    std::unique_ptr<Connection> drop;
    {
        std::lock_guard lock(m_db.m_poolMutex);
        // Kept open for the next request, unless broken or beyond the limit (a nested lease).
        if (m_conn->healthy() && m_db.m_open <= m_db.m_poolLimit) {
            m_db.m_idle.push_back(std::move(m_conn));
        } else {
            drop = std::move(m_conn);
            --m_db.m_open;
        }
        m_db.m_poolFree.notify_one();
    }
}

} // namespace obr::store
