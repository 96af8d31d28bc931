#include "raw_http.h"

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

RawConnection::RawConnection(int port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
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
    std::size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        const auto n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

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
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    m_in.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool RawConnection::read(RawAnswer& answer, bool head, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::size_t end;
    while ((end = m_in.find("\r\n\r\n")) == std::string::npos)
        if (!fill(deadline))
            return false;
    answer = RawAnswer{};
    const std::string block = m_in.substr(0, end);
    const auto firstEnd = block.find("\r\n");
    const std::string statusLine = block.substr(0, firstEnd);
    if (statusLine.size() < 12 || statusLine.rfind("HTTP/1.", 0) != 0)
        return false;
    answer.status = std::atoi(statusLine.c_str() + 9);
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
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        answer.headers.emplace(name, value);
    }
    m_in.erase(0, end + 4);
    std::size_t length = 0;
    if (!head && answer.status >= 200 && answer.status != 204 && answer.status != 304)
        length = static_cast<std::size_t>(std::strtoull(answer.header("content-length").c_str(), nullptr, 10));
    while (m_in.size() < length)
        if (!fill(deadline))
            return false;
    answer.body = m_in.substr(0, length);
    m_in.erase(0, length);
    return true;
}

bool RawConnection::closedWithin(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!m_eof) {
        if (!fill(deadline) && !m_eof)
            return false;
    }
    return m_in.empty();
}

} // namespace obr::test
