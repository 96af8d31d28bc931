#pragma once

#include "api/recovery.h"
#include "auth/throttle.h"
#include "http/router.h"
#include "http/server.h"
#include "mail/outbox.h"
#include "store/database.h"

#include <memory>
#include <string>

namespace obr::app {

// Handler threads for a machine: database work blocks them, so a few per core.
std::size_t defaultWorkerThreads();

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
};

// The whole backend: database (migrated on construction), routes and the HTTP listener.
class ServerApp
{
public:
    ServerApp(ServerConfig config, std::unique_ptr<store::Database> db);
    ~ServerApp();

    // False when the address cannot be bound (e.g. the port is in use).
    bool bind();
    int port() const { return m_port; }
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

    ServerConfig m_config;
    std::unique_ptr<store::Database> m_db;
    auth::LoginThrottle m_throttle;
    http::Router m_router;
    std::unique_ptr<http::HttpServer> m_http;
    std::unique_ptr<mail::MailWorker> m_mail;
    int m_port = 0;
};

} // namespace obr::app
