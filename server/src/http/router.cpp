#include "http/router.h"

#include "http/api_error.h"
#include "store/database.h"
#include "util/log.h"

namespace obr::http {

Router::Router(store::Database& db, Authenticator authenticator, RouterLimits limits)
    : m_db(db)
    , m_authenticator(std::move(authenticator))
    , m_limits(limits)
{
}

void Router::add(const std::string& method, const std::string& path, Access access, Handler handler)
{
    m_routes[path][method] = Route{access, std::move(handler), nullptr};
}

void Router::getWritten(const std::string& path, Access access, WriterHandler handler)
{
    m_routes[path]["GET"] = Route{access, nullptr, std::move(handler)};
}

void Router::getPrefix(const std::string& prefix, RawHandler handler)
{
    m_prefixes.emplace_back(prefix, std::move(handler));
}

std::string RequestContext::publicBaseUrl() const
{
    if (!m_limits.publicUrl.empty())
        return m_limits.publicUrl;
    return "http://" + req.get_header_value("Host");
}

void writeJson(httplib::Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    // Replace invalid UTF-8 instead of throwing while answering. JSON is UTF-8 by definition,
    // and the bare type is the one the HTTP library knows to compress.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void writeError(httplib::Response& res, int status, const std::string& message)
{
    writeJson(res, status, {{"ok", false}, {"error", message}});
}

void Router::dispatch(const httplib::Request& req, httplib::Response& res)
{
    auto pathIt = m_routes.find(req.path);
    if (pathIt == m_routes.end()) {
        for (const auto& [prefix, handler] : m_prefixes) {
            if (!req.path.starts_with(prefix))
                continue;
            if (req.method != "GET" && req.method != "HEAD") {
                res.set_header("Allow", "GET");
                writeError(res, 405, messages::kMethodNotAllowed);
                return;
            }
            try {
                handler(req, res, m_db);
            } catch (const ApiError& e) {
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
            allow += (allow.empty() ? "" : ", ") + m;
        res.set_header("Allow", allow);
        writeError(res, 405, messages::kMethodNotAllowed);
        return;
    }
    const Route& route = routeIt->second;
    RequestContext ctx(req, res, m_db, m_limits);
    try {
        if (route.access != Access::Public) {
            ctx.user = m_authenticator(ctx);
            if (route.access == Access::Admin && !ctx.user->isAdmin())
                throw ApiError::forbidden("Necesitás permisos de administrador para esta acción.");
            if (route.access == Access::SuperAdmin && !(ctx.user->isAdmin() && ctx.user->isSuperAdmin))
                throw ApiError::forbidden("Solo el super administrador puede realizar esta acción.");
        }
        if (route.writer) {
            JsonWriter writer(64 * 1024);
            writer.beginObject().key("ok").value(true);
            route.writer(ctx, writer);
            writer.endObject();
            res.status = ctx.status;
            res.set_content(writer.take(), "application/json");
            return;
        }
        nlohmann::json payload = route.handler(ctx);
        if (payload.is_null())
            payload = nlohmann::json::object();
        // Added in place: a list answer can hold thousands of records, never copy it.
        payload["ok"] = true;
        writeJson(res, ctx.status, payload);
    } catch (const ApiError& e) {
        writeError(res, e.status(), e.what());
    } catch (const std::exception& e) {
        util::logError(req.method + " " + req.path + " failed: " + e.what());
        writeError(res, 500, messages::kInternal);
    }
}

} // namespace obr::http
