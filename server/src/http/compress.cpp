/*
 * Gzip compression in two forms. gzipText compresses a whole text in one call with libdeflate and
 * reuses a compressor cached per thread. GzipStream wraps a zlib deflate stream and hands each
 * chunk of output from a fixed 64 KiB buffer to a caller-supplied sink. write may be called any
 * number of times; finish must follow the last write to emit the gzip trailer.
 */
#include "http/compress.h"

#include <libdeflate.h>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace obr::http {
namespace {

// One compressor per thread and level: allocating one costs more than a small answer.
libdeflate_compressor* compressorFor(int level)
{
    struct Deleter
    {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    thread_local std::unique_ptr<libdeflate_compressor, Deleter> cached;
    thread_local int cachedLevel = -1;
    // A call with a different level frees the cached compressor and allocates a new one, so
    // alternating levels on one thread gives up the reuse.
    if (!cached || cachedLevel != level) {
        cached.reset(libdeflate_alloc_compressor(level));
        cachedLevel = level;
        if (!cached)
            throw std::bad_alloc();
    }
    return cached.get();
}

} // namespace

std::string gzipText(std::string_view text, int level)
{
    auto* c = compressorFor(level);
    std::string out;
    // The bound is the worst-case output size. A zero return means the output did not fit, which
    // is treated as failure.
    out.resize(libdeflate_gzip_compress_bound(c, text.size()));
    const std::size_t n = libdeflate_gzip_compress(c, text.data(), text.size(), out.data(), out.size());
    if (n == 0)
        throw std::runtime_error("gzip compression failed");
    out.resize(n);
    // Gives back the unused part of the worst-case allocation before the text is kept.
    out.shrink_to_fit();
    return out;
}

struct GzipStream::State
{
    z_stream z{};
    char out[64 * 1024];
};

GzipStream::GzipStream(Sink sink, void* context, int level)
    : m_state(new State)
    , m_sink(sink)
    , m_context(context)
{
    // windowBits 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&m_state->z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        // A constructor that throws never runs the destructor, so State is freed here.
        delete m_state;
        throw std::runtime_error("gzip stream init failed");
    }
}

GzipStream::~GzipStream()
{
    deflateEnd(&m_state->z);
    delete m_state;
}

void GzipStream::pump(int flush)
{
    auto& z = m_state->z;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(m_state->out);
        z.avail_out = sizeof m_state->out;
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR)
            throw std::runtime_error("gzip stream failed");
        const std::size_t n = sizeof m_state->out - z.avail_out;
        if (n)
            m_sink(m_context, std::string_view(m_state->out, n));
        // With Z_FINISH the loop runs until deflate reports the end of the stream. Otherwise, room
        // left in the buffer means deflate has no more output from the input it was given.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out != 0)
            return;
    }
}

void GzipStream::write(std::string_view text)
{
    auto& z = m_state->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    pump(Z_NO_FLUSH);
}

void GzipStream::finish()
{
    // No new input: finish only flushes what deflate still holds and writes the trailer.
    m_state->z.avail_in = 0;
    pump(Z_FINISH);
}

} // namespace obr::http
