/*
 * Implements the store's Connection and Database interfaces on libpq. Each call turns `?`
 * placeholders into numbered ones, binds the parameters as text or binary, and runs the statement
 * through a per-connection least-recently-used cache of server-side prepared statements. SQLSTATE
 * codes are mapped to StoreError kinds. query and execute wait for the whole result, while each
 * streams rows in single-row mode into a RowView that is valid only during the callback. A
 * statement that fails is dropped from the cache, either at once or, inside a transaction, at the
 * next commit or rollback. PostgresDatabase only holds the URL and builds a new connection on each
 * connect call.
 */
#include "store/database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace obr::store {
namespace {

// Our SQL is written with `?` placeholders; PostgreSQL wants $1, $2, … Quoted
// literals are copied as they are.
std::string numberPlaceholders(std::string_view sql)
{
    // Walks the text once, tracking whether it is inside a quoted run. Only a `?` outside quotes
    // becomes $n, numbered in order of appearance. Example: SELECT ? FROM t WHERE a = '?' AND b =
    // ? becomes SELECT $1 FROM t WHERE a = '?' AND b = $2.
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    // Holds the opening quote character while inside a literal or quoted name, and 0 otherwise. A
    // run ends only at the same character, so a double quote inside single quotes is copied
    // unchanged.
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

// Owns one PGresult and clears it on destruction. It can be moved only by construction, which lets
// run return it; a moved-from Result holds null.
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
        // PQconnectdb returns a handle even when the connection fails, so the handle is finished
        // here before throwing; a constructor that throws never reaches the destructor.
        if (PQstatus(m_conn) != CONNECTION_OK) {
            std::string msg = PQerrorMessage(m_conn);
            PQfinish(m_conn);
            m_conn = nullptr;
            throw StoreError(StoreError::Kind::Connection, "PostgreSQL connection failed: " + msg);
        }
        // Keep server notices (e.g. "relation already exists, skipping") out of stderr.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
        // Goes through script (plain PQexec), not through the prepared-statement cache.
        script("SET client_min_messages TO warning");
    }
    ~PostgresConnection() override
    {
        if (m_conn)
            PQfinish(m_conn);
    }

