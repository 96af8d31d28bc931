/*
 * Speaks HTTP/1.1 to the server under test byte for byte over a loopback TCP socket and, while
 * contract recording is on, pairs each answer with the request it answers. send writes the bytes
 * in full, but first feeds them to trackRequests, which frames them into a queue of request lines.
 * read calls fill until a header block and its Content-Length body sit in m_in, then passes the
 * answer to recordAnswer, which pops the oldest queued request. fill, read and closedWithin share
 * m_in and m_eof, so bytes left after one answer stay there for the next read.
 */
#include "raw_http.h"

#include "exchange_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace obr::test {

int connectLoopback(int port, int receiveBuffer)
{
    // On failure the descriptor is -1, and the connect below then fails, so the caller still gets
    // -1.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect because a TCP socket's buffer size only takes effect on a connection when
    // set before connect(2).
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection closes the socket and reports -1, which callers and connected() test
    // for.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

RawConnection::RawConnection(int port)
{
    // When the connect fails, m_fd stays negative and every other member becomes a no-op or
    // returns false.
    m_fd = connectLoopback(port);
    if (m_fd < 0)
        return;
    // Nagle's algorithm is off, so each send leaves at once; bytes split over several send calls
    // reach the server as separate writes, not coalesced.
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RawConnection::send(const std::string& bytes)
{
    // Requests are queued before any byte is written, so an answer can never be read before its
    // request is known.
    trackRequests(bytes);
    std::size_t sent = 0;
    // Loops because send may write only part of the buffer. MSG_NOSIGNAL keeps a peer that has
    // closed from raising SIGPIPE. An error or a zero return ends the loop with the rest unsent.
    while (m_fd >= 0 && sent < bytes.size()) {
        const auto n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// Waits until the deadline for readable bytes, then appends one recv of up to 64 KiB to m_in.
// False on timeout, on a closed socket or after EOF. The remaining time is cut to whole
// milliseconds, so 0.9 ms left counts as none and returns false without polling.
bool RawConnection::fill(std::chrono::steady_clock::time_point deadline)
{
    if (m_fd < 0 || m_eof)
        return false;
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char buf[64 * 1024];
    const auto n = ::recv(m_fd, buf, sizeof buf, 0);
    // Zero (orderly close) and an error (such as a reset) both set m_eof, so every later fill
    // returns false at once.
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    m_in.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool RawConnection::read(RawAnswer& answer, bool head, std::chrono::milliseconds wait)
{
    // One deadline covers both the header and the body, so `wait` bounds the whole read.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::size_t end;
    while ((end = m_in.find("\r\n\r\n")) == std::string::npos)
        if (!fill(deadline))
            return false;
    answer = RawAnswer{};
    const std::string block = m_in.substr(0, end);
    const auto firstEnd = block.find("\r\n");
    const std::string statusLine = block.substr(0, firstEnd);
    // Shortest valid status line is "HTTP/1.1 200" (12 characters). The code starts at offset 9,
    // so "HTTP/1.1 404 Not Found" gives 404.
    if (statusLine.size() < 12 || statusLine.rfind("HTTP/1.", 0) != 0)
        return false;
    answer.status = std::atoi(statusLine.c_str() + 9);
    // With no header lines there is no CRLF in the block, and pos starts at its end so the loop is
    // skipped.
    std::size_t pos = firstEnd == std::string::npos ? block.size() : firstEnd + 2;
    while (pos < block.size()) {
        auto eol = block.find("\r\n", pos);
        if (eol == std::string::npos)
            eol = block.size();
        const std::string line = block.substr(pos, eol - pos);
        pos = eol + 2;
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // Names are lower-cased so that RawAnswer::header can be called with lower-case names.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        // Only leading spaces are stripped; trailing whitespace stays in the value.
        value.erase(0, value.find_first_not_of(' '));
        answer.headers.emplace(name, value);
    }
    // The header block and its blank line are consumed here. A later body timeout returns false
    // with the header already gone from m_in.
    m_in.erase(0, end + 4);
    std::size_t length = 0;
    // HEAD answers, 1xx, 204 and 304 carry no body. A missing Content-Length gives an empty
    // string, which strtoull reads as 0.
    if (!head && answer.status >= 200 && answer.status != 204 && answer.status != 304)
        length = static_cast<std::size_t>(std::strtoull(answer.header("content-length").c_str(), nullptr, 10));
    while (m_in.size() < length)
        if (!fill(deadline))
            return false;
    answer.body = m_in.substr(0, length);
    m_in.erase(0, length);
    // Recorded only once the whole answer is in, so a timed-out read leaves the request queued.
    recordAnswer(answer, head);
    return true;
}

namespace {

// Works on a copy and returns it lower-cased. tolower gets an unsigned char so bytes above 127
// stay valid input.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Accepts 1 to 18 decimal digits only, so the value always fits in 64 bits (18 nines is below
// 2^64). "12" gives 12; "", "+5", " 5" and any 19-digit string are refused. value is written only
// on success.
bool plainNumber(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

// Takes the bytes sent apart into requests as the server frames them: a header block, then a body
// of Content-Length bytes or in chunks. Framing that is wrong on purpose stops the tracking (the
// server answers it and closes the connection, so no later request is answered).
void RawConnection::trackRequests(const std::string& bytes)
{
    // Once framing is lost, m_sent stops growing and no further requests are queued for this
    // connection.
    if (!contract::recording() || m_lost)
        return;
    // Accumulated because one request may be spread over several send calls.
    m_sent += bytes;
    while (!m_lost) {
        // Skips body bytes as they arrive. With 10 left and 4 buffered, 4 are dropped, 6 remain,
        // and tracking waits for the next send.
        if (m_bodyLeft > 0) {
            const auto n = std::min<std::uint64_t>(m_bodyLeft, m_sent.size());
            m_sent.erase(0, n);
            m_bodyLeft -= n;
            if (m_bodyLeft > 0)
                return;
            continue;
        }
        if (m_chunked) {
            const auto eol = m_sent.find("\r\n");
            if (eol == std::string::npos)
                return;
            // Chunk extensions after ';' are dropped. min also covers a ';' found further on and
            // an npos result, both of which fall back to eol.
            const std::string sizeText = m_sent.substr(0, std::min(eol, m_sent.find(';')));
            char* end = nullptr;
            const auto size = std::strtoull(sizeText.c_str(), &end, 16);
            // The size must be hex digits only: "1a" gives 26, while "1g" or an empty size line
            // marks the framing lost.
            if (sizeText.empty() || *end != '\0') {
                m_lost = true;
                return;
            }
            if (size == 0) {
                // The search starts at the size line's CRLF, so "0\r\n\r\n" without trailers is
                // found at once (eol 1, last 1, 5 bytes erased).
                const auto last = m_sent.find("\r\n\r\n", eol);
                if (last == std::string::npos)
                    return;
                m_sent.erase(0, last + 4);
                m_chunked = false;
                continue;
            }
            // A chunk is complete when size line, CRLF, data and CRLF are all buffered:
            // "5\r\nhello\r\n" needs 1 + 2 + 5 + 2 = 10 bytes.
            if (m_sent.size() < eol + 2 + size + 2)
                return;
            m_sent.erase(0, eol + 2 + size + 2);
            continue;
        }
        const auto end = m_sent.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        const std::string block = m_sent.substr(0, end);
        m_sent.erase(0, end + 4);
        // A header block with only a request line has no CRLF, so npos is clamped to the block's
        // length.
        const auto lineEnd = std::min(block.find("\r\n"), block.size());
        const std::string line = block.substr(0, lineEnd);
        const auto space = line.find(' ');
        // The method runs to the first space and the target to the next; with no second space the
        // subtraction wraps and substr takes the rest of the line.
        RequestLine request{line.substr(0, space), ""};
        if (space != std::string::npos)
            request.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        // Queued even when the fields below mark the framing lost, because the server still
        // answers that request before closing.
        m_requests.push_back(request);
        std::vector<std::string> lengths;
        std::size_t pos = lineEnd + 2;
        while (pos < block.size()) {
            auto eol = block.find("\r\n", pos);
            if (eol == std::string::npos)
                eol = block.size();
            const std::string field = block.substr(pos, eol - pos);
            pos = eol + 2;
            const auto colon = field.find(':');
            // A field with no colon, or with a space or tab before the colon, ends tracking. The
            // fields that follow are still read, but the outer loop stops.
            if (colon == std::string::npos || field.find_first_of(" \t") < colon) {
                m_lost = true;
                continue;
            }
            const std::string name = lower(field.substr(0, colon));
            std::string value = field.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t") + 1);
            // Every Content-Length is kept so that duplicates can be detected. Only a value of
            // exactly "chunked" (any case) counts, so "gzip, chunked" does not, and a later
            // Transfer-Encoding overrides an earlier one.
            if (name == "content-length")
                lengths.push_back(value);
            else if (name == "transfer-encoding")
                m_chunked = lower(value) == "chunked";
        }
        // A body declared both chunked and with a length cannot be framed either way.
        if (m_chunked && !lengths.empty())
            m_lost = true;
        // On success plainNumber sets m_bodyLeft. With no Content-Length it stays 0 and the next
        // loop reads another header.
        if (lengths.size() > 1 || (lengths.size() == 1 && !plainNumber(lengths[0], m_bodyLeft)))
            m_lost = true;
    }
}

void RawConnection::recordAnswer(const RawAnswer& answer, bool head)
{
    if (!contract::recording() || answer.status < 200)
        return; // 100 Continue is not the answer yet
    // Answers are paired first-in first-out, since HTTP/1.1 answers pipelined requests in the
    // order they were sent.
    RequestLine request;
    if (!m_requests.empty()) {
        request = m_requests.front();
        m_requests.pop_front();
    } else {
        // Answered before its header was complete (a time-out, a header past the limit): the
        // request line, when it got that far.
        const auto eol = m_sent.find("\r\n");
        const std::string line = m_sent.substr(0, eol);
        const auto space = line.find(' ');
        // Needs a CRLF-terminated request line. Otherwise method and target stay empty in the
        // record.
        if (eol != std::string::npos && space != std::string::npos) {
            request.method = line.substr(0, space);
            request.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        }
    }
    // HEAD answers are recorded without a body, because none was read.
    contract::record({"raw", request.method, request.target, answer.status, answer.header("content-type"),
                      answer.header("content-encoding"), head ? std::string() : answer.body});
}

// Waits for the socket to hit EOF or a reset before the deadline. It is true only if no unread
// bytes are left in m_in, including bytes that arrived before this call.
bool RawConnection::closedWithin(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!m_eof) {
        // fill returning false without EOF means the deadline passed.
        if (!fill(deadline) && !m_eof)
            return false;
    }
    return m_in.empty();
}

} // namespace obr::test
