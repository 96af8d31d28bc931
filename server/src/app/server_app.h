#pragma once

#include "auth/throttle.h"
#include "http/router.h"
#include "store/database.h"

#include <httplib.h>

#include <memory>
#include <string>

namespace obr::app {

struct ServerConfig
{
    std::string host = "127.0.0.1";
    int port = 8787; // 0 lets the system pick one
    std::string publicUrl;
    // Every keep-alive connection holds a worker for its life (Qt opens six per
    // host), so the pool is sized for many clients at once.
    std::size_t threads = 96;
    std::size_t maxPayloadBytes = 40u << 20; // multipart uploads (largest: 30 MB contributions)
    std::size_t maxJsonBytes = 2u << 20;
    auth::ThrottleConfig throttle;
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
    // Serves until stop() is called.
    void run();
    void stop();
    bool running() const { return m_http.is_running(); }

    store::Database& db() { return *m_db; }
    const ServerConfig& config() const { return m_config; }

private:
    void configureHttp();

    ServerConfig m_config;
    std::unique_ptr<store::Database> m_db;
    auth::LoginThrottle m_throttle;
    http::Router m_router;
    httplib::Server m_http;
    int m_port = 0;
};

} // namespace obr::app
