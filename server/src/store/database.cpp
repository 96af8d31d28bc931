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

std::string blobValue(const Row& row, std::size_t i, Dialect dialect)
{
    std::string text = row.text(i);
    if (dialect == Dialect::Sqlite)
        return text;
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x')
        return text;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0;
    };
    std::string out;
    out.resize((text.size() - 2) / 2);
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<char>(nibble(text[2 + 2 * k]) << 4 | nibble(text[3 + 2 * k]));
    return out;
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
