/*
 * Maps requests to handlers registered by exact path and method, by path prefix, or as whole
 * pages, and turns what a handler returns or throws into a JSON answer with an "ok" key. dispatch
 * tries pages first, then exact routes, then prefixes. For exact routes it checks the route's
 * access level through the authenticator and opens a data-owner scope for the signed-in user
 * before running the handler. Writer routes go through writeList, which streams JSON into memory
 * and moves it to an unlinked temporary file once it grows past maxAnswerInMemory. Cached lists
 * are stored per user and data version, in memory or on disk, depending on their size.
 */
#include "http/router.h"

#include "http/api_error.h"
#include "http/compress.h"
#include "store/database.h"
#include "util/log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace obr::http {

// The byte budgets of both caches are fixed here from the limits.
Router::Router(store::Database& db, Authenticator authenticator, RouterLimits limits)
    : m_db(db)
    , m_authenticator(std::move(authenticator))
    , m_limits(limits)
    , m_cache(limits.listCacheBytes)
    , m_spoolCache(limits.spoolCacheBytes)
{
}

void Router::add(const std::string& method, const std::string& path, Access access, Handler handler)
{
    // Registering the same path and method again replaces the earlier route; the route is never
    // cached.
    m_routes[path][method] = Route{access, std::move(handler), nullptr};
}

void Router::getWritten(const std::string& path, Access access, WriterHandler handler)
{
    // Only the writer is set, and dispatch sends any route with a writer through writeList; HEAD
    // reaches it because dispatch maps HEAD to GET.
    m_routes[path]["GET"] = Route{access, nullptr, std::move(handler)};
}

void Router::getCachedList(const std::string& path, Access access, WriterHandler handler)
{
    // A public route is never cached: the cache key includes the user id, and writeList also
    // requires a signed-in user before it caches.
    m_routes[path]["GET"] = Route{access, nullptr, std::move(handler), access != Access::Public};
}

void Router::getPrefix(const std::string& prefix, RawHandler handler)
{
    // Prefixes are kept in registration order, and dispatch uses the first one that matches. A
    // short prefix added earlier therefore takes every path under a longer prefix added later.
    m_prefixes.emplace_back(prefix, std::move(handler));
}

void Router::limitBody(const std::string& path, std::uint64_t bytes, std::string message)
{
    // A second limit for the same path replaces the first.
    m_bodyLimits[path] = BodyLimit{bytes, std::move(message)};
}

std::optional<BodyLimit> Router::bodyLimit(std::string_view path) const
{
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    if (auto it = m_bodyLimits.find(path); it != m_bodyLimits.end())
        return it->second;
    return std::nullopt;
}

void Router::page(const std::string& path, RawHandler handler)
{
    m_pages[path] = std::move(handler);
}

std::vector<std::string> Router::exactPaths() const
{
    std::vector<std::string> paths;
    // Each path appears once however many methods it has; a path that is both a route and a page
    // appears twice.
    for (const auto& [path, _] : m_routes)
        paths.push_back(path);
    for (const auto& [path, _] : m_pages)
        paths.push_back(path);
    return paths;
}

std::vector<std::string> Router::prefixes() const
{
    std::vector<std::string> all;
    for (const auto& [prefix, _] : m_prefixes)
        all.push_back(prefix);
    return all;
}

std::string RequestContext::publicBaseUrl() const
{
    if (!m_limits.publicUrl.empty())
        return m_limits.publicUrl;
    // The Host header is used exactly as the client sent it.
    return "http://" + req.get_header_value("Host");
}

