#pragma once

#include <chrono>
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
    int m_fd = -1;
    std::string m_in;
    bool m_eof = false;
};

} // namespace obr::test
