#include "http/server.h"

#include "http/compress.h"

#include <boost/asio.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

#include <condition_variable>
#include <csignal>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace obr::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// ---------------------------------------------------------------- worker pool

// Handlers block on the database, so they run here and never on the threads that
// move bytes. First come, first served; a connection has at most one request in
// the queue, so no connection can crowd the others out.
class WorkerPool
{
public:
    explicit WorkerPool(std::size_t threads)
        : m_threads(threads)
    {
    }
    ~WorkerPool() { stop(); }

    void start()
    {
        for (std::size_t i = 0; i < m_threads; ++i)
            m_workers.emplace_back([this] { loop(); });
    }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_one();
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        for (auto& t : m_workers)
            t.join();
        m_workers.clear();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::size_t m_threads;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    bool m_stopping = false;
};

// ---------------------------------------------------------------- answers

const char* reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The Date header, formatted once a second per thread.
const std::string& httpDate()
{
    thread_local std::time_t last = 0;
    thread_local std::string text;
    const std::time_t now = std::time(nullptr);
    if (now != last) {
        last = now;
        std::tm tm{};
        gmtime_r(&now, &tm);
        char buf[64];
        std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        text = buf;
    }
    return text;
}

// The transport's own refusals carry the API's JSON envelope too.
std::string errorJson(int status)
{
    const char* message = "La solicitud no es válida.";
    switch (status) {
    case 408: message = "La solicitud tardó demasiado en llegar."; break;
    case 413: message = "La solicitud es demasiado grande."; break;
    case 417: message = "La expectativa de la solicitud no se puede cumplir."; break;
    case 431: message = "Los encabezados de la solicitud son demasiado grandes."; break;
    case 501: message = "La codificación de la solicitud no está soportada."; break;
    case 503: message = "El servidor está ocupado. Intentá de nuevo en unos segundos."; break;
    default: break;
    }
    return std::string("{\"ok\":false,\"error\":\"") + message + "\"}";
}

bool compressibleType(std::string_view type)
{
    return type.starts_with("application/json") || type.starts_with("text/");
}

// One range of "bytes=first-last" (RFC 9110 §14.1.2) against a body of `size` bytes.
// nullopt: no usable single range (the whole body is sent); {size, size}: unsatisfiable.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parseRange(std::string_view header, std::uint64_t size)
{
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    };
    header = trim(header);
    if (header.size() < 6 || !beast::iequals(header.substr(0, 6), "bytes="))
        return std::nullopt;
    const auto spec = trim(header.substr(6));
    if (spec.find(',') != std::string_view::npos)
        return std::nullopt; // several ranges: answered whole, which the RFC allows
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    auto number = [](std::string_view s, std::uint64_t& out) {
        if (s.empty() || s.size() > 19)
            return false;
        out = 0;
        for (char c : s) {
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return true;
    };
    const auto a = trim(spec.substr(0, dash));
    const auto b = trim(spec.substr(dash + 1));
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (a.empty()) {
        if (!number(b, last))
            return std::nullopt;
        if (last == 0 || size == 0)
            return std::make_pair(size, size);
        first = last >= size ? 0 : size - last;
        return std::make_pair(first, size - 1);
    }
    if (!number(a, first))
        return std::nullopt;
    if (b.empty())
        last = size ? size - 1 : 0;
    else if (!number(b, last) || last < first)
        return std::nullopt;
    if (first >= size)
        return std::make_pair(size, size);
    return std::make_pair(first, std::min(last, size - 1));
}

