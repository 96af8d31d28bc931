#include "store/database.h"

#include <libpq-fe.h>

#include <utility>

namespace obr::store {
namespace {

// Our SQL is written with `?` placeholders; PostgreSQL wants $1, $2, … Quoted
// literals are copied as they are.
std::string numberPlaceholders(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (char ch : sql) {
        if (quote) {
            if (ch == quote)
                quote = 0;
            out += ch;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '?') {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

class Result
{
public:
    explicit Result(PGresult* r)
        : m_r(r)
    {
    }
    ~Result() { PQclear(m_r); }
    Result(Result&& other) noexcept
        : m_r(std::exchange(other.m_r, nullptr))
    {
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;
    PGresult* get() const { return m_r; }

private:
    PGresult* m_r;
};

class PostgresConnection final : public Connection
{
public:
    explicit PostgresConnection(const std::string& url)
        : m_conn(PQconnectdb(url.c_str()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK) {
            std::string msg = PQerrorMessage(m_conn);
            PQfinish(m_conn);
            m_conn = nullptr;
            throw StoreError(StoreError::Kind::Connection, "PostgreSQL connection failed: " + msg);
        }
        // Keep server notices (e.g. "relation already exists, skipping") out of stderr.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
        script("SET client_min_messages TO warning");
    }
    ~PostgresConnection() override
    {
        if (m_conn)
            PQfinish(m_conn);
    }

    Rows query(std::string_view sql, const Params& params) override
    {
        Result r = run(sql, params);
        Rows rows;
        const int nrows = PQntuples(r.get());
        const int ncols = PQnfields(r.get());
        rows.reserve(nrows);
        for (int i = 0; i < nrows; ++i) {
            std::vector<std::optional<std::string>> values;
            values.reserve(ncols);
            for (int c = 0; c < ncols; ++c) {
                if (PQgetisnull(r.get(), i, c))
                    values.emplace_back(std::nullopt);
                else
                    values.emplace_back(std::string(PQgetvalue(r.get(), i, c), PQgetlength(r.get(), i, c)));
            }
            rows.emplace_back(std::move(values));
        }
        return rows;
    }

    std::int64_t execute(std::string_view sql, const Params& params) override
    {
        Result r = run(sql, params);
        const char* n = PQcmdTuples(r.get());
        return (n && *n) ? std::stoll(n) : 0;
    }

    void script(std::string_view sql) override
    {
        Result r(PQexec(m_conn, std::string(sql).c_str()));
        check(r.get());
    }

    void begin(bool) override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() override
    {
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            script("ROLLBACK");
    }
    bool healthy() const override
    {
        return PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    }

private:
    Result run(std::string_view sql, const Params& params)
    {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        std::vector<int> lengths(params.size(), 0);
        std::vector<int> formats(params.size(), 0);
        for (std::size_t i = 0; i < params.size(); ++i) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>) {
                        return;
                    } else if constexpr (std::is_same_v<T, Blob>) {
                        values[i] = v.bytes.data();
                        lengths[i] = static_cast<int>(v.bytes.size());
                        formats[i] = 1; // binary: no escaping of the bytes
                        return;
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        texts[i] = v;
                    } else {
                        texts[i] = std::to_string(v);
                    }
                    values[i] = texts[i].c_str();
                },
                params[i]);
        }
        const std::string text = numberPlaceholders(sql);
        Result r(PQexecParams(m_conn, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                              lengths.data(), formats.data(), 0));
        check(r.get());
        return r;
    }

    void check(PGresult* r)
    {
        const auto status = PQresultStatus(r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const std::string code = state ? state : "";
        auto kind = StoreError::Kind::Other;
        if (code.starts_with("23"))
            kind = StoreError::Kind::Constraint;
        else if (code == "40001" || code == "40P01")
            kind = StoreError::Kind::Busy;
        else if (PQstatus(m_conn) != CONNECTION_OK)
            kind = StoreError::Kind::Connection;
        throw StoreError(kind, std::string("PostgreSQL: ") + PQerrorMessage(m_conn));
    }

    PGconn* m_conn = nullptr;
};

class PostgresDatabase final : public Database
{
public:
    explicit PostgresDatabase(std::string url)
        : m_url(std::move(url))
    {
    }
    Dialect dialect() const override { return Dialect::Postgres; }
    std::string describe() const override
    {
        // Never print credentials: keep only what follows the '@'.
        const auto at = m_url.rfind('@');
        return "PostgreSQL " + (at == std::string::npos ? m_url : m_url.substr(at + 1));
    }

protected:
    std::unique_ptr<Connection> connect() override { return std::make_unique<PostgresConnection>(m_url); }

private:
    std::string m_url;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string& url)
{
    return std::make_unique<PostgresDatabase>(url);
}

} // namespace obr::store
