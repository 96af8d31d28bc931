#pragma once

#include <string>
#include <string_view>

namespace obr::http {

// Answers below this size are sent as they are: compressing them costs more than it saves.
inline constexpr std::size_t kCompressAbove = 1024;

// The gzip form of a whole text (libdeflate).
std::string gzipText(std::string_view text, int level = 6);

// Compresses a text given in pieces into a gzip stream, handing the output to a
// sink in pieces; the memory it holds stays the same whatever the total.
class GzipStream
{
public:
    using Sink = void (*)(void* context, std::string_view bytes);
    GzipStream(Sink sink, void* context, int level = 6);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;
    void write(std::string_view text);
    void finish();

private:
    void pump(int flush);
    struct State;
    State* m_state;
    Sink m_sink;
    void* m_context;
};

} // namespace obr::http
