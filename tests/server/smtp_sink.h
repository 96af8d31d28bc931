#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace obr::test {

// A minimal SMTP server on 127.0.0.1 and a port the system picks, keeping every message it is
// handed. While "down" it greets with 421 and hangs up, as a mail server that is unavailable.
class SmtpSink
{
public:
    struct Message
    {
        std::string from;
        std::vector<std::string> to;
        std::string data; // headers and body as received, without the final "."
    };

    SmtpSink();
    ~SmtpSink();

    int port() const { return m_port; }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(m_port); }
    void setDown(bool down) { m_down = down; }
    std::vector<Message> messages() const;
    // Waits until at least `count` messages arrived; false when the time ran out.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

private:
    void serve();
    void converse(int fd);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_down{false};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::thread m_thread;
};

// The decoded text of a base64 body (the server sends its mail text that way).
std::string decodeBase64Body(const std::string& data);

} // namespace obr::test
