#pragma once

#include "api/recovery.h"
#include "auth/throttle.h"
#include "http/metrics.h"
#include "http/router.h"
#include "http/server.h"
#include "mail/outbox.h"
#include "store/database.h"

#include <memory>
#include <string>

namespace obr::app {

// Handler threads for a machine: database work blocks them, so a few per core.
std::size_t defaultWorkerThreads();

// The Prometheus endpoint, GET /metrics: off, on the main listener, or on a listener of its
// own (then only there, e.g. on an address the load balancer does not forward to).
struct MetricsConfig
{
    bool enabled = false;
    std::string host;
    int port = -1; // 0 or more: the separate listener's port (0: the system picks)

    bool separate() const { return port >= 0; }
    bool onMainListener() const { return enabled && !separate(); }
};

struct ServerConfig
{
    std::string host = "127.0.0.1";
    int port = 8787; // 0 lets the system pick one
    std::string publicUrl;
    // Threads that run handlers; 0: defaultWorkerThreads(). Idle and slow connections
    // hold none: they wait on the I/O thread.
    std::size_t threads = 0;
    std::size_t maxPayloadBytes = 40u << 20; // multipart uploads (largest: 30 MB contributions)
    std::size_t maxJsonBytes = 2u << 20;     // any other body
    // Time-outs, connection and buffer limits of the HTTP transport (threads and the
    // two body limits above override its own fields).
    http::ServerLimits http;
    std::size_t listCacheBytes = 64u << 20;
    std::size_t maxAnswerInMemory = 4u << 20;
    auth::ThrottleConfig throttle;
    // Outgoing mail (password resets). Without an SMTP address messages wait in the outbox.
    mail::SmtpSettings smtp;
    mail::WorkerSettings mailWorker;
    api::RecoverySettings recovery;
    MetricsConfig metrics;
};

// The whole backend: database (migrated on construction), routes and the HTTP listener.
class ServerApp
{
public:
    ServerApp(ServerConfig config, std::unique_ptr<store::Database> db);
    ~ServerApp();

    // False when an address cannot be bound (e.g. the port is in use): the main one, or the
    // metrics listener's (then metricsBindFailed()).
    bool bind();
    bool metricsBindFailed() const { return m_metricsBindFailed; }
    int port() const { return m_port; }
    // The separate metrics listener's port; 0 without one.
    int metricsPort() const { return m_metricsPort; }
    std::string baseUrl() const;
    // Serves until stop() is called, then finishes the answers in flight.
    void run();
    // From any thread (a signal handler's waiter); run() returns once in-flight work is done.
    void stop();
    bool running() const { return m_http->running(); }

    store::Database& db() { return *m_db; }
    http::Router& router() { return m_router; }
    const ServerConfig& config() const { return m_config; }
    // The background mail sender; none without an SMTP address.
    mail::MailWorker* mailWorker() { return m_mail.get(); }

private:
    void handle(http::Request& req, http::Response& res);
    void serveMetrics(const http::Request& req, http::Response& res);

    ServerConfig m_config;
    std::unique_ptr<store::Database> m_db;
    auth::LoginThrottle m_throttle;
    http::Router m_router;
    std::unique_ptr<http::HttpServer> m_http;
    std::unique_ptr<mail::MailWorker> m_mail;
    int m_port = 0;
    http::RequestMetrics m_metrics;
    bool m_counting = false;
    std::unique_ptr<http::HttpServer> m_metricsHttp;
    int m_metricsPort = 0;
    bool m_metricsBindFailed = false;
    double m_startedAt = 0; // seconds since the epoch
};

} // namespace obr::app