// What the worker hands back to the connection: the header block and the body to send.
struct Outgoing
{
    std::string head;
    std::string ownBody; // a body the worker built (compressed, an error, a range)
    std::shared_ptr<const SharedBody> shared; // keeps a cached body alive while it is sent
    // What to send after the head: a slice of ownBody or of the shared body. (Kept as
    // an offset, not a view: the struct moves between threads, and a short string's
    // bytes move with it.)
    enum class Source { None, Own, Shared, SharedGzip } source = Source::None;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string_view body() const
    {
        switch (source) {
        case Source::Own: return std::string_view(ownBody).substr(offset, length);
        case Source::Shared: return std::string_view(shared->plain).substr(offset, length);
        case Source::SharedGzip: return std::string_view(shared->gzip).substr(offset, length);
        default: return {};
        }
    }
    void own(std::string text)
    {
        ownBody = std::move(text);
        source = Source::Own;
        offset = 0;
        length = ownBody.size();
    }
    std::shared_ptr<SpooledBody> spooled;     // or a file
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;
    bool close = false;
};

// Turns a handler's response into bytes on the wire (RFC 9110/9112).
Outgoing serialize(const Request& req, Response& res, bool keepAlive)
{
    Outgoing out;
    const bool head = req.method == "HEAD";
    const bool noBody = res.status == 204 || res.status == 304 || (res.status >= 100 && res.status < 200);
    std::string contentType = res.get_header_value("Content-Type");
    std::string_view plain;
    if (res.shared)
        plain = res.shared->plain;
    else if (!res.spooled)
        plain = res.body;

    std::string extra;
    bool gzipped = false;
    std::uint64_t length = 0;

    // Range: only where the answer says it takes one (file downloads), only on a whole 200.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> range;
    if (res.status == 200 && (req.method == "GET" || head) && !res.spooled
        && res.get_header_value("Accept-Ranges") == "bytes" && req.has_header("Range") && !req.has_header("If-Range"))
        range = parseRange(req.get_header_value("Range"), plain.size());
    if (range && range->first == plain.size()) {
        // Unsatisfiable: 416 with the size it could have asked for.
        res.status = 416;
        res.headers.erase("Content-Disposition");
        res.headers.erase("Cache-Control");
        res.set_header("Content-Range", "bytes */" + std::to_string(plain.size()));
        res.set_header("Content-Type", "application/json");
        contentType = "application/json";
        out.own("{\"ok\":false,\"error\":\"El rango pedido está fuera del archivo.\"}");
        length = out.length;
    } else if (range) {
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(range->first) + "-" + std::to_string(range->second)
                                            + "/" + std::to_string(plain.size()));
        if (res.shared) {
            out.shared = res.shared;
            out.source = Outgoing::Source::Shared;
        } else {
            out.own(std::move(res.body));
        }
        out.offset = range->first;
        out.length = range->second - range->first + 1;
        length = out.length;
    } else if (res.spooled) {
        out.spooled = res.spooled;
        out.fileLength = res.spooled->size;
        extra += "Vary: Accept-Encoding\r\n";
        length = out.fileLength;
        gzipped = res.spooled->gzip;
    } else {
        const bool compressible = compressibleType(contentType) && !res.has_header("Content-Encoding");
        const bool gzip = compressible && !noBody && plain.size() >= kCompressAbove && req.accepts_gzip();
        if (compressible)
            extra += "Vary: Accept-Encoding\r\n";
        if (gzip && res.shared && !res.shared->gzip.empty()) {
            out.shared = res.shared;
            out.source = Outgoing::Source::SharedGzip;
            out.length = res.shared->gzip.size();
            gzipped = true;
        } else if (gzip) {
            out.own(gzipText(plain, 4));
            gzipped = true;
        } else if (res.shared) {
            out.shared = res.shared;
            out.source = Outgoing::Source::Shared;
            out.length = plain.size();
        } else {
            out.own(std::move(res.body));
        }
        length = out.length;
    }
    if (gzipped)
        extra += "Content-Encoding: gzip\r\n";

    std::string& h = out.head;
    h.reserve(256 + res.headers.size() * 48);
    h += "HTTP/1.1 ";
    h += std::to_string(res.status);
    h += ' ';
    h += reason(res.status);
    h += "\r\nDate: ";
    h += httpDate();
    h += "\r\n";
    for (const auto& [k, v] : res.headers) {
        // The transport owns the framing headers.
        if (beast::iequals(k, "Content-Length") || beast::iequals(k, "Transfer-Encoding")
            || beast::iequals(k, "Connection") || beast::iequals(k, "Date"))
            continue;
        h += k;
        h += ": ";
        h += v;
        h += "\r\n";
    }
    h += extra;
    if (!noBody) {
        h += "Content-Length: ";
        h += std::to_string(length);
        h += "\r\n";
    }
    out.close = !keepAlive;
    if (out.close)
        h += "Connection: close\r\n";
    else if (req.version == 10)
        h += "Connection: keep-alive\r\n";
    h += "\r\n";
    if (head || noBody) {
        out.source = Outgoing::Source::None;
        out.length = 0;
        out.spooled.reset();
        out.fileLength = 0;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- the server

class Connection;

struct HttpServer::Impl
{
    Impl(HttpServer& owner, RequestHandler h)
        : server(owner)
        , handler(std::move(h))
        , control(asio::make_strand(ioc))
        , acceptor(control)
        , acceptPause(control)
        , graceTimer(control)
        , workers(owner.m_limits.workers)
    {
    }

    void accept();
    void beginStop();
    void forceCloseAll();
    void connectionGone(Connection* c);

    HttpServer& server;
    RequestHandler handler;
    asio::io_context ioc;
    // The acceptor, the stop sequence and their timers live on this strand.
    asio::strand<asio::io_context::executor_type> control;
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    asio::steady_timer graceTimer;
    WorkerPool workers;

    std::mutex registryMutex;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> registry;
    std::atomic<std::size_t> bufferedBodyBytes{0};
    std::atomic<bool> stopping{false};
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(HttpServer::Impl& server, tcp::socket socket)
        : m_server(server)
        , m_limits(server.server.limits())
        , m_socket(std::move(socket))
        , m_timer(m_socket.get_executor())
        , m_buffer(server.server.limits().maxHeaderBytes + 64 * 1024)
    {
    }

    ~Connection()
    {
        releaseBodyBudget();
        m_server.connectionGone(this);
    }

    asio::any_io_executor socketExecutor() { return m_socket.get_executor(); }

    void start()
    {
        boost::system::error_code ec;
        m_socket.set_option(tcp::no_delay(true), ec);
        const auto remote = m_socket.remote_endpoint(ec);
        if (!ec) {
            m_remoteAddr = remote.address().to_string();
            m_remotePort = remote.port();
        }
        readHeader(m_limits.headerTimeout);
    }

    // The server is stopping: idle and half-received requests end now; a request
    // being handled is answered, with "Connection: close".
    void onServerStop()
    {
        m_closeAfterAnswer = true;
        if (m_state == State::Idle || m_state == State::Header || m_state == State::Body)
            closeNow();
    }

    void forceClose() { closeNow(); }

private:
    enum class State { Idle, Header, Body, Handling, Writing, Closing, Closed };
    static constexpr std::size_t kDrainBytes = 16 * 1024;
    using Parser = bhttp::request_parser<bhttp::string_body>;

    // ------------------------------------------------------------ timers

    void arm(std::chrono::milliseconds timeout)
    {
        ++m_timerGeneration;
        m_timer.expires_after(timeout);
        m_timer.async_wait([self = shared_from_this(), gen = m_timerGeneration](boost::system::error_code ec) {
            if (ec || gen != self->m_timerGeneration)
                return;
            self->onTimeout();
        });
    }

    void disarm()
    {
        ++m_timerGeneration;
        m_timer.cancel();
    }

    void onTimeout()
    {
        m_timedOut = true;
        if (m_state == State::Header && m_buffer.size() > 0 && !m_server.stopping) {
            // Part of a request came and then nothing: say so before closing.
            m_state = State::Closing;
            boost::system::error_code ec;
            m_socket.cancel(ec);
            return;
        }
        closeNow();
    }

    // ------------------------------------------------------------ reading

    // Waits for the next request without holding a buffer: an idle connection costs
    // its socket and little else.
    void awaitRequest()
    {
        if (m_server.stopping || m_closeAfterAnswer)
            return closeNow();
        if (m_buffer.size() > 0)
            return readHeader(m_limits.headerTimeout); // pipelined: already here
        m_state = State::Idle;
        m_buffer.shrink_to_fit();
        arm(m_limits.keepAliveTimeout);
        m_socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](boost::system::error_code ec) {
            if (self->m_state != State::Idle)
                return;
            if (ec)
                return self->closeNow();
            self->readHeader(self->m_limits.headerTimeout);
        });
    }

    void readHeader(std::chrono::milliseconds timeout)
    {
        m_state = State::Header;
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxHeaderBytes));
        m_parser->body_limit(m_limits.maxBodyBytes);
        arm(timeout);
        bhttp::async_read_header(m_socket, m_buffer, *m_parser,
                                 [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                                     self->onHeader(ec);
                                 });
    }

    void onHeader(boost::system::error_code ec)
    {
        if (m_state == State::Closed)
            return;
        if (ec) {
            if (m_state == State::Closing && m_timedOut)
                return refuse(408);
            if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow)
                return refuse(431);
            // A Content-Length above the largest body any request may have: refused unread.
            if (ec == bhttp::error::body_limit)
                return refuse(413);
            if (ec == bhttp::error::end_of_stream || ec == asio::error::eof || ec == asio::error::operation_aborted
                || ec == asio::error::connection_reset || m_timedOut)
                return closeNow();
            // Malformed or ambiguous framing (RFC 9112 §6.3): refuse, never guess.
            return refuse(400);
        }
        auto& msg = m_parser->get();
        const int version = msg.version();
        const auto host = std::distance(msg.equal_range(bhttp::field::host).first,
                                        msg.equal_range(bhttp::field::host).second);
        const auto te = std::distance(msg.equal_range(bhttp::field::transfer_encoding).first,
                                      msg.equal_range(bhttp::field::transfer_encoding).second);
        const bool hasLength = msg.find(bhttp::field::content_length) != msg.end();
        if (version != 10 && version != 11)
            return refuse(400);
        if ((version == 11 && host != 1) || host > 1)
            return refuse(400);
        if (te > 0) {
            // A coding other than chunked alone, chunked not last, with a Content-Length, or
            // in HTTP/1.0: the length cannot be trusted.
            if (te > 1 || hasLength || version == 10 || !m_parser->chunked())
                return refuse(400);
            if (!beast::iequals(beast::string_view(msg[bhttp::field::transfer_encoding]), "chunked"))
                return refuse(501);
        }
        const auto expect = msg[bhttp::field::expect];
        if (!expect.empty() && !beast::iequals(expect, "100-continue"))
            return refuse(417);

        // The largest body this request may have, known before reading any of it.
        const auto type = msg[bhttp::field::content_type];
        const bool multipart = type.size() >= 19 && beast::iequals(type.substr(0, 19), "multipart/form-data");
        const std::uint64_t limit = multipart ? m_limits.maxBodyBytes : m_limits.maxOtherBodyBytes;
        m_parser->body_limit(limit);
        if (m_parser->is_done())
            return dispatch();
        const auto length = m_parser->content_length();
        if (length && *length > limit)
            return refuse(413);
        const std::uint64_t reserve = length ? *length : limit;
        if (m_server.bufferedBodyBytes.fetch_add(reserve) + reserve > m_limits.maxBufferedBodyBytes) {
            m_server.bufferedBodyBytes.fetch_sub(reserve);
            return refuse(503);
        }
        m_bodyReserved = reserve;
        if (!expect.empty() && version == 11) {
            // The client waits for this before sending the body.
            m_state = State::Body;
            auto line = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
            arm(m_limits.sendTimeout);
            asio::async_write(m_socket, asio::buffer(*line),
                              [self = shared_from_this(), line](boost::system::error_code ec, std::size_t) {
                                  if (self->m_state != State::Body)
                                      return;
                                  if (ec)
                                      return self->closeNow();
                                  self->startBody();
                              });
            return;
        }
        startBody();
    }

    void startBody()
    {
        m_state = State::Body;
        m_bodyDeadline = Clock::now() + m_limits.bodyTimeout;
        readBody();
    }

    void readBody()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_bodyDeadline - Clock::now());
        if (left.count() <= 0)
            return closeNow();
        arm(std::min(left, m_limits.bodyIdleTimeout));
        bhttp::async_read_some(m_socket, m_buffer, *m_parser,
                               [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                                   self->onBody(ec);
                               });
    }

    void onBody(boost::system::error_code ec)
    {
        if (m_state != State::Body)
            return;
        if (ec) {
            if (ec == bhttp::error::body_limit)
                return refuse(413);
            if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message || ec == asio::error::eof
                || ec == asio::error::operation_aborted || ec == asio::error::connection_reset || m_timedOut)
                return closeNow();
            return refuse(400);
        }
        if (!m_parser->is_done())
            return readBody();
        dispatch();
    }

    // ------------------------------------------------------------ handling

    void dispatch()
    {
        disarm();
        m_state = State::Handling;
        auto msg = m_parser->release();
        m_parser.reset();
        const bool keepAlive = msg.keep_alive() && !m_closeAfterAnswer;

        auto req = std::make_shared<Request>();
        req->method = std::string(msg.method_string());
        req->target = std::string(msg.target());
        req->version = msg.version();
        std::string_view target = req->target;
        // The absolute form (RFC 9112 §3.2.2) names the same resource as its path.
        if (target.size() > 8 && (beast::iequals(target.substr(0, 7), "http://") || beast::iequals(target.substr(0, 8), "https://"))) {
            const auto slash = target.find('/', target.find("//") + 2);
            target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
        }
        const auto q = target.find('?');
        req->path = decodeUrl(target.substr(0, q), false);
        if (q != std::string_view::npos)
            parseQuery(target.substr(q + 1), req->params);
        for (const auto& f : msg)
            req->headers.emplace(std::string(f.name_string()), std::string(f.value()));
        req->body = std::move(msg.body());
        req->remote_addr = m_remoteAddr;
        req->remote_port = m_remotePort;

        auto self = shared_from_this();
        // Keeps run() from returning while the request is with a worker.
        auto guard = std::make_shared<asio::executor_work_guard<asio::io_context::executor_type>>(
            m_server.ioc.get_executor());
        m_server.workers.post([self, req, keepAlive, guard] {
            auto out = std::make_shared<Outgoing>(self->handle(*req, keepAlive));
            asio::post(self->socketExecutor(), [self, out] { self->write(std::move(*out)); });
            guard->reset();
        });
    }

    // On a worker thread.
    Outgoing handle(Request& req, bool keepAlive)
    {
        Response res;
        bool bodyOk = true;
        const auto type = req.get_header_value("Content-Type");
        if (req.is_multipart_form_data())
            bodyOk = parseMultipart(req);
        else if (type.starts_with("application/x-www-form-urlencoded"))
            parseQuery(req.body, req.params);
        if (!bodyOk) {
            res.status = 400;
            res.set_content(errorJson(400), "application/json");
        } else {
            try {
                m_server.handler(req, res);
            } catch (const std::exception&) {
                res = Response{};
                res.status = 500;
                res.set_content(
                    "{\"ok\":false,\"error\":\"Ocurrió un error interno en el servidor. Intentá de nuevo en unos "
                    "minutos.\"}",
                    "application/json");
            }
        }
        try {
            return serialize(req, res, keepAlive);
        } catch (const std::exception&) {
            Response fail;
            fail.status = 500;
            fail.set_content("{\"ok\":false,\"error\":\"Ocurrió un error interno en el servidor.\"}",
                             "application/json");
            return serialize(req, fail, false);
        }
    }

    // ------------------------------------------------------------ writing

    void write(Outgoing out)
    {
        if (m_state == State::Closed)
            return;
        releaseBodyBudget();
        m_state = State::Writing;
        m_out = std::move(out);
        if (m_closeAfterAnswer && !m_out.close) {
            // Stopping while this request ran: tell the client this is the last answer.
            const auto end = m_out.head.rfind("\r\n\r\n");
            m_out.head.insert(end + 2, "Connection: close\r\n");
            m_out.close = true;
        }
        m_headSent = 0;
        m_bodySent = 0;
        writeSome();
    }

    void writeSome()
    {
        arm(m_limits.sendTimeout);
        const std::size_t headLeft = m_out.head.size() - m_headSent;
        const std::string_view body = m_out.body();
        if (headLeft > 0 || m_bodySent < body.size()) {
            std::array<asio::const_buffer, 2> bufs{asio::buffer(m_out.head.data() + m_headSent, headLeft),
                                                   asio::buffer(body.data() + m_bodySent, body.size() - m_bodySent)};
            m_socket.async_write_some(bufs, [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                self->onWritten(ec, n);
            });
            return;
        }
        if (m_out.spooled && m_out.fileOffset < m_out.fileLength)
            return sendFile();
        finishAnswer();
    }

    void onWritten(boost::system::error_code ec, std::size_t n)
    {
        if (m_state != State::Writing)
            return;
        if (ec)
            return closeNow();
        const std::size_t head = std::min(n, m_out.head.size() - m_headSent);
        m_headSent += head;
        m_bodySent += n - head;
        writeSome();
    }

    // A spooled body goes from its file to the socket without passing through memory.
    void sendFile()
    {
        m_socket.native_non_blocking(true);
        for (;;) {
            off_t offset = static_cast<off_t>(m_out.fileOffset);
            const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(m_out.fileLength - m_out.fileOffset, 1u << 20));
            const ssize_t n = ::sendfile(m_socket.native_handle(), m_out.spooled->fd, &offset, chunk);
            if (n > 0) {
                m_out.fileOffset += static_cast<std::uint64_t>(n);
                if (m_out.fileOffset >= m_out.fileLength)
                    return finishAnswer();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                arm(m_limits.sendTimeout);
                m_socket.async_wait(tcp::socket::wait_write, [self = shared_from_this()](boost::system::error_code ec) {
                    if (self->m_state != State::Writing)
                        return;
                    if (ec)
                        return self->closeNow();
                    self->sendFile();
                });
                return;
            }
            return closeNow();
        }
    }

    void finishAnswer()
    {
        const bool close = m_out.close;
        m_out = Outgoing{};
        if (close)
            return lingeringClose();
        awaitRequest();
    }

    // ------------------------------------------------------------ closing

    void refuse(int status)
    {
        disarm();
        m_parser.reset();
        m_closeAfterAnswer = true;
        Request req;
        req.method = "GET";
        Response res;
        res.status = status;
        res.set_content(errorJson(status), "application/json");
        if (status == 503)
            res.set_header("Retry-After", "1");
        Outgoing out = serialize(req, res, false);
        m_state = State::Handling;
        write(std::move(out));
    }

    // After a last answer: stop sending, then read and drop what the client still
    // sends for a moment, so the answer is not lost to a reset.
    void lingeringClose()
    {
        m_state = State::Closing;
        boost::system::error_code ec;
        m_socket.shutdown(tcp::socket::shutdown_send, ec);
        if (ec)
            return closeNow();
        m_lingerDeadline = Clock::now() + std::chrono::seconds(2);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_drain = std::make_unique<char[]>(kDrainBytes);
        linger();
    }

    void linger()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_lingerDeadline - Clock::now());
        if (left.count() <= 0 || m_lingered > (1u << 20))
            return closeNow();
        arm(left);
        m_socket.async_read_some(asio::buffer(m_drain.get(), kDrainBytes), [self = shared_from_this()](boost::system::error_code ec,
                                                                                    std::size_t n) {
            if (self->m_state != State::Closing)
                return;
            if (ec)
                return self->closeNow();
            self->m_lingered += n;
            self->linger();
        });
    }

    void closeNow()
    {
        if (m_state == State::Closed)
            return;
        m_state = State::Closed;
        disarm();
        boost::system::error_code ec;
        m_socket.shutdown(tcp::socket::shutdown_both, ec);
        m_socket.close(ec);
        m_parser.reset();
        releaseBodyBudget();
    }

    void releaseBodyBudget()
    {
        if (m_bodyReserved) {
            m_server.bufferedBodyBytes.fetch_sub(m_bodyReserved);
            m_bodyReserved = 0;
        }
    }

    HttpServer::Impl& m_server;
    const ServerLimits& m_limits;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::uint64_t m_timerGeneration = 0;
    bool m_timedOut = false;
    beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    State m_state = State::Header;
    bool m_closeAfterAnswer = false;
    std::uint64_t m_bodyReserved = 0;
    Clock::time_point m_bodyDeadline;
    Clock::time_point m_lingerDeadline;
    std::size_t m_lingered = 0;
    std::unique_ptr<char[]> m_drain; // only while lingering: idle connections stay small
    Outgoing m_out;
    std::size_t m_headSent = 0;
    std::size_t m_bodySent = 0;
    std::string m_remoteAddr;
    int m_remotePort = 0;
};

