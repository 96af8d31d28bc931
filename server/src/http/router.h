#pragma once

#include "http/json_body.h"
#include "http/json_writer.h"
#include "http/list_cache.h"
#include "http/message.h"
#include "http/server.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace obr::store {
class Database;
}

namespace obr::http {

// Who may call a route. The router checks it before the handler runs.
enum class Access { Public, User, Admin, SuperAdmin };

struct AuthUser
{
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string role;
    bool isSuperAdmin = false;
    std::string status;
    // The user's data version, read with the session (see store::DataOwnerScope).
    std::int64_t dataVersion = 0;

    bool isAdmin() const { return role == "admin"; }
};

struct RouterLimits
{
    std::size_t maxJsonBytes = 1 << 20;
    // The address clients reach the server at; empty: taken from each request's Host.
    std::string publicUrl;
    // A list answer larger than this is written to a temporary file instead of memory
    // (and not cached).
    std::size_t maxAnswerInMemory = 4u << 20;
    // Memory for cached list answers, all users together (their gzip forms included).
    std::size_t listCacheBytes = 64u << 20;
    // Disk for cached answers too long for memory (temporary files, in the page cache).
    std::size_t spoolCacheBytes = 1u << 30;
};

class RequestContext
{
public:
    RequestContext(const Request& request, Response& response, store::Database& database,
                   const RouterLimits& limits)
        : req(request)
        , res(response)
        , db(database)
        , m_limits(limits)
    {
    }

    const Request& req;
    Response& res;
    store::Database& db;
    std::optional<AuthUser> user;
    int status = 200;
    // Set by a handler that filled `res` with an answer of its own (a download): the
    // router then sends it as it is instead of the JSON its handler returns.
    bool answered = false;

    JsonBody body() const { return JsonBody::parse(req, m_limits.maxJsonBytes); }
    const AuthUser& currentUser() const { return *user; }
    std::string clientAddress() const { return req.remote_addr; }
    std::string query(const std::string& key) const { return req.has_param(key) ? req.get_param_value(key) : ""; }
    // Absolute base for the addresses the server hands out, without a trailing slash.
    std::string publicBaseUrl() const;

private:
    const RouterLimits& m_limits;
};

// A handler returns the payload keys; the router adds "ok": true.
using Handler = std::function<nlohmann::json(RequestContext&)>;
// For long lists: writes the payload keys straight into the answer, after "ok": true.
using WriterHandler = std::function<void(RequestContext&, JsonWriter&)>;
// Answers a request by itself (files), without the JSON envelope.
using RawHandler = std::function<void(const Request&, Response&, store::Database&)>;
// Resolves the bearer token into a user, or throws ApiError.
using Authenticator = std::function<AuthUser(RequestContext&)>;

class Router
{
public:
    Router(store::Database& db, Authenticator authenticator, RouterLimits limits = {});

    void add(const std::string& method, const std::string& path, Access access, Handler handler);
    void get(const std::string& path, Access access, Handler handler) { add("GET", path, access, std::move(handler)); }
    void post(const std::string& path, Access access, Handler handler) { add("POST", path, access, std::move(handler)); }
    void getWritten(const std::string& path, Access access, WriterHandler handler);
    // A list of the signed-in user's own records: its answer is kept in memory, with its
    // gzip form, until the user's data version changes (any write transaction of theirs).
    // Only for answers that depend on nothing but the user's data.
    void getCachedList(const std::string& path, Access access, WriterHandler handler);
    // Public GET for every path under the prefix.
    void getPrefix(const std::string& prefix, RawHandler handler);
    // The largest body the path takes (uploads): the transport refuses a larger one
    // with `message` before reading it.
    void limitBody(const std::string& path, std::uint64_t bytes, std::string message);
    // For the transport, from its I/O thread: routes are fixed once serving starts.
    std::optional<BodyLimit> bodyLimit(std::string_view path) const;
    // A public web page at exactly `path`: GET, HEAD and POST answered by the handler itself.
    void page(const std::string& path, RawHandler handler);

    // Answers every request, always with the JSON envelope.
    // Every writing transaction of an authenticated request's handler bumps that user's
    // data version (store::DataOwnerScope), whatever the endpoint.
    void dispatch(const Request& req, Response& res);

    // Every exact path (routes and pages) and every prefix, for the request metrics.
    std::vector<std::string> exactPaths() const;
    std::vector<std::string> prefixes() const;

    ListCache& listCache() { return m_cache; }
    SpoolCache& spoolCache() { return m_spoolCache; }

private:
    struct Route
    {
        Access access;
        Handler handler;
        WriterHandler writer;
        bool cached = false;
    };
    void writeList(const Route& route, RequestContext& ctx);

    store::Database& m_db;
    Authenticator m_authenticator;
    RouterLimits m_limits;
    std::map<std::string, std::map<std::string, Route>> m_routes; // path -> method -> route
    std::vector<std::pair<std::string, RawHandler>> m_prefixes;
    std::map<std::string, BodyLimit, std::less<>> m_bodyLimits;
    std::map<std::string, RawHandler> m_pages;
    ListCache m_cache;
    SpoolCache m_spoolCache;
};

void writeJson(Response& res, int status, const nlohmann::json& body);
void writeError(Response& res, int status, const std::string& message);

} // namespace obr::http
