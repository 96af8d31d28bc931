/*
 * Builds the running server from a configuration and a database. It resolves the thread and body
 * limits, sizes the connection pool, migrates the schema and registers every route group,
 * including a public /healthz. It also creates a mail worker if SMTP is enabled and a second
 * listener if metrics use a separate address. handle is the entry point for every main-listener
 * request: it dispatches, records metrics when counting and logs one line. Callers construct the
 * server, call bind and then run, which blocks until stop; the destructor also calls stop.
 */
#include "app/server_app.h"

#include "api/routes.h"
#include "auth/sessions.h"
#include "http/api_error.h"
#include "store/migrations.h"
#include "util/log.h"

#include <chrono>
#include <optional>
#include <thread>

namespace obr::app {

// For example, 4 cores give 16 threads, 1 core gives 8 (the lower bound) and 32 cores give 64. If
// hardware_concurrency reports 0, max turns it into 1.
std::size_t defaultWorkerThreads()
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(cores * 4, 8, 64);
}

namespace {

// A thread count of 0 means the default. Bodies on non-upload paths are capped at the smaller of
// the JSON and payload limits.
ServerConfig resolved(ServerConfig config)
{
    if (config.threads == 0)
        config.threads = defaultWorkerThreads();
    config.http.workers = config.threads;
    config.http.maxBodyBytes = config.maxPayloadBytes;
    config.http.maxOtherBodyBytes = std::min(config.maxJsonBytes, config.maxPayloadBytes);
    return config;
}

// Whether the database answers a trivial query that reads from it. The pool never lends a
// connection the database ended while it sat idle, so the answer is about the database.
bool databaseAnswers(store::Database& db)
{
    try {
        // Any exception from the pool or the query counts as unavailable and is logged.
        db.read([](store::Connection& c) { c.queryOne("SELECT 1 FROM schema_migrations LIMIT 1"); });
        return true;
    } catch (const std::exception& e) {
        util::logError(std::string("health check: ") + e.what());
        return false;
    }
}

// For load balancers and monitors: no session, nothing about the installation, never cached.
nlohmann::json health(http::RequestContext& ctx)
{
    ctx.res.set_header("Cache-Control", "no-store");
    if (databaseAnswers(ctx.db))
        return {{"status", "ok"}};
    // The body carries a fixed message; the exception text goes only to the log.
    ctx.status = 503;
    return {{"ok", false}, {"status", "unavailable"}, {"error", "La base de datos no responde."}};
}

// Calls begin on construction and end on destruction, so the in-flight count drops even if
// dispatch throws. Copying is deleted so end runs once per begin.
class InFlight
{
public:
    explicit InFlight(http::RequestMetrics& m)
        : m_metrics(m)
    {
        m_metrics.begin();
    }
    ~InFlight() { m_metrics.end(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    http::RequestMetrics& m_metrics;
};

} // namespace

// db must not be null: the throttle, the router and every later step use *m_db.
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
    // Migration runs before any route is added or any listener exists, so no request sees an old
    // schema.
    store::migrate(*m_db);
    api::addAuthRoutes(m_router, m_throttle);
    api::addAccountRoutes(m_router, m_throttle);
    api::addClientesRoutes(m_router);
    api::addPresupuestosRoutes(m_router);
    api::addEmpresaRoutes(m_router);
    api::addDashboardRoutes(m_router);
    api::addRemindersRoutes(m_router);
    api::addCentroTecnicoRoutes(m_router);
    api::addAdminRoutes(m_router);
    api::addFileRoutes(m_router);
    api::addSupportRoutes(m_router);
    // m_mail stays null without SMTP; the wake callback, run and stop all check for that.
    if (m_config.smtp.enabled())
        m_mail = std::make_unique<mail::MailWorker>(*m_db, m_config.smtp, m_config.mailWorker);
    // The reset link points at the configured public address or at this server itself, never at
    // a request's Host header, which whoever asks for the link could choose.
    api::addRecoveryRoutes(m_router, m_config.recovery, [this] { return baseUrl(); }, [this] {
        if (m_mail)
            m_mail->wake();
    });
    m_router.get("/healthz", http::Access::Public, health);
    // The third callback lets the server ask the router for each path's body limit before reading
    // a body.
    m_http = std::make_unique<http::HttpServer>(
        m_config.http, [this](http::Request& req, http::Response& res) { handle(req, res); },
        [this](std::string_view path) { return m_router.bodyLimit(path); });

