#pragma once

#include "http/message.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace obr::http {

// What one connection and the server as a whole may take. Slow or idle clients hold a
// socket and a small buffer, never a thread; the limits below bound those too.
struct ServerLimits
{
    std::size_t workers = 8; // threads that run handlers (database work blocks them)
    std::size_t ioThreads = 1; // threads that read and write sockets
    std::size_t maxConnections = 16384;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 40u << 20; // a multipart/form-data body (uploads)
    std::size_t maxOtherBodyBytes = 2u << 20; // any other body (JSON)
    std::size_t maxBufferedBodyBytes = 256u << 20; // all bodies being received, together
    std::chrono::milliseconds headerTimeout{
        10'000}; // from a request's first byte (or the connection) to its blank line
    std::chrono::milliseconds bodyIdleTimeout{15'000}; // a body that stops arriving
    std::chrono::milliseconds bodyTimeout{300'000}; // a whole body
    std::chrono::milliseconds keepAliveTimeout{30'000}; // between requests on one connection
    std::chrono::milliseconds sendTimeout{30'000}; // a client that stops reading its answer
    std::chrono::milliseconds shutdownGrace{10'000}; // answers in flight when stopping
};

// Runs on a worker thread: fills the response for a complete request.
using RequestHandler = std::function<void(Request&, Response&)>;

// The largest body a path takes and the message that refuses a larger one (413). A
// body announced larger is refused before any of it is read; a chunked one is cut
// off as soon as it passes the limit.
struct BodyLimit
{
    std::uint64_t bytes;
    std::string message;
};
// Called on the I/O thread with each request's decoded path; nullopt: the server's
// own limits (maxBodyBytes for multipart, maxOtherBodyBytes for the rest).
using BodyLimitLookup = std::function<std::optional<BodyLimit>(std::string_view path)>;

// An HTTP/1.1 server (RFC 9112) on Boost.Beast and Asio. Framing is strict: a
// request whose length is ambiguous is refused with 400 and the connection closed,
// every body is read in full or the connection closed, pipelined requests are
// answered in order, HEAD answers carry no body, and Range is honoured only on
// answers that declare "Accept-Ranges: bytes". Answers of 1 KB and more in a
// compressible type are gzip-compressed (libdeflate) for clients that accept it.
class HttpServer
{
public:
    HttpServer(ServerLimits limits, RequestHandler handler, BodyLimitLookup bodyLimits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // SO_REUSEADDR only (never SO_REUSEPORT) and the system's listen backlog. False
    // when the address cannot be bound (e.g. the port is taken). Port 0: the system picks.
    bool bind(const std::string& host, int port);
    int port() const { return m_port; }

    // Serves until stop(), then finishes the answers in flight (at most shutdownGrace)
    // and returns.
    void run();
    // From any thread; returns at once.
    void stop();
    bool running() const { return m_running; }

    const ServerLimits& limits() const { return m_limits; }
    std::size_t connections() const;

    struct Impl;

private:
    ServerLimits m_limits;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
    std::atomic<bool> m_running{false};
};

} // namespace obr::http
