/*
 * Turns a handler's Response into an Outgoing: the HTTP/1.1 header block plus where the body bytes
 * come from. serialize() picks one body path, namely an unsatisfiable or satisfiable byte range, a
 * streamed BodySource, a spooled file, a cached shared body in plain or gzip form, or the
 * handler's own text gzipped or not, then writes the status line, Date, the handler's headers and
 * the framing headers. It may change res: the status can become 206 or 416, headers are set or
 * erased, and res.body may be moved out.
 */
#include "http/outgoing.h"

#include "http/compress.h"

#include <boost/beast/core/string.hpp>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

namespace obr::http {

namespace beast = boost::beast;

namespace {

// A code not listed still goes out with its number; only the reason phrase becomes the generic
// "Status".
const char* reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The Date header, formatted once a second per thread.
const std::string& httpDate()
{
    // thread_local keeps each thread's cache apart without a lock; the returned reference stays
    // valid until the same thread calls again.
    thread_local std::time_t last = 0;
    thread_local std::string text;
    const std::time_t now = std::time(nullptr);
    if (now != last) {
        last = now;
        std::tm tm{};
        gmtime_r(&now, &tm);
        char buf[64];
        std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        text = buf;
    }
    return text;
}

bool compressibleType(std::string_view type)
{
    // A prefix match, so "application/json; charset=utf-8" and "text/html" qualify, while other
    // application types are never compressed.
    return type.starts_with("application/json") || type.starts_with("text/");
}

// One range of "bytes=first-last" (RFC 9110 §14.1.2) against a body of `size` bytes.
// nullopt: no usable single range (the whole body is sent); {size, size}: unsatisfiable.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parseRange(std::string_view header, std::uint64_t size)
{
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    };
    header = trim(header);
    // The unit compares without regard to case; any other unit is ignored and the whole body sent.
    if (header.size() < 6 || !beast::iequals(header.substr(0, 6), "bytes="))
        return std::nullopt;
    const auto spec = trim(header.substr(6));
    if (spec.find(',') != std::string_view::npos)
        return std::nullopt; // several ranges: answered whole, which the RFC allows
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    auto number = [](std::string_view s, std::uint64_t& out) {
        // At most 19 digits keeps the value below 10^19, so it always fits in 64 bits; signs and
        // empty parts are refused.
        if (s.empty() || s.size() > 19)
            return false;
        out = 0;
        for (char c : s) {
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return true;
    };
    const auto a = trim(spec.substr(0, dash));
    const auto b = trim(spec.substr(dash + 1));
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    // Suffix form: "bytes=-500" on 1000 bytes gives 500-999; a suffix longer than the body starts
    // at 0, and "-0" or an empty body is unsatisfiable.
    if (a.empty()) {
        if (!number(b, last))
            return std::nullopt;
        if (last == 0 || size == 0)
            return std::make_pair(size, size);
        first = last >= size ? 0 : size - last;
        return std::make_pair(first, size - 1);
    }
    if (!number(a, first))
        return std::nullopt;
    // "bytes=100-" on 1000 bytes gives 100-999, and "bytes=900-2000" is cut to 900-999; a start at
    // or past the size, as "bytes=1000-", is unsatisfiable.
    if (b.empty())
        last = size ? size - 1 : 0;
    else if (!number(b, last) || last < first)
        return std::nullopt;
    if (first >= size)
        return std::make_pair(size, size);
    return std::make_pair(first, std::min(last, size - 1));
}

} // namespace

std::string errorJson(int status)
{
    const char* message = "La solicitud no es válida.";
    switch (status) {
    case 408:
        message = "La solicitud tardó demasiado en llegar.";
        break;
    case 413:
        message = "La solicitud es demasiado grande.";
        break;
    case 417:
        message = "La expectativa de la solicitud no se puede cumplir.";
        break;
    case 431:
        message = "Los encabezados de la solicitud son demasiado grandes.";
        break;
    case 501:
        message = "La codificación de la solicitud no está soportada.";
        break;
    case 503:
        message = "El servidor está ocupado. Intentá de nuevo en unos segundos.";
        break;
    default:
        break;
    }
    // The messages are fixed literals without quotes or backslashes, so concatenation yields valid
    // JSON; the overload below escapes arbitrary text through nlohmann::json.
    return std::string("{\"ok\":false,\"error\":\"") + message + "\"}";
}

std::string errorJson(std::string_view message)
{
    return nlohmann::json{{"ok", false}, {"error", message}}.dump();
}

Outgoing serialize(const Request& req, Response& res, bool keepAlive)
{
    Outgoing out;
    const bool head = req.method == "HEAD";
    // These statuses carry no body, so they get no Content-Length and their body is dropped at the
    // end.
    const bool noBody = res.status == 204 || res.status == 304 || (res.status >= 100 && res.status < 200);
    std::string contentType = res.get_header_value("Content-Type");
    std::string_view plain;
    // A spooled answer or a source leaves plain empty; spooled answers are never ranged, so that
    // empty size is never measured.
    if (res.shared)
        plain = res.shared->plain;
    else if (!res.spooled && !res.source)
        plain = res.body;
    // The size a Range is measured against.
    const std::uint64_t whole = res.source ? res.source->size() : plain.size();

    std::string extra;
    bool gzipped = false;
    std::uint64_t length = 0;

    // Range: only where the answer says it takes one (file downloads), only on a whole 200.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> range;
    // Any If-Range sends the whole body, since no validator is compared here. A ranged answer
    // counts bytes of the body as stored and is never gzipped.
    if (res.status == 200 && (req.method == "GET" || head) && !res.spooled
        && res.get_header_value("Accept-Ranges") == "bytes" && req.has_header("Range") && !req.has_header("If-Range"))
        range = parseRange(req.get_header_value("Range"), whole);
    // parseRange marks an unsatisfiable range by a start equal to the size. The file's
    // Content-Disposition and Cache-Control no longer describe this JSON answer, so they are
    // dropped.
    if (range && range->first == whole) {
        // Unsatisfiable: 416 with the size it could have asked for.
        res.status = 416;
        res.headers.erase("Content-Disposition");
        res.headers.erase("Cache-Control");
        res.set_header("Content-Range", "bytes */" + std::to_string(whole));
        res.set_header("Content-Type", "application/json");
        contentType = "application/json";
        out.own("{\"ok\":false,\"error\":\"El rango pedido está fuera del archivo.\"}");
        length = out.length;
    } else if (range) {
        // Example: "bytes=100-199" on a 1000-byte body gives "Content-Range: bytes 100-199/1000"
        // and a Content-Length of 100.
        res.status = 206;
        res.set_header("Content-Range",
                       "bytes " + std::to_string(range->first) + "-" + std::to_string(range->second) + "/"
                           + std::to_string(whole));
        if (res.source) {
            out.stream = res.source;
            out.streamOffset = range->first;
            out.streamEnd = range->second + 1;
            length = out.streamEnd - out.streamOffset;
        } else if (res.shared) {
            out.shared = res.shared;
            out.source = Outgoing::Source::Shared;
        } else {
            out.own(std::move(res.body));
        }
        // Shared and own bodies stay whole in memory and are sliced by offset and length; a stream
        // reads only [streamOffset, streamEnd).
        if (!out.stream) {
            out.offset = range->first;
            out.length = range->second - range->first + 1;
            length = out.length;
        }
    } else if (res.source) {
        // Sent as it is read, never compressed (stored files are sent as they were uploaded).
        out.stream = res.source;
        out.streamEnd = whole;
        length = whole;
    } else if (res.spooled) {
        out.spooled = res.spooled;
        out.fileLength = res.spooled->size;
        extra += "Vary: Accept-Encoding\r\n";
        length = out.fileLength;
        gzipped = res.spooled->gzip;
    } else {
        // A Content-Encoding set by the handler means the body is already encoded, so it is not
        // compressed again.
        const bool compressible = compressibleType(contentType) && !res.has_header("Content-Encoding");
        const bool gzip = compressible && !noBody && plain.size() >= kCompressAbove && req.accepts_gzip();
        // Vary goes out whenever the type could be compressed, even on a plain answer, since the
        // same URL may go out gzipped to another client.
        if (compressible)
            extra += "Vary: Accept-Encoding\r\n";
        // A cached gzip form is reused; without one, the plain text is compressed here for this
        // answer alone.
        if (gzip && res.shared && !res.shared->gzip.empty()) {
            out.shared = res.shared;
            out.source = Outgoing::Source::SharedGzip;
            out.length = res.shared->gzip.size();
            gzipped = true;
        } else if (gzip) {
            out.own(gzipText(plain, 4));
            gzipped = true;
        } else if (res.shared) {
            out.shared = res.shared;
            out.source = Outgoing::Source::Shared;
            out.length = plain.size();
        } else {
            out.own(std::move(res.body));
        }
        length = out.length;
    }
    if (gzipped)
        extra += "Content-Encoding: gzip\r\n";

    std::string& h = out.head;
    h.reserve(256 + res.headers.size() * 48);
    h += "HTTP/1.1 ";
    h += std::to_string(res.status);
    h += ' ';
    h += reason(res.status);
    h += "\r\nDate: ";
    h += httpDate();
    h += "\r\n";
    for (const auto& [k, v] : res.headers) {
        // The transport owns the framing headers.
        if (beast::iequals(k, "Content-Length") || beast::iequals(k, "Transfer-Encoding")
            || beast::iequals(k, "Connection") || beast::iequals(k, "Date"))
            continue;
        h += k;
        h += ": ";
        h += v;
        h += "\r\n";
    }
    h += extra;
    if (!noBody) {
        h += "Content-Length: ";
        h += std::to_string(length);
        h += "\r\n";
    }
    // HTTP/1.1 persists by default and HTTP/1.0 closes by default, so only what differs from the
    // version's default is written.
    out.close = !keepAlive;
    if (out.close)
        h += "Connection: close\r\n";
    else if (req.version == 10)
        h += "Connection: keep-alive\r\n";
    h += "\r\n";
    // HEAD keeps the headers, Content-Length included, that the GET would get; only the body
    // sources are cleared, and with source None body() returns nothing even if ownBody or shared
    // stay set.
    if (head || noBody) {
        out.source = Outgoing::Source::None;
        out.length = 0;
        out.spooled.reset();
        out.fileLength = 0;
        out.stream.reset();
        out.streamEnd = 0;
    }
    return out;
}

} // namespace obr::http
