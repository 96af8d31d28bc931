#pragma once

#include "http/server.h"
#include "http/worker_pool.h"

#include <atomic>
#include <boost/asio.hpp>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace obr::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// What the server asks of one of its connections.
class ConnectionControl
{
public:
    virtual ~ConnectionControl() = default;
    virtual void start() = 0;
    // The server is stopping: idle and half-received requests end now; a request
    // being handled is answered, with "Connection: close".
    virtual void onServerStop() = 0;
    virtual void forceClose() = 0;
    virtual asio::any_io_executor executor() = 0;
};

std::shared_ptr<ConnectionControl> makeConnection(HttpServer::Impl& server, tcp::socket socket);

struct HttpServer::Impl
{
    Impl(HttpServer& owner, RequestHandler h, BodyLimitLookup limits)
        : server(owner)
        , handler(std::move(h))
        , bodyLimits(std::move(limits))
        , control(asio::make_strand(ioc))
        , acceptor(control)
        , acceptPause(control)
        , graceTimer(control)
        , workers(owner.m_limits.workers)
    { }

    void accept();
    void beginStop();
    void forceCloseAll();
    void connectionGone(ConnectionControl* c);

    HttpServer& server;
    RequestHandler handler;
    BodyLimitLookup bodyLimits;
    asio::io_context ioc;
    // The acceptor, the stop sequence and their timers live on this strand.
    asio::strand<asio::io_context::executor_type> control;
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    asio::steady_timer graceTimer;
    WorkerPool workers;

    std::mutex registryMutex;
    std::unordered_map<ConnectionControl*, std::weak_ptr<ConnectionControl>> registry;
    std::atomic<std::size_t> bufferedBodyBytes{0};
    std::atomic<bool> stopping{false};
};

} // namespace obr::http