void writeJson(Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    // Replace invalid UTF-8 instead of throwing while answering. JSON is UTF-8 by definition.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void writeError(Response& res, int status, const std::string& message)
{
    writeJson(res, status, {{"ok", false}, {"error", message}});
}

namespace {

// An unlinked temporary file that a long answer is written to, gzip-compressed on the way
// when the client takes it, so only a fixed buffer of it is ever in memory.
class Spool
{
public:
    // mkstemp fills in the XXXXXX in path in place and opens the file. Unlinking it at once leaves
    // the descriptor as the only way to reach it, so the data disappears when that descriptor is
    // closed.
    explicit Spool(bool gzip)
    {
        const char* dir = std::getenv("TMPDIR");
        std::string path = std::string(dir && *dir ? dir : "/tmp") + "/obranova-answer-XXXXXX";
        m_fd = ::mkstemp(path.data());
        if (m_fd < 0)
            throw std::runtime_error("cannot create a temporary file for a long answer");
        ::unlink(path.c_str());
        if (gzip)
            m_gzip = std::make_unique<GzipStream>(&Spool::sinkToFile, this, 3);
    }
    ~Spool()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void write(std::string_view text)
    {
        if (m_gzip)
            m_gzip->write(text);
        else
            append(text);
    }

    std::shared_ptr<SpooledBody> finish()
    {
        // Finishing the stream pushes its last compressed bytes into the file before m_size is
        // read.
        if (m_gzip)
            m_gzip->finish();
        auto body = std::make_shared<SpooledBody>(m_fd, m_size, m_gzip != nullptr);
        // Ownership of the descriptor passes to the SpooledBody, so the destructor must not close
        // it.
        m_fd = -1;
        return body;
    }

private:
    static void sinkToFile(void* self, std::string_view bytes) { static_cast<Spool*>(self)->append(bytes); }
    void append(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // write may accept fewer bytes than it was given, so the loop goes on with the rest
            // until nothing is left.
            const auto n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0)
                throw std::runtime_error("cannot write a long answer to its temporary file");
            bytes.remove_prefix(static_cast<std::size_t>(n));
            m_size += static_cast<std::uint64_t>(n);
        }
    }

    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::unique_ptr<GzipStream> m_gzip;
};

} // namespace

void Router::writeList(const Route& route, RequestContext& ctx)
{
    // Caching needs both the route flag and a signed-in user.
    const bool cacheable = route.cached && ctx.user;
    const bool gzip = ctx.req.accepts_gzip();
    // The query string is part of what was asked (a list may take filters one day).
    std::string key = ctx.req.path;
    for (const auto& [k, v] : ctx.req.params) {
        // NUL separators keep different queries apart: a=bc gives path\0a\0bc and ab=c gives
        // path\0ab\0c.
        key += '\0';
        key += k;
        key += '\0';
        key += v;
    }
    // A long answer is kept as a file in the form this client takes.
    const std::string spoolKey = key + (gzip ? "#gzip" : "");
    if (cacheable) {
        // A hit counts only for this user at this data version; any write by the user changes the
        // version and misses.
        if (auto hit = m_cache.find(key, ctx.user->id, ctx.user->dataVersion)) {
            ctx.res.status = 200;
            ctx.res.set_shared(std::move(hit), "application/json");
            return;
        }
        if (auto hit = m_spoolCache.find(spoolKey, ctx.user->id, ctx.user->dataVersion)) {
            ctx.res.status = 200;
            ctx.res.set_spooled(std::move(hit), "application/json");
            return;
        }
    }
    JsonWriter writer(64 * 1024);
    std::unique_ptr<Spool> spool;
    // The spool is created on the first spill only, so answers that stay under the limit never
    // touch the disk.
    writer.spillAt(m_limits.maxAnswerInMemory, [&](std::string_view text) {
        if (!spool)
            spool = std::make_unique<Spool>(gzip);
        spool->write(text);
    });
    // The envelope is opened before the handler runs, so the handler's keys follow "ok": true.
    writer.beginObject().key("ok").value(true);
    route.writer(ctx, writer);
    writer.endObject();
    // The status is read after the handler ran, because the handler may change ctx.status.
    ctx.res.status = ctx.status;
    if (writer.spilled()) {
        // flush pushes the text still buffered into the spool before the file is finished.
        writer.flush();
        auto file = spool->finish();
        // Only 200 answers are cached, charged at their size on disk.
        if (cacheable && ctx.status == 200)
            m_spoolCache.put(spoolKey, ctx.user->id, ctx.user->dataVersion, file, file->size);
        ctx.res.set_spooled(std::move(file), "application/json");
        return;
    }
    if (!cacheable || ctx.status != 200) {
        ctx.res.set_content(writer.take(), "application/json");
        return;
    }
    auto body = std::make_shared<SharedBody>();
    body->plain = writer.take();
    // Bodies under kCompressAbove keep an empty gzip form, which adds nothing to the cache cost.
    if (body->plain.size() >= kCompressAbove)
        body->gzip = gzipText(body->plain);
    // The cost counts both stored forms: for example, a 10000-byte plain body with a 2000-byte
    // gzip form costs 12000.
    m_cache.put(key, ctx.user->id, ctx.user->dataVersion, body, body->plain.size() + body->gzip.size());
    ctx.res.set_shared(std::move(body), "application/json");
}

