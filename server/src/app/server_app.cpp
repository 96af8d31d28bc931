#include "app/server_app.h"

#include "api/routes.h"
#include "auth/sessions.h"
#include "store/migrations.h"
#include "util/log.h"

#include <chrono>
#include <thread>

namespace obr::app {

std::size_t defaultWorkerThreads()
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(cores * 4, 8, 64);
}

namespace {

ServerConfig resolved(ServerConfig config)
{
    if (config.threads == 0)
        config.threads = defaultWorkerThreads();
    config.http.workers = config.threads;
    config.http.maxBodyBytes = config.maxPayloadBytes;
    config.http.maxOtherBodyBytes = std::min(config.maxJsonBytes, config.maxPayloadBytes);
    return config;
}

} // namespace

ServerApp::ServerApp(ServerConfig config, std::unique_ptr<store::Database> db)
    : m_config(resolved(std::move(config)))
    , m_db(std::move(db))
    , m_throttle(*m_db, m_config.throttle)
    , m_router(*m_db, auth::authenticate,
               http::RouterLimits{m_config.maxJsonBytes, m_config.publicUrl, m_config.maxAnswerInMemory,
                                  m_config.listCacheBytes})
{
    // One connection per worker (and a couple for nested reads), kept open and reused.
    m_db->setPoolLimit(m_config.threads + 2);
    store::migrate(*m_db);
    api::addAuthRoutes(m_router, m_throttle);
    api::addAccountRoutes(m_router, m_throttle);
    api::addClientesRoutes(m_router);
    api::addPresupuestosRoutes(m_router);
    api::addEmpresaRoutes(m_router);
    api::addDashboardRoutes(m_router);
    api::addCentroTecnicoRoutes(m_router);
    api::addAdminRoutes(m_router);
    api::addFileRoutes(m_router);
    m_http = std::make_unique<http::HttpServer>(m_config.http,
                                                [this](http::Request& req, http::Response& res) { handle(req, res); });
}

ServerApp::~ServerApp()
{
    stop();
}

void ServerApp::handle(http::Request& req, http::Response& res)
{
    const auto start = std::chrono::steady_clock::now();
    m_router.dispatch(req, res);
    // Method, path, status and time only: never headers (tokens) or bodies (passwords).
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    util::logLine(req.method + " " + req.path + " " + std::to_string(res.status) + " " + std::to_string(ms.count())
                  + "ms");
}

bool ServerApp::bind()
{
    if (!m_http->bind(m_config.host, m_config.port))
        return false;
    m_port = m_http->port();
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
    m_http->run();
}

void ServerApp::stop()
{
    m_http->stop();
}

} // namespace obr::app
