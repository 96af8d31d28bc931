/*
 * Runs each client connection of the HTTP server as a state machine on the I/O thread. It reads
 * and validates a request head with Beast and reserves the body's size in a server-wide budget. It
 * then reads the body under an overall deadline and an idle deadline, and posts the request to the
 * worker pool. The worker runs the server's handler and serializes an Outgoing, which returns to
 * the I/O thread to be written from memory, sent from a spooled file with sendfile, or streamed in
 * slices read on workers. Each callback holds a shared_ptr and checks m_state, so a late
 * completion does nothing. One timer, guarded by a generation count, enforces every phase's limit.
 */
#include "http/outgoing.h"
#include "http/server_core.h"
#include "util/log.h"

#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <optional>
#include <sys/sendfile.h>

namespace obr::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// The absolute form (RFC 9112 §3.2.2) names the same resource as its path.
std::string_view originForm(std::string_view target)
{
    if (target.size() > 8
        && (beast::iequals(target.substr(0, 7), "http://") || beast::iequals(target.substr(0, 8), "https://"))) {
        // Searching from just past "//" skips the scheme's slashes, so the first slash found
        // starts the path.
        const auto slash = target.find('/', target.find("//") + 2);
        return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    return target;
}

std::string requestPath(std::string_view target)
{
    target = originForm(target);
    // The query is cut off before decoding, so an encoded %3F cannot end the path.
    return decodeUrl(target.substr(0, target.find('?')), false);
}

// One client connection: reads a request (strictly framed), hands it to a worker,
// writes the answer, and waits for the next one without holding a thread.
class Connection final : public ConnectionControl, public std::enable_shared_from_this<Connection>
{
public:
    Connection(HttpServer::Impl& server, tcp::socket socket)
        : m_server(server)
        , m_limits(server.server.limits())
        , m_socket(std::move(socket))
        , m_timer(m_socket.get_executor())
        , m_buffer(server.server.limits().maxHeaderBytes + 64 * 1024)
    { }

    ~Connection()
    {
        // Returns any body reservation still held, for example when the connection is dropped
        // mid-body, and then tells the server the connection is gone.
        releaseBodyBudget();
        m_server.connectionGone(this);
    }

    asio::any_io_executor executor() override { return m_socket.get_executor(); }

    void start() override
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

    void onServerStop() override
    {
        // A connection in Handling or Writing still sends its answer, marked as the last one.
        // Connections that are idle or still reading close at once.
        m_closeAfterAnswer = true;
        if (m_state == State::Idle || m_state == State::Header || m_state == State::Body)
            closeNow();
    }

    void forceClose() override { closeNow(); }

private:
    enum class State { Idle, Header, Body, Handling, Writing, Closing, Closed };
    static constexpr std::size_t kDrainBytes = 16 * 1024;
    using Parser = bhttp::request_parser<bhttp::string_body>;

    // ------------------------------------------------------------ timers

    void arm(std::chrono::milliseconds timeout)
    {
        // Raising the generation invalidates the previous wait. A completion that fires after a
        // re-arm or a cancel sees a different gen and returns.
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
        // Only a partly received head earns a 408. An idle keep-alive timeout, or a timeout while
        // the server stops, closes silently. Cancelling the socket makes the pending header read
        // fail, and onHeader, seeing Closing and m_timedOut, answers 408.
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
        // The buffer is empty at this point, so shrinking it drops its memory while the connection
        // waits.
        m_buffer.shrink_to_fit();
        arm(m_limits.keepAliveTimeout);
        // Waiting for readability instead of reading holds no buffer. The state check ignores a
        // wakeup that arrives after the timer or a server stop has closed the connection.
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
        // Each request gets a fresh parser. body_limit starts at maxBodyBytes, the largest any
        // request may have, and onHeader narrows it once the head is known.
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxHeaderBytes));
        m_parser->body_limit(m_limits.maxBodyBytes);
        arm(timeout);
        bhttp::async_read_header(
            m_socket, m_buffer, *m_parser,
            [self = shared_from_this()](boost::system::error_code ec, std::size_t) { self->onHeader(ec); });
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
            // The client left or went quiet without sending a partial head, so there is no one to
            // answer: close without a response.
            if (ec == bhttp::error::end_of_stream || ec == asio::error::eof || ec == asio::error::operation_aborted
                || ec == asio::error::connection_reset || m_timedOut)
                return closeNow();
            // Malformed or ambiguous framing (RFC 9112 §6.3): refuse, never guess.
            return refuse(400);
        }
        auto& msg = m_parser->get();
        const int version = msg.version();
        const auto host
            = std::distance(msg.equal_range(bhttp::field::host).first, msg.equal_range(bhttp::field::host).second);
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
            // Only one Transfer-Encoding field on HTTP/1.1, ending in chunked, reaches this point.
            // Any value other than exactly "chunked", such as "gzip, chunked", gets 501.
            if (!beast::iequals(beast::string_view(msg[bhttp::field::transfer_encoding]), "chunked"))
                return refuse(501);
        }
        const auto expect = msg[bhttp::field::expect];
        if (!expect.empty() && !beast::iequals(expect, "100-continue"))
            return refuse(417);

        // The largest body this request may have, known before reading any of it: the
        // route's own, else the server's for its kind.
        const auto type = msg[bhttp::field::content_type];
        // 19 is the length of "multipart/form-data"; parameters after it, such as the boundary,
        // are ignored.
        const bool multipart = type.size() >= 19 && beast::iequals(type.substr(0, 19), "multipart/form-data");
        std::uint64_t limit = multipart ? m_limits.maxBodyBytes : m_limits.maxOtherBodyBytes;
        m_tooLarge.clear();
        if (m_server.bodyLimits) {
            const auto target = msg.target();
            // A route's own limit replaces the kind-based one and may be higher or lower. Its
            // message is kept for the 413 answer.
            if (auto own = m_server.bodyLimits(requestPath(std::string_view(target.data(), target.size())))) {
                limit = own->bytes;
                m_tooLarge = std::move(own->message);
            }
        }
        m_parser->body_limit(limit);
        // A request without a body is already complete after its head, so it reserves no budget.
        if (m_parser->is_done())
            return dispatch();
        const auto length = m_parser->content_length();
        if (length && *length > limit)
            return refuse(413, m_tooLarge);
        // A chunked body has no announced length, so the whole limit is reserved. With a 2 MiB
        // limit, a 10-byte chunked body still reserves 2 MiB.
        const std::uint64_t reserve = length ? *length : limit;
        // fetch_add returns the earlier total. Example: a 100 MB cap with 90 MB already reserved
        // and a 20 MB request gives 110 MB, so the reservation is undone and the request gets 503
        // with Retry-After.
        if (m_server.bufferedBodyBytes.fetch_add(reserve) + reserve > m_limits.maxBufferedBodyBytes) {
            m_server.bufferedBodyBytes.fetch_sub(reserve);
            return refuse(503);
        }
        // Released when writing of the answer begins, in closeNow, or in the destructor, whichever
        // comes first.
        m_bodyReserved = reserve;
        // The check above lets only 100-continue through, so a non-empty value here is that.
        // HTTP/1.0 clients get no interim response.
        if (!expect.empty() && version == 11) {
            // The client waits for this before sending the body.
            m_state = State::Body;
            // Held in a shared_ptr captured by the callback, so the text outlives the asynchronous
            // write.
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
        // The deadline bounds the whole body, while each read also waits no longer than
        // bodyIdleTimeout. With 10 s left and a 30 s idle limit, the timer gets 10 s.
        m_bodyDeadline = Clock::now() + m_limits.bodyTimeout;
        readBody();
    }

    void readBody()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_bodyDeadline - Clock::now());
        if (left.count() <= 0)
            return closeNow();
        arm(std::min(left, m_limits.bodyIdleTimeout));
        bhttp::async_read_some(
            m_socket, m_buffer, *m_parser,
            [self = shared_from_this()](boost::system::error_code ec, std::size_t) { self->onBody(ec); });
    }

    void onBody(boost::system::error_code ec)
    {
        if (m_state != State::Body)
            return;
        if (ec) {
            // A chunked body that grows past the limit fails here, mid-read, rather than in
            // onHeader.
            if (ec == bhttp::error::body_limit)
                return refuse(413, m_tooLarge);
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
        // The message moves out of the parser, and the parser is dropped so that it holds nothing
        // while the worker runs.
        auto msg = m_parser->release();
        m_parser.reset();
        // A client's keep-alive request is overridden once the server is stopping.
        const bool keepAlive = msg.keep_alive() && !m_closeAfterAnswer;

        auto req = std::make_shared<Request>();
        req->method = std::string(msg.method_string());
        req->target = std::string(msg.target());
        req->version = msg.version();
        std::string_view target = originForm(req->target);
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
        auto guard
            = std::make_shared<asio::executor_work_guard<asio::io_context::executor_type>>(m_server.ioc.get_executor());
        m_server.workers.post([self, req, keepAlive, guard] {
            auto out = std::make_shared<Outgoing>(self->handle(*req, keepAlive));
            // The answer is handed back to the connection's executor, so all socket and state
            // changes stay on the I/O thread.
            asio::post(self->executor(), [self, out] { self->write(std::move(*out)); });
            // The guard is reset only after the post, when the queued write already keeps the
            // io_context busy.
            guard->reset();
        });
    }

    // On a worker thread.
    Outgoing handle(Request& req, bool keepAlive)
    {
        Response res;
        bool bodyOk = true;
        const auto type = req.get_header_value("Content-Type");
        // Form bodies are parsed here on the worker, not on the I/O thread. A multipart body that
        // fails to parse gets 400 without reaching the handler.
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
                // Headers or content the handler had already set are discarded.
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
            // The fallback answer always closes the connection.
            return serialize(req, fail, false);
        }
    }

    // ------------------------------------------------------------ writing

    void write(Outgoing out)
    {
        if (m_state == State::Closed)
            return;
        // The request body is no longer buffered once its answer exists, so its share of the
        // budget goes back.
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
        // Head and body go out in one gathered write. A partial write comes back through
        // onWritten, which calls this again for the rest.
        if (headLeft > 0 || m_bodySent < body.size()) {
            std::array<asio::const_buffer, 2> bufs{asio::buffer(m_out.head.data() + m_headSent, headLeft),
                                                   asio::buffer(body.data() + m_bodySent, body.size() - m_bodySent)};
            m_socket.async_write_some(bufs, [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                self->onWritten(ec, n);
            });
            return;
        }
        // After the in-memory part, a spooled file or a stream supplies the rest of the body.
        if (m_out.spooled && m_out.fileOffset < m_out.fileLength)
            return sendFile();
        if (m_out.stream && m_out.streamOffset < m_out.streamEnd)
            return readSlice();
        finishAnswer();
    }

    // The next slice of a streamed body, read on a worker (the database blocks) while this
    // thread goes on with other connections; only that slice is held.
    void readSlice()
    {
        // No send timer while a worker reads: the read ends by itself (the database's own
        // time limits), and a busy pool must not cut a download short.
        disarm();
        m_out.own({}); // the slice just sent goes before the next one is read
        const std::uint64_t offset = m_out.streamOffset;
        // Slices are kStreamSlice bytes, except the last one, which covers whatever remains up to
        // streamEnd.
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kStreamSlice, m_out.streamEnd - offset));
        auto guard
            = std::make_shared<asio::executor_work_guard<asio::io_context::executor_type>>(m_server.ioc.get_executor());
        m_server.workers.post([self = shared_from_this(), stream = m_out.stream, offset, length, guard] {
            auto slice = std::make_shared<std::string>();
            bool ok = false;
            try {
                *slice = stream->read(offset, length);
                // A slice shorter than asked for counts as failure, because the announced length
                // could no longer be met.
                ok = slice->size() == length;
                if (!ok)
                    util::logError("a streamed answer stopped: its content came back shorter than announced");
            } catch (const std::exception& e) {
                util::logError(std::string("a streamed answer stopped: ") + e.what());
            }
            asio::post(self->executor(), [self, slice, ok] { self->onSlice(std::move(*slice), ok); });
            guard->reset();
        });
    }

    void onSlice(std::string bytes, bool ok)
    {
        if (m_state != State::Writing)
            return;
        // The announced length cannot be met: end the connection, so the client sees an
        // unfinished answer instead of a complete-looking one.
        if (!ok)
            return closeNow();
        m_out.streamOffset += bytes.size();
        m_out.own(std::move(bytes));
        m_bodySent = 0;
        writeSome();
    }

    void onWritten(boost::system::error_code ec, std::size_t n)
    {
        if (m_state != State::Writing)
            return;
        if (ec)
            return closeNow();
        // Bytes written count against the unsent head first. With 200 head bytes left and n =
        // 1000, 200 go to the head and 800 to the body.
        const std::size_t head = std::min(n, m_out.head.size() - m_headSent);
        m_headSent += head;
        m_bodySent += n - head;
        writeSome();
    }

    // A spooled body goes from its file to the socket without passing through memory.
    void sendFile()
    {
        // Non-blocking mode makes sendfile return EAGAIN instead of stalling the I/O thread.
        m_socket.native_non_blocking(true);
        for (;;) {
            off_t offset = static_cast<off_t>(m_out.fileOffset);
            // Each call sends at most 1 MiB.
            const std::size_t chunk
                = static_cast<std::size_t>(std::min<std::uint64_t>(m_out.fileLength - m_out.fileOffset, 1u << 20));
            // sendfile advances the local offset, not the file's own position, so the loop adds n
            // itself.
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
            // A zero return, meaning the file is shorter than announced, or any other error ends
            // the connection.
            return closeNow();
        }
    }

    void finishAnswer()
    {
        const bool close = m_out.close;
        // Drops the answer's body, file and stream before the next request.
        m_out = Outgoing{};
        if (close)
            return lingeringClose();
        awaitRequest();
    }

    // ------------------------------------------------------------ closing

    // `message`: the route's own words for the refusal, else the transport's.
    void refuse(int status, const std::string& message = {})
    {
        disarm();
        m_parser.reset();
        // Every refusal is the connection's last answer.
        m_closeAfterAnswer = true;
        Request req;
        req.method = "GET";
        Response res;
        res.status = status;
        res.set_content(message.empty() ? errorJson(status) : errorJson(message), "application/json");
        if (status == 503)
            res.set_header("Retry-After", "1");
        Outgoing out = serialize(req, res, false);
        // write ignores only Closed. Handling marks that reading has ended, so late read callbacks
        // that check for Body do nothing.
        m_state = State::Handling;
        write(std::move(out));
    }

    // After a last answer: stop sending, then read and drop what the client still
    // sends for a moment, so the answer is not lost to a reset.
    void lingeringClose()
    {
        m_state = State::Closing;
        boost::system::error_code ec;
        // Half-close: the client receives end of stream while this side keeps reading.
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
        // Lingering ends after 2 s or after more than 1 MiB has been drained, whichever comes
        // first.
        if (left.count() <= 0 || m_lingered > (1u << 20))
            return closeNow();
        arm(left);
        m_socket.async_read_some(asio::buffer(m_drain.get(), kDrainBytes),
                                 [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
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
        // Repeated calls do nothing, so any callback may call this.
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
    std::string m_tooLarge; // the route's refusal of a body over its limit
};

} // namespace

// Connection relies on shared_from_this, so it must be owned by a shared_ptr from the start.
std::shared_ptr<ConnectionControl> makeConnection(HttpServer::Impl& server, tcp::socket socket)
{
    return std::make_shared<Connection>(server, std::move(socket));
}

} // namespace obr::http