    // Start time in seconds since the epoch, as a double, reported as process_start_time_seconds.
    m_startedAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Metrics are collected whenever they are enabled or served on their own listener.
    m_counting = m_config.metrics.enabled || m_config.metrics.separate();
    // Registers the router's paths and prefixes with m_metrics, which route() uses to label each
    // request.
    for (const auto& path : m_router.exactPaths())
        m_metrics.addRoute(path);
    for (const auto& prefix : m_router.prefixes())
        m_metrics.addPrefix(prefix);
    if (m_config.metrics.onMainListener())
        m_metrics.addRoute("/metrics");
    // The second listener serves only /metrics; every other path gets 404.
    if (m_config.metrics.separate()) {
        // A handful of scrapes at a time, small requests only.
        http::ServerLimits limits;
        limits.workers = 2;
        limits.maxConnections = 256;
        limits.maxBodyBytes = 64 * 1024;
        limits.maxOtherBodyBytes = 64 * 1024;
        limits.maxBufferedBodyBytes = 1u << 20;
        limits.shutdownGrace = std::chrono::milliseconds(2000);
        m_metricsHttp = std::make_unique<http::HttpServer>(limits, [this](http::Request& req, http::Response& res) {
            if (req.path == "/metrics")
                serveMetrics(req, res);
            else
                http::writeError(res, 404, http::messages::kNotFound);
        });
    }
}

ServerApp::~ServerApp()
{
    stop();
}

void ServerApp::handle(http::Request& req, http::Response& res)
{
    const auto start = std::chrono::steady_clock::now();
    // Without counting, /metrics on the main listener is not special and goes to the router like
    // any path.
    if (!m_counting) {
        m_router.dispatch(req, res);
    } else {
        InFlight counted(m_metrics);
        if (m_config.metrics.onMainListener() && req.path == "/metrics")
            serveMetrics(req, res);
        else
            m_router.dispatch(req, res);
    }
    // Elapsed time includes metrics rendering when /metrics was served here.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (m_counting)
        m_metrics.record(m_metrics.route(req.path), res.status, elapsed);
    // Method, path, status and time only: never headers (tokens) or bodies (passwords).
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
    util::logLine(req.method + " " + req.path + " " + std::to_string(res.status) + " " + std::to_string(ms.count())
                  + "ms");
}

// Returns false if the main listener cannot bind. If only the metrics listener fails,
// m_metricsBindFailed is set while the main listener stays bound. m_port keeps the port the
// listener reports, which baseUrl uses.
bool ServerApp::bind()
{
    if (!m_http->bind(m_config.host, m_config.port))
        return false;
    m_port = m_http->port();
    if (m_metricsHttp) {
        if (!m_metricsHttp->bind(m_config.metrics.host, m_config.metrics.port)) {
            m_metricsBindFailed = true;
            return false;
        }
        m_metricsPort = m_metricsHttp->port();
    }
    return true;
}

void ServerApp::serveMetrics(const http::Request& req, http::Response& res)
{
    // Only GET and HEAD are answered; anything else gets 405 with an Allow header.
    if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        http::writeError(res, 405, http::messages::kMethodNotAllowed);
        return;
    }
    namespace prom = http::prometheus;
    std::string out;
    out.reserve(16 * 1024);
    m_metrics.write(out);

    prom::family(out, "obranova_http_connections", "gauge", "Open client connections on the main listener.");
    out += "obranova_http_connections " + std::to_string(m_http->connections()) + "\n";

    prom::family(out, "obranova_signin_failures_total", "counter",
                 "Wrong e-mail or password, at sign-in and wherever a password is confirmed.");
    out += "obranova_signin_failures_total " + std::to_string(m_throttle.failures()) + "\n";
    prom::family(out, "obranova_signin_refused_total", "counter",
                 "Password attempts refused because the e-mail or the client address was locked.");
    out += "obranova_signin_refused_total " + std::to_string(m_throttle.refusals()) + "\n";

    // Read now from the database, shared by every server: each of them reports the same depth.
    std::optional<std::pair<std::int64_t, std::int64_t>> outbox;
    // A failing database does not fail the scrape: obranova_database_up reports 0 and the outbox
    // family is left out.
    try {
        outbox = m_db->read([](store::Connection& c) {
            // One pass counts both states; COALESCE turns the NULL sum over no rows into 0.
            auto row = c.queryOne("SELECT COALESCE(SUM(CASE WHEN status = 'pending' THEN 1 ELSE 0 END), 0), "
                                  "COALESCE(SUM(CASE WHEN status = 'failed' THEN 1 ELSE 0 END), 0) "
                                  "FROM mail_outbox WHERE status IN ('pending', 'failed')");
            return std::pair{row->integer(0), row->integer(1)};
        });
    } catch (const std::exception& e) {
        util::logError(std::string("metrics: cannot read the mail outbox: ") + e.what());
    }
    prom::family(out, "obranova_database_up", "gauge", "Whether the database answered this scrape's query.");
    out += std::string("obranova_database_up ") + (outbox ? "1" : "0") + "\n";
    prom::family(out, "obranova_database_connections", "gauge", "Database connections this server holds open.");
    out += "obranova_database_connections " + std::to_string(m_db->openConnections()) + "\n";
    if (outbox) {
        prom::family(out, "obranova_mail_outbox_messages", "gauge",
                     "Mails in the outbox: waiting to be sent, or given up after repeated failures.");
        out += "obranova_mail_outbox_messages{status=\"pending\"} " + std::to_string(outbox->first) + "\n";
        out += "obranova_mail_outbox_messages{status=\"failed\"} " + std::to_string(outbox->second) + "\n";
    }
    prom::family(out, "process_start_time_seconds", "gauge", "When the server started, in seconds since the epoch.");
    out += "process_start_time_seconds " + prom::number(m_startedAt) + "\n";

    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::move(out), prom::kContentType);
}

std::string ServerApp::baseUrl() const
{
    if (!m_config.publicUrl.empty())
        return m_config.publicUrl;
    return "http://" + m_config.host + ":" + std::to_string(m_port);
}

// Starts the mail worker and the metrics thread, then blocks in the main listener. When that
// returns, it stops the metrics listener and joins its thread.
void ServerApp::run()
{
    if (m_mail)
        m_mail->start();
    std::thread metrics;
    if (m_metricsHttp)
        metrics = std::thread([this] { m_metricsHttp->run(); });
    m_http->run();
    if (metrics.joinable()) {
        m_metricsHttp->stop();
        metrics.join();
    }
}

// Stops both listeners and the mail worker; the destructor also calls it.
void ServerApp::stop()
{
    m_http->stop();
    if (m_metricsHttp)
        m_metricsHttp->stop();
    if (m_mail)
        m_mail->stop();
}

} // namespace obr::app
