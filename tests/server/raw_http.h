#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace obr::test {

// One answer as it came off the wire.
struct RawAnswer
{
    int status = 0;
    std::multimap<std::string, std::string> headers; // names in lower case
    std::string body;
    std::string header(const std::string& lowerName) const
    {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A plain TCP client for sending exact bytes to the server on 127.0.0.1: what the
// HTTP libraries would never send (ambiguous framing, pipelining, partial headers).
// A TCP connection to 127.0.0.1:port (with that receive buffer when not 0); -1 when refused.
int connectLoopback(int port, int receiveBuffer = 0);

class RawConnection
{
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_fd >= 0; }
    void send(const std::string& bytes);
    // Reads one answer; `head` for the answer to a HEAD request (no body follows).
    // False when none came within the time (or the connection closed first).
    bool read(RawAnswer& answer, bool head = false, std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Whether the server closed the connection (EOF or reset) within the time,
    // with no further bytes before it.
    bool closedWithin(std::chrono::milliseconds wait);
    // Bytes received and not yet taken by read().
    const std::string& pending() const { return m_in; }

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    // Follows the requests in the bytes sent, so that each answer read can be recorded for the
    // contract test with the request it answers (exchange_log.h).
    void trackRequests(const std::string& bytes);
    void recordAnswer(const RawAnswer& answer, bool head);

    struct RequestLine
    {
        std::string method;
        std::string target;
    };

    int m_fd = -1;
    std::string m_in;
    bool m_eof = false;
    std::string m_sent; // bytes sent and not yet taken apart into requests
    std::uint64_t m_bodyLeft = 0; // of the request whose header was taken last (Content-Length)
    bool m_chunked = false; // that request's body is chunked and not finished yet
    bool m_lost = false; // the framing sent cannot be followed further (the server closes anyway)
    std::deque<RequestLine> m_requests; // sent, not yet answered
};

} // namespace obr::test
