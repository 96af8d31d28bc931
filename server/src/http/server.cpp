/*
 * Runs the HTTP server's life cycle: binding, accepting connections, keeping them in a registry
 * and stopping them. Accepting and stopping run on the control strand, while each connection runs
 * on its own strand. The registry holds weak pointers under registryMutex and is capped at
 * maxConnections; a connection over the cap gets a fixed 503 answer. stop() posts beginStop, which
 * closes the acceptor, asks each connection to finish, and arms a grace timer that force-closes
 * whatever is left. run() serves on the calling thread plus extra I/O threads and stops the worker
 * pool once they all return.
 */
#include "http/server.h"

#include "http/outgoing.h"
#include "http/server_core.h"

#include <csignal>
#include <thread>

namespace obr::http {

void HttpServer::Impl::accept()
{
    // Each accepted socket gets its own strand, so the handlers of one connection never run at the
    // same time.
    acceptor.async_accept(asio::make_strand(ioc), [this](boost::system::error_code ec, tcp::socket socket) {
        if (stopping)
            return;
        if (ec) {
            // A closed acceptor means beginStop ran, so the loop ends; any other error retries
            // after 100 ms.
            if (!acceptor.is_open())
                return;
            // Out of descriptors or a transient failure: pause instead of spinning.
            acceptPause.expires_after(std::chrono::milliseconds(100));
            acceptPause.async_wait([this](boost::system::error_code e) {
                if (!e && !stopping)
                    accept();
            });
            return;
        }
        std::shared_ptr<ConnectionControl> conn;
        {
            std::lock_guard lock(registryMutex);
            // The count and the insert happen under one lock, while connectionGone erases from
            // other threads.
            if (registry.size() < server.m_limits.maxConnections) {
                conn = makeConnection(*this, std::move(socket));
                registry.emplace(conn.get(), conn);
            }
        }
        if (conn) {
            asio::dispatch(conn->executor(), [conn] { conn->start(); });
        } else {
            // Full: a short refusal instead of a connection that hangs.
            auto s = std::make_shared<tcp::socket>(std::move(socket));
            auto text = std::make_shared<std::string>(
                "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 1\r\n"
                "Connection: close\r\nContent-Length: "
                + std::to_string(errorJson(503).size()) + "\r\n\r\n" + errorJson(503));
            asio::async_write(*s, asio::buffer(*text), [s, text](boost::system::error_code, std::size_t) {
                boost::system::error_code e;
                s->shutdown(tcp::socket::shutdown_both, e);
                s->close(e);
            });
        }
        // Accepting is re-armed after both a new connection and a refusal.
        accept();
    });
}

void HttpServer::Impl::connectionGone(ConnectionControl* c)
{
    std::size_t left = 0;
    {
        std::lock_guard lock(registryMutex);
        registry.erase(c);
        left = registry.size();
    }
    if (left == 0 && stopping)
        asio::post(control, [this] { graceTimer.cancel(); });
}

void HttpServer::Impl::beginStop()
{
    // exchange turns a second stop into a no-op.
    if (stopping.exchange(true))
        return;
    boost::system::error_code ec;
    // Closing the acceptor makes the pending accept complete with an error, and its handler
    // returns because stopping is set.
    acceptor.close(ec);
    acceptPause.cancel();
    std::vector<std::shared_ptr<ConnectionControl>> all;
    {
        std::lock_guard lock(registryMutex);
        // Strong references are collected under the lock, and the posts happen after it is
        // released.
        for (auto& [_, weak] : registry)
            if (auto c = weak.lock())
                all.push_back(std::move(c));
    }
    // With no connections no timer is armed, so ioc.run can run out of work and return.
    if (all.empty())
        return;
    graceTimer.expires_after(server.m_limits.shutdownGrace);
    graceTimer.async_wait([this](boost::system::error_code e) {
        if (!e)
            forceCloseAll();
    });
    for (auto& c : all)
        asio::post(c->executor(), [c] { c->onServerStop(); });
}

void HttpServer::Impl::forceCloseAll()
{
    std::vector<std::shared_ptr<ConnectionControl>> all;
    {
        std::lock_guard lock(registryMutex);
        for (auto& [_, weak] : registry)
            if (auto c = weak.lock())
                all.push_back(std::move(c));
    }
    for (auto& c : all)
        asio::post(c->executor(), [c] { c->forceClose(); });
}

HttpServer::HttpServer(ServerLimits limits, RequestHandler handler, BodyLimitLookup bodyLimits)
    : m_limits(limits)
{
    // sendfile() to a client that went away raises SIGPIPE (send() is told not to):
    // a closed connection must never end the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_impl = std::make_unique<Impl>(*this, std::move(handler), std::move(bodyLimits));
}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& host, int port)
{
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    tcp::endpoint endpoint;
    // The host is not an address literal, so it is resolved as a name.
    if (ec) {
        // A host name: the first address it resolves to.
        tcp::resolver resolver(m_impl->ioc);
        auto results = resolver.resolve(host, std::to_string(port), ec);
        if (ec || results.empty())
            return false;
        endpoint = results.begin()->endpoint();
    } else {
        endpoint = tcp::endpoint(address, static_cast<unsigned short>(port));
    }
    auto& acceptor = m_impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (ec)
        return false;
    // SO_REUSEADDR only: a restart may bind over connections in TIME_WAIT, but a second
    // server can never silently share a port that is taken (no SO_REUSEPORT).
    acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    acceptor.bind(endpoint, ec);
    if (ec) {
        // The acceptor is closed on failure, so a later run() returns at once.
        acceptor.close();
        return false;
    }
    // The system's backlog (SOMAXCONN, capped by net.core.somaxconn).
    acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close();
        return false;
    }
    // With port 0 this reads back the port the system chose.
    m_port = acceptor.local_endpoint().port();
    return true;
}

void HttpServer::run()
{
    // Without a successful bind there is nothing to serve.
    if (!m_impl->acceptor.is_open())
        return;
    m_impl->workers.start();
    m_impl->accept();
    m_running = true;
    std::vector<std::thread> io;
    // ioThreads of 0 counts as 1. The calling thread is one of the I/O threads, so a setting of 4
    // starts 3 more.
    for (std::size_t i = 1; i < std::max<std::size_t>(1, m_limits.ioThreads); ++i)
        io.emplace_back([this] { m_impl->ioc.run(); });
    m_impl->ioc.run();
    for (auto& t : io)
        t.join();
    // The pool stops only after every I/O thread has returned, and it first runs any tasks still
    // queued.
    m_impl->workers.stop();
    m_running = false;
}

void HttpServer::stop()
{
    // Posting puts beginStop on the same strand as the acceptor and timers, whichever thread calls
    // stop.
    asio::post(m_impl->control, [impl = m_impl.get()] { impl->beginStop(); });
}

std::size_t HttpServer::connections() const
{
    std::lock_guard lock(m_impl->registryMutex);
    return m_impl->registry.size();
}

} // namespace obr::http
