#pragma once

#include "http/message.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace obr::http {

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
        case Source::Own:
            return std::string_view(ownBody).substr(offset, length);
        case Source::Shared:
            return std::string_view(shared->plain).substr(offset, length);
        case Source::SharedGzip:
            return std::string_view(shared->gzip).substr(offset, length);
        default:
            return {};
        }
    }
    void own(std::string text)
    {
        ownBody = std::move(text);
        source = Source::Own;
        offset = 0;
        length = ownBody.size();
    }
    std::shared_ptr<SpooledBody> spooled; // or a file
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;
    // Or a body read slice by slice on the worker pool, bytes [streamOffset, streamEnd).
    std::shared_ptr<BodySource> stream;
    std::uint64_t streamOffset = 0;
    std::uint64_t streamEnd = 0;
    bool close = false;
};

// How much of a streamed body is read (and held) at a time.
inline constexpr std::size_t kStreamSlice = 1u << 20;

// Turns a handler's response into bytes on the wire (RFC 9110/9112): status line, the
// framing headers the transport owns, gzip when the client takes it, Range where the
// answer declares "Accept-Ranges: bytes", no body for HEAD.
Outgoing serialize(const Request& req, Response& res, bool keepAlive);

// The transport's own refusals, in the API's JSON envelope.
std::string errorJson(int status);
// The envelope around a message of our own.
std::string errorJson(std::string_view message);

} // namespace obr::http