    Rows query(std::string_view sql, const Params& params) override
    {
        // run throws on any unsuccessful status, so rows are built only from a completed result.
        // SQL NULL becomes nullopt, and other values are copied with their byte length, so
        // embedded zero bytes survive.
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

    // Row by row (libpq's single-row mode): the whole result is never held at once.
    void each(std::string_view sql, const Params& params, const RowCallback& f) override
    {
        // Reads straight from the current PGresult without copying. Its views become invalid once
        // the loop clears that result, so the callback must copy anything it keeps. integer parses
        // the text form and yields 0 when the text is not a number.
        class View final : public RowView
        {
        public:
            PGresult* r = nullptr;
            int row = 0;
            bool isNull(std::size_t i) const override { return PQgetisnull(r, row, static_cast<int>(i)); }
            std::string_view view(std::size_t i) const override
            {
                const int c = static_cast<int>(i);
                return std::string_view(PQgetvalue(r, row, c), static_cast<std::size_t>(PQgetlength(r, row, c)));
            }
            std::int64_t integer(std::size_t i) const override
            {
                const auto v = view(i);
                std::int64_t out = 0;
                std::from_chars(v.data(), v.data() + v.size(), out);
                return out;
            }
        };
        send(sql, params);
        // If single-row mode cannot be set, the rows still arrive in one result and are handled
        // below, but the connection is marked so it is not reused.
        if (!PQsetSingleRowMode(m_conn))
            m_broken = true;
        View view;
        std::optional<std::string> failure;
        // PQgetResult must be called until it returns null before the connection can take another
        // command. The loop therefore keeps draining after a failure and throws only at the end.
        for (;;) {
            Result r(PQgetResult(m_conn));
            if (!r.get())
                break;
            const auto status = PQresultStatus(r.get());
            // In single-row mode each row arrives as its own PGRES_SINGLE_TUPLE result, and a
            // final PGRES_TUPLES_OK with no rows ends the set. Once a failure is recorded, later
            // rows are drained but not passed on.
            if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && !failure) {
                view.r = r.get();
                try {
                    for (view.row = 0; view.row < PQntuples(r.get()); ++view.row)
                        f(view);
                } catch (...) {
                    // The rest of the result is still on its way: this connection cannot be reused.
                    m_broken = true;
                    throw;
                }
            } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK
                       && !failure) {
                try {
                    // Only the first error is kept. check builds its message, which is rethrown as
                    // Kind::Other after draining.
                    check(r.get());
                } catch (const StoreError& e) {
                    failure = e.what();
                }
            }
        }
        if (failure)
            throw StoreError(StoreError::Kind::Other, *failure);
    }

    // substring() of a value stored EXTERNAL (uncompressed) fetches only the TOAST chunks
    // that hold the slice; the bytes come back in binary, not as hex text.
    std::optional<std::string> readBlob(const BlobLocation& at, const std::string& key, std::uint64_t offset,
                                        std::size_t length) override
    {
        // SQL substring counts from 1, hence offset + 1. For example, offset 0 and length 4096 ask
        // for bytes 1 through 4096. Table and column names are pasted into the text; only the
        // bounds and the key are parameters. The result is requested in binary so the bytes come
        // back raw.
        const std::string sql = std::string("SELECT substring(") + at.column + " from ?::integer for ?::integer) FROM "
                                + at.table + " WHERE " + at.keyColumn + " = ?";
        const Result r
            = run(sql, {static_cast<std::int64_t>(offset + 1), static_cast<std::int64_t>(length), key}, kBinaryResult);
        // A missing row or a NULL value yields nullopt. An offset past the end yields an empty
        // string, because substring then returns empty bytes.
        if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
            return std::nullopt;
        return std::string(PQgetvalue(r.get(), 0, 0), static_cast<std::size_t>(PQgetlength(r.get(), 0, 0)));
    }

    std::int64_t execute(std::string_view sql, const Params& params) override
    {
        Result r = run(sql, params);
        // PQcmdTuples gives the affected-row count as text, or an empty string for commands that
        // report none; the empty case becomes 0.
        const char* n = PQcmdTuples(r.get());
        return (n && *n) ? std::stoll(n) : 0;
    }

    void script(std::string_view sql) override
    {
        // PQexec accepts several semicolon-separated statements and bypasses the prepared cache,
        // which suits fixed scripts and transaction control.
        Result r(PQexec(m_conn, std::string(sql).c_str()));
        check(r.get());
    }

    void begin(bool) override { script("BEGIN"); }
    void commit() override
    {
        script("COMMIT");
        // Statements that failed inside the transaction could not be deallocated then; the
        // connection is idle again now, so they are deallocated here.
        dropStale();
    }
    void rollback() override
    {
        // ROLLBACK is sent only while a transaction, possibly an aborted one, is open. Calling
        // rollback after a failed COMMIT, or outside any transaction, therefore sends nothing.
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            script("ROLLBACK");
        dropStale();
    }
    bool healthy() const override
    {
        // A connection is reusable only when no results were left pending, it is still connected,
        // and no transaction is open or aborted.
        return !m_broken && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    }
    bool stillOpen() override
    {
        // An idle connection is sent nothing, except the farewell and the end of the stream
        // when the server ends it; reading what is waiting (libpq's socket never blocks)
        // turns such a connection bad.
        for (int i = 0; i < 4 && healthy(); ++i) {
            // With a zero timeout, poll only reports whether bytes are already waiting.
            // PQconsumeInput then reads them; on a closed socket it fails and the status check in
            // healthy turns false.
            pollfd waiting{PQsocket(m_conn), POLLIN, 0};
            if (::poll(&waiting, 1, 0) <= 0 || !PQconsumeInput(m_conn))
                break;
        }
        return healthy();
    }

