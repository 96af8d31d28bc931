#include "app/server_app.h"

#include "api/routes.h"
#include "auth/sessions.h"
#include "http/api_error.h"
#include "store/migrations.h"
#include "util/log.h"

#include <sys/socket.h>

#include <chrono>

namespace obr::app {
namespace {

using Clock = std::chrono::steady_clock;
thread_local Clock::time_point t_requestStart;

// Below this size compressing costs more than it saves.
constexpr std::size_t kCompressAbove = 1024;

const char* messageForStatus(int status)
{
    switch (status) {
    case 404:
        return http::messages::kNotFound;
    case 405:
        return http::messages::kMethodNotAllowed;
    case 413:
        return http::messages::kTooLarge;
    default:
        return status >= 500 ? http::messages::kInternal : http::messages::kBadRequest;
    }
}

} // namespace

ServerApp::ServerApp(ServerConfig config, std::unique_ptr<store::Database> db)
    : m_config(std::move(config))
    , m_db(std::move(db))
    , m_throttle(*m_db, m_config.throttle)
    , m_router(*m_db, auth::authenticate, http::RouterLimits{m_config.maxJsonBytes, m_config.publicUrl})
{
    store::migrate(*m_db);
    api::addAuthRoutes(m_router, m_throttle);
    api::addAccountRoutes(m_router);
    api::addClientesRoutes(m_router);
    api::addPresupuestosRoutes(m_router);
    api::addEmpresaRoutes(m_router);
    api::addCentroTecnicoRoutes(m_router);
    api::addFileRoutes(m_router);
    configureHttp();
}

ServerApp::~ServerApp()
{
    stop();
}

void ServerApp::configureHttp()
{
    const std::size_t threads = m_config.threads;
    m_http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_http.set_tcp_nodelay(true);
    m_http.set_keep_alive_max_count(10000);
    m_http.set_keep_alive_timeout(5);
    m_http.set_read_timeout(30);
    m_http.set_write_timeout(30);
    m_http.set_payload_max_length(m_config.maxPayloadBytes);
    // The library's default adds SO_REUSEPORT, which would let a second server
    // silently share a port that is already taken.
    m_http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });

    m_http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        m_router.dispatch(req, res);
        // The library compresses whatever the client accepts, preferring brotli at its slowest
        // setting (seconds for a large list). Offer it gzip alone, and only for answers big
        // enough to gain from it. The request object belongs to the connection loop.
        auto& headers = const_cast<httplib::Headers&>(req.headers);
        const bool gzip = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
        headers.erase("Accept-Encoding");
        if (gzip && res.body.size() >= kCompressAbove)
            headers.emplace("Accept-Encoding", "gzip");
    };
    m_http.Get(".*", handle);
    m_http.Post(".*", handle);
    m_http.Put(".*", handle);
    m_http.Patch(".*", handle);
    m_http.Delete(".*", handle);
    m_http.Options(".*", handle);

    m_http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                http::writeError(res, res.status, messageForStatus(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        util::logError(req.method + " " + req.path + " failed: " + what);
        http::writeError(res, 500, http::messages::kInternal);
    });
    // Method, path, status and time only: never headers (tokens) or bodies (passwords).
    m_http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        long ms = 0;
        if (t_requestStart != Clock::time_point{})
            ms = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t_requestStart).count());
        util::logLine(req.method + " " + req.path + " " + std::to_string(res.status) + " " + std::to_string(ms)
                      + "ms");
        t_requestStart = {};
    });
}

bool ServerApp::bind()
{
    if (m_config.port == 0) {
        m_port = m_http.bind_to_any_port(m_config.host);
        return m_port > 0;
    }
    if (!m_http.bind_to_port(m_config.host, m_config.port))
        return false;
    m_port = m_config.port;
    return true;
}

std::string ServerApp::baseUrl() const
{
    if (!m_config.publicUrl.empty())
        return m_config.publicUrl;
    return "http://" + m_config.host + ":" + std::to_string(m_port);
}

void ServerApp::run()
{
    m_http.listen_after_bind();
}

void ServerApp::stop()
{
    if (m_http.is_running())
        m_http.stop();
}

} // namespace obr::app
