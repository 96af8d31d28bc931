/*
 * Runs a loopback SMTP server on a background thread that records each message a client submits,
 * so tests can read the messages back. The constructor binds and listens, then starts serve, which
 * polls the listener every 50 ms and hands each accepted connection to converse. The destructor
 * sets m_stopping, which both loops check, and joins the thread. Finished messages are appended to
 * m_messages under m_mutex, and messages() copies them out under the same lock, so waitFor can
 * poll from the test thread. decodeBase64Body turns a recorded message's body back into text.
 */
#include "smtp_sink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace obr::test {

SmtpSink::SmtpSink()
{
    // The zero-initialized address leaves sin_port at 0, so bind takes a free port chosen by the
    // system, and getsockname then reads that port back into addr.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("the SMTP sink could not listen");
    m_port = ntohs(addr.sin_port);
    // Started last, once m_port is set and the socket listens, since serve uses m_listener
    // straight away.
    m_thread = std::thread([this] { serve(); });
}

SmtpSink::~SmtpSink()
{
    // serve and converse test this flag after each 50 ms poll, so join returns shortly even while
    // a client is connected.
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

std::vector<SmtpSink::Message> SmtpSink::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

bool SmtpSink::waitFor(std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checks every 20 ms. A last check after the deadline still counts a message that arrived
    // during the final sleep, and a zero timeout checks exactly once.
    while (std::chrono::steady_clock::now() < deadline) {
        if (messages().size() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return messages().size() >= count;
}

void SmtpSink::serve()
{
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Conversations run one at a time on this thread, so a second client waits in the listen
        // backlog until the first one ends.
        converse(fd);
        ::close(fd);
    }
}

void SmtpSink::converse(int fd)
{
    auto say = [fd](const std::string& line) {
        const std::string out = line + "\r\n";
        return ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
    };
    // Read on every new connection, so setDown takes effect for the next client without restarting
    // the sink.
    if (m_down) {
        say("421 sink.test Service not available");
        return;
    }
    say("220 sink.test ESMTP");
    std::string buffer;
    Message current;
    bool inData = false;
    char chunk[4096];
    // Received bytes pile up in buffer. The inner loop consumes as many complete command lines or
    // message bodies as the buffer holds and keeps any partial line for the next recv.
    while (!m_stopping) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) == 0)
            continue;
        const auto n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        buffer.append(chunk, static_cast<std::size_t>(n));
        for (;;) {
            if (inData) {
                const auto end = buffer.find("\r\n.\r\n");
                if (end == std::string::npos)
                    break;
                // Keeps the CRLF that ends the last line and drops the dot line: for "Hi\r\n.\r\n"
                // end is 2, data becomes "Hi\r\n", and all 7 bytes are erased.
                current.data = buffer.substr(0, end + 2);
                buffer.erase(0, end + 5);
                inData = false;
                {
                    std::lock_guard lock(m_mutex);
                    m_messages.push_back(current);
                }
                current = {};
                say("250 2.0.0 queued");
                continue;
            }
            const auto eol = buffer.find("\r\n");
            if (eol == std::string::npos)
                break;
            const std::string line = buffer.substr(0, eol);
            buffer.erase(0, eol + 2);
            // Only the first four characters, upper-cased, decide the command, so "ehlo x" and
            // "EHLO x" both match; any other command gets a plain 250.
            std::string verb = line.substr(0, 4);
            for (auto& ch : verb)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (verb == "EHLO" || verb == "HELO") {
                say("250 sink.test");
            } else if (verb == "MAIL") {
                // Keeps everything after the first colon. With no colon, find yields npos, npos +
                // 1 wraps to 0, and the whole line is kept.
                current.from = line.substr(line.find(':') + 1);
                say("250 2.1.0 ok");
            } else if (verb == "RCPT") {
                current.to.push_back(line.substr(line.find(':') + 1));
                say("250 2.1.5 ok");
            } else if (verb == "DATA") {
                inData = true;
                say("354 end with <CRLF>.<CRLF>");
            } else if (verb == "QUIT") {
                say("221 2.0.0 bye");
                return;
            } else {
                say("250 ok");
            }
        }
    }
}

std::string decodeBase64Body(const std::string& data)
{
    // The body starts after the first blank line; when there is none, the whole text is decoded.
    // CR and LF characters are dropped before decoding.
    const auto start = data.find("\r\n\r\n");
    std::string encoded;
    for (const char c : data.substr(start == std::string::npos ? 0 : start + 4))
        if (c != '\r' && c != '\n')
            encoded += c;
    // Decoded data is never longer than its base64 text, so encoded.size() is enough room, and len
    // receives the real size. Any decoding failure gives an empty string.
    std::string out(encoded.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), encoded.c_str(), encoded.size(),
                          nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL)
        != 0)
        return {};
    out.resize(len);
    return out;
}

} // namespace obr::test