void HttpServer::Impl::accept()
{
    acceptor.async_accept(asio::make_strand(ioc), [this](boost::system::error_code ec, tcp::socket socket) {
        if (stopping)
            return;
        if (ec) {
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
        std::shared_ptr<Connection> conn;
        {
            std::lock_guard lock(registryMutex);
            if (registry.size() < server.m_limits.maxConnections) {
                conn = std::make_shared<Connection>(*this, std::move(socket));
                registry.emplace(conn.get(), conn);
            }
        }
        if (conn) {
            asio::dispatch(conn->socketExecutor(), [conn] { conn->start(); });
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
        accept();
    });
}

void HttpServer::Impl::connectionGone(Connection* c)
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
    if (stopping.exchange(true))
        return;
    boost::system::error_code ec;
    acceptor.close(ec);
    acceptPause.cancel();
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard lock(registryMutex);
        for (auto& [_, weak] : registry)
            if (auto c = weak.lock())
                all.push_back(std::move(c));
    }
    if (all.empty())
        return;
    graceTimer.expires_after(server.m_limits.shutdownGrace);
    graceTimer.async_wait([this](boost::system::error_code e) {
        if (!e)
            forceCloseAll();
    });
    for (auto& c : all)
        asio::post(c->socketExecutor(), [c] { c->onServerStop(); });
}