void Router::dispatch(const Request& req, Response& res)
{
    // Pages are checked first, so a page hides any route registered at the same path.
    if (auto page = m_pages.find(req.path); page != m_pages.end()) {
        if (req.method != "GET" && req.method != "HEAD" && req.method != "POST") {
            res.set_header("Allow", "GET, HEAD, POST");
            writeError(res, 405, messages::kMethodNotAllowed);
            return;
        }
        try {
            // Any exception from a page handler becomes a logged 500.
            page->second(req, res, m_db);
        } catch (const std::exception& e) {
            util::logError(req.method + " " + req.path + " failed: " + e.what());
            writeError(res, 500, messages::kInternal);
        }
        return;
    }
    auto pathIt = m_routes.find(req.path);
    // Prefixes are consulted only when no exact route has this path.
    if (pathIt == m_routes.end()) {
        for (const auto& [prefix, handler] : m_prefixes) {
            if (!req.path.starts_with(prefix))
                continue;
            if (req.method != "GET" && req.method != "HEAD") {
                res.set_header("Allow", "GET, HEAD");
                writeError(res, 405, messages::kMethodNotAllowed);
                return;
            }
            try {
                handler(req, res, m_db);
                // A stored file may be fetched in parts (RFC 9110 §14); JSON answers never.
                if (res.status == 200)
                    res.set_header("Accept-Ranges", "bytes");
            } catch (const ApiError& e) {
                // An ApiError keeps its own status and message and is not logged.
                writeError(res, e.status(), e.what());
            } catch (const std::exception& e) {
                util::logError(req.method + " " + req.path + " failed: " + e.what());
                writeError(res, 500, messages::kInternal);
            }
            return;
        }
        writeError(res, 404, messages::kNotFound);
        return;
    }
    // HEAD is answered like GET, without the body.
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    auto routeIt = pathIt->second.find(method);
    if (routeIt == pathIt->second.end()) {
        std::string allow;
        for (const auto& [m, _] : pathIt->second)
            allow += (allow.empty() ? "" : ", ") + m + (m == "GET" ? ", HEAD" : "");
        res.set_header("Allow", allow);
        writeError(res, 405, messages::kMethodNotAllowed);
        return;
    }
    const Route& route = routeIt->second;
    RequestContext ctx(req, res, m_db, m_limits);
    try {
        if (route.access != Access::Public) {
            // The authenticator either returns a user or throws; the throw is caught below and
            // answered as an error.
            ctx.user = m_authenticator(ctx);
            if (route.access == Access::Admin && !ctx.user->isAdmin())
                throw ApiError::forbidden("Necesitás permisos de administrador para esta acción.");
            // SuperAdmin needs the admin role as well as the super-admin flag.
            if (route.access == Access::SuperAdmin && !(ctx.user->isAdmin() && ctx.user->isSuperAdmin))
                throw ApiError::forbidden("Solo el super administrador puede realizar esta acción.");
        }
        // From here on every write transaction of this request bumps the user's data
        // version, inside that transaction: whatever the endpoint, the next list sees it.
        std::optional<store::DataOwnerScope> owner;
        if (ctx.user)
            owner.emplace(ctx.user->id);
        if (route.writer) {
            writeList(route, ctx);
            return;
        }
        nlohmann::json payload = route.handler(ctx);
        // The handler has already filled res, so the returned JSON is dropped.
        if (ctx.answered)
            return;
        if (payload.is_null())
            payload = nlohmann::json::object();
        // Added in place: a list answer can hold thousands of records, never copy it. A handler
        // that answers a refusal with more than the error (a message to show) sets "ok" itself.
        if (!payload.contains("ok"))
            payload["ok"] = true;
        writeJson(res, ctx.status, payload);
    } catch (const ApiError& e) {
        // A shared or spooled body set before the throw would otherwise be sent in place of the
        // error JSON.
        res.shared.reset();
        res.spooled.reset();
        // When the error has an id, it is added to the answer as error_id.
        if (e.errorId().empty())
            writeError(res, e.status(), e.what());
        else
            writeJson(res, e.status(), {{"ok", false}, {"error", e.what()}, {"error_id", e.errorId()}});
    } catch (const std::exception& e) {
        util::logError(req.method + " " + req.path + " failed: " + e.what());
        res.shared.reset();
        res.spooled.reset();
        writeError(res, 500, messages::kInternal);
    }
}

} // namespace obr::http
