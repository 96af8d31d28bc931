#include "store/database.h"

#include <charconv>

namespace obr::store {

std::int64_t Row::integer(std::size_t i) const
{
    return optInteger(i).value_or(0);
}

std::optional<std::int64_t> Row::optInteger(std::size_t i) const
{
    const auto& v = m_cols.at(i);
    if (!v)
        return std::nullopt;
    std::int64_t out = 0;
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    if (ec != std::errc())
        return 0;
    return out;
}

double Row::real(std::size_t i) const
{
    const auto& v = m_cols.at(i);
    if (!v || v->empty())
        return 0.0;
    try {
        return std::stod(*v);
    } catch (...) {
        return 0.0;
    }
}

std::optional<Row> Connection::queryOne(std::string_view sql, const Params& params)
{
    auto rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

void Database::backupTo(const std::string&)
{
    throw StoreError(StoreError::Kind::Other, "backup is only available for SQLite databases");
}

std::unique_ptr<Database> Database::open(const std::string& spec)
{
    if (spec.starts_with("postgresql://") || spec.starts_with("postgres://"))
        return openPostgres(spec);
    return openSqlite(spec);
}

Database::Lease::Lease(Database& db)
    : m_db(db)
{
    {
        std::lock_guard lock(db.m_poolMutex);
        if (!db.m_idle.empty()) {
            m_conn = std::move(db.m_idle.back());
            db.m_idle.pop_back();
        }
    }
    if (!m_conn)
        m_conn = db.connect();
}

Database::Lease::~Lease()
{
    if (!m_conn || !m_conn->healthy())
        return;
    std::lock_guard lock(m_db.m_poolMutex);
    if (m_db.m_idle.size() < kMaxIdle)
        m_db.m_idle.push_back(std::move(m_conn));
}

} // namespace obr::store