void HttpServer::Impl::forceCloseAll()
{
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard lock(registryMutex);
        for (auto& [_, weak] : registry)
            if (auto c = weak.lock())
                all.push_back(std::move(c));
    }
    for (auto& c : all)
        asio::post(c->socketExecutor(), [c] { c->forceClose(); });
}

HttpServer::HttpServer(ServerLimits limits, RequestHandler handler)
    : m_limits(limits)
{
    // sendfile() to a client that went away raises SIGPIPE (send() is told not to):
    // a closed connection must never end the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_impl = std::make_unique<Impl>(*this, std::move(handler));
}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& host, int port)
{
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    tcp::endpoint endpoint;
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
        acceptor.close();
        return false;
    }
    // The system's backlog (SOMAXCONN, capped by net.core.somaxconn).
    acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close();
        return false;
    }
    m_port = acceptor.local_endpoint().port();
    return true;
}

void HttpServer::run()
{
    if (!m_impl->acceptor.is_open())
        return;
    m_impl->workers.start();
    m_impl->accept();
    m_running = true;
    std::vector<std::thread> io;
    for (std::size_t i = 1; i < std::max<std::size_t>(1, m_limits.ioThreads); ++i)
        io.emplace_back([this] { m_impl->ioc.run(); });
    m_impl->ioc.run();
    for (auto& t : io)
        t.join();
    m_impl->workers.stop();
    m_running = false;
}

void HttpServer::stop()
{
    asio::post(m_impl->control, [impl = m_impl.get()] { impl->beginStop(); });
}

std::size_t HttpServer::connections() const
{
    std::lock_guard lock(m_impl->registryMutex);
    return m_impl->registry.size();
}

} // namespace obr::http