private:
    // Parameter arrays in the layout libpq expects. values point into texts or, for blobs, into
    // the caller's Params, so both must outlive the call that sends them. A null entry in values
    // sends SQL NULL.
    struct Bound
    {
        std::vector<std::string> texts;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
    };

    // Each statement is parsed once per connection and then reused; the server also keeps
    // its plan when a generic one costs no more than planning each time. The least
    // recently used ones go when the cache is full.
    static constexpr std::size_t kMaxPrepared = 256;

    // Returns the server-side name for the numbered text. On a hit the entry moves to the front of
    // m_recent; splice keeps the stored iterator valid. On a miss with 256 entries, the last one
    // is deallocated first. New names count up per connection (obr1, obr2, …), so a name never
    // repeats on one connection, and the server infers the parameter types.
    const std::string& prepared(std::string_view sql, int nParams)
    {
        std::string text = numberPlaceholders(sql);
        if (auto it = m_prepared.find(text); it != m_prepared.end()) {
            m_recent.splice(m_recent.begin(), m_recent, it->second.recent);
            return it->second.name;
        }
        if (m_prepared.size() >= kMaxPrepared) {
            auto oldest = m_prepared.find(m_recent.back());
            Result r(PQexec(m_conn, ("DEALLOCATE " + oldest->second.name).c_str()));
            m_prepared.erase(oldest);
            m_recent.pop_back();
        }
        std::string name = "obr" + std::to_string(++m_statements);
        Result r(PQprepare(m_conn, name.c_str(), text.c_str(), nParams, nullptr));
        // check throws before anything is cached, so a statement that fails to prepare leaves no
        // entry.
        check(r.get());
        m_recent.push_front(text);
        auto& entry = m_prepared[std::move(text)];
        entry.name = std::move(name);
        entry.recent = m_recent.begin();
        return entry.name;
    }

    // A statement that failed may have failed for its cached plan (a table changed under
    // it): the next use prepares it again.
    void forget(std::string_view sql)
    {
        auto it = m_prepared.find(numberPlaceholders(sql));
        if (it == m_prepared.end())
            return;
        // Inside an open transaction, and above all an aborted one, the server refuses further
        // commands. The DEALLOCATE therefore waits in m_stale until commit or rollback.
        if (PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            Result(PQexec(m_conn, ("DEALLOCATE " + it->second.name).c_str()));
        else
            m_stale.push_back(it->second.name);
        m_recent.erase(it->second.recent);
        m_prepared.erase(it);
    }

    void dropStale()
    {
        for (const auto& name : m_stale)
            Result(PQexec(m_conn, ("DEALLOCATE " + name).c_str()));
        m_stale.clear();
    }

    void send(std::string_view sql, const Params& params)
    {
        // Binding comes first, and the prepared name is looked up for the same parameter count.
        // The caller collects the result afterwards through PQgetResult.
        Bound b = bind(params);
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        if (!PQsendQueryPrepared(m_conn, name.c_str(), static_cast<int>(params.size()), b.values.data(),
                                 b.lengths.data(), b.formats.data(), 0))
            throw StoreError(PQstatus(m_conn) != CONNECTION_OK ? StoreError::Kind::Connection : StoreError::Kind::Other,
                             std::string("PostgreSQL: ") + PQerrorMessage(m_conn));
    }

    // Integers and doubles are sent as their decimal text and strings as themselves, both in text
    // format; blobs are sent in binary. libpq reads lengths only for binary parameters, so text
    // entries leave them at 0.
    static Bound bind(const Params& params)
    {
        Bound b;
        b.texts.resize(params.size());
        b.values.assign(params.size(), nullptr);
        b.lengths.assign(params.size(), 0);
        b.formats.assign(params.size(), 0);
        for (std::size_t i = 0; i < params.size(); ++i) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>) {
                        return;
                    } else if constexpr (std::is_same_v<T, Blob>) {
                        b.values[i] = v.bytes.data();
                        b.lengths[i] = static_cast<int>(v.bytes.size());
                        b.formats[i] = 1; // binary: no escaping of the bytes
                        return;
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        b.texts[i] = v;
                    } else {
                        b.texts[i] = std::to_string(v);
                    }
                    b.values[i] = b.texts[i].c_str();
                },
                params[i]);
        }
        return b;
    }

    static constexpr int kTextResult = 0;
    static constexpr int kBinaryResult = 1;

    Result run(std::string_view sql, const Params& params, int resultFormat = kTextResult)
    {
        const Bound b = bind(params);
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        Result r(PQexecPrepared(m_conn, name.c_str(), static_cast<int>(params.size()), b.values.data(),
                                b.lengths.data(), b.formats.data(), resultFormat));
        try {
            check(r.get());
        } catch (const StoreError&) {
            // Any failure removes the statement from the cache, so a plan made stale by a table
            // change is not reused.
            forget(sql);
            throw;
        }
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
        // SQLSTATE class 23 is an integrity-constraint violation. 40001 (serialization failure)
        // and 40P01 (deadlock) are reported as Busy. Only when none of these codes match is a lost
        // connection reported as Connection.
        if (code.starts_with("23"))
            kind = StoreError::Kind::Constraint;
        else if (code == "40001" || code == "40P01")
            kind = StoreError::Kind::Busy;
        else if (PQstatus(m_conn) != CONNECTION_OK)
            kind = StoreError::Kind::Connection;
        throw StoreError(kind, std::string("PostgreSQL: ") + PQerrorMessage(m_conn));
    }

    struct Prepared
    {
        std::string name;
        std::list<std::string>::iterator recent;
    };

    PGconn* m_conn = nullptr;
    // Set when unread results may still be pending; healthy then refuses the connection.
    bool m_broken = false;
    std::unordered_map<std::string, Prepared> m_prepared; // by the statement's text
    std::list<std::string> m_recent; // most recently used first
    std::vector<std::string> m_stale; // failed inside a transaction: deallocated at its end
    std::uint64_t m_statements = 0;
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
        // Everything up to and including the last '@' is cut off; a URL with no '@' is shown
        // whole.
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
    // Only stores the URL; connection errors surface when connect is first called.
    return std::make_unique<PostgresDatabase>(url);
}

} // namespace obr::store
