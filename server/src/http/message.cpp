/*
 * Provides the HTTP request and response helpers: case-insensitive header lookup, header parameter
 * parsing, Accept-Encoding checks, URL and query decoding, and splitting multipart/form-data into
 * Request::files. Each Response body setter clears the other three body forms before storing its
 * own and setting Content-Type.
 */
#include "http/message.h"

#include "util/hex.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace obr::http {
namespace {

char lower(char c)
{
    // Folds ASCII letters only, so header comparison does not depend on the C locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimView(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

template <class Map> std::string valueAt(const Map& map, std::string_view key, std::size_t id)
{
    // Returns the id-th value stored under key, counting from zero, or an empty string when there
    // are fewer; for example, id 2 with three values returns the third.
    auto [first, last] = map.equal_range(key);
    for (; first != last; ++first, id = id ? id - 1 : 0)
        if (id == 0)
            return first->second;
    return {};
}

// The value of one parameter of a header ("boundary", "name"), unquoted.
std::string headerParam(std::string_view header, std::string_view name)
{
    // The text before the first ';' is the header's main value and is never matched; each pass
    // looks at the segment after the next ';'.
    std::size_t pos = 0;
    while (pos < header.size()) {
        auto semi = header.find(';', pos);
        if (semi == std::string_view::npos)
            return {};
        pos = semi + 1;
        auto rest = trimView(header.substr(pos));
        const auto eq = rest.find('=');
        if (eq == std::string_view::npos)
            return {};
        if (!iequals(trimView(rest.substr(0, eq)), name)) {
            // Skip a quoted value that may hold a ';'.
            auto value = trimView(rest.substr(eq + 1));
            if (!value.empty() && value.front() == '"') {
                const auto close = value.find('"', 1);
                if (close == std::string_view::npos)
                    return {};
                // Moves pos past the closing quote so the next ';' search starts outside the
                // quoted value; an unquoted value needs no jump because the next ';' ends it.
                pos = static_cast<std::size_t>(value.data() - header.data()) + close + 1;
            }
            continue;
        }
        auto value = trimView(rest.substr(eq + 1));
        if (!value.empty() && value.front() == '"') {
            // Unquotes with backslash escapes, so "a\"b" gives a"b; a value with no closing quote
            // gives an empty result.
            std::string out;
            for (std::size_t i = 1; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    out += value[++i];
                else if (value[i] == '"')
                    return out;
                else
                    out += value[i];
            }
            return {};
        }
        // An unquoted value runs to the next ';', so boundary=xyz; charset=utf-8 gives xyz.
        return std::string(value.substr(0, value.find(';')));
    }
    return {};
}

} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    // Ordering by lowercased ASCII lets header maps find "content-type" under "Content-Type".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

bool Request::has_header(std::string_view key) const
{
    return headers.find(key) != headers.end();
}

std::string Request::get_header_value(std::string_view key, std::size_t id) const
{
    return valueAt(headers, key, id);
}

std::size_t Request::get_header_value_count(std::string_view key) const
{
    return headers.count(key);
}

bool Request::has_param(const std::string& key) const
{
    return params.find(key) != params.end();
}

std::string Request::get_param_value(const std::string& key, std::size_t id) const
{
    return valueAt(params, key, id);
}

bool Request::is_multipart_form_data() const
{
    const auto type = get_header_value("Content-Type");
    // 19 is the length of "multipart/form-data"; only that prefix is compared, so parameters such
    // as the boundary may follow.
    return type.size() >= 19 && iequals(std::string_view(type).substr(0, 19), "multipart/form-data");
}

bool Request::has_file(const std::string& key) const
{
    return files.find(key) != files.end();
}

FormPart Request::get_file_value(const std::string& key) const
{
    auto it = files.find(key);
    return it == files.end() ? FormPart{} : it->second;
}

bool Request::accepts_gzip() const
{
    auto [first, last] = headers.equal_range(std::string_view("Accept-Encoding"));
    for (; first != last; ++first) {
        std::string_view list = first->second;
        // Splits each Accept-Encoding value on commas, and every header line with that name is
        // checked.
        while (!list.empty()) {
            const auto comma = list.find(',');
            auto item = trimView(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            const auto semi = item.find(';');
            if (!iequals(trimView(item.substr(0, semi)), "gzip") && !iequals(trimView(item.substr(0, semi)), "x-gzip"))
                continue;
            if (semi == std::string_view::npos)
                return true;
            // "gzip;q=0" refuses it.
            const auto q = headerParam(item, "q");
            // The first gzip or x-gzip item decides: "gzip;q=0.5" gives true, "gzip;q=0" gives
            // false, and parameters without q count as acceptance.
            return q.empty() || std::strtod(q.c_str(), nullptr) > 0.0;
        }
    }
    return false;
}

SpooledBody::~SpooledBody()
{
    // The spooled body owns its file descriptor; a negative fd means there is nothing to close.
    if (fd >= 0)
        ::close(fd);
}

bool Response::has_header(std::string_view key) const
{
    return headers.find(key) != headers.end();
}

std::string Response::get_header_value(std::string_view key, std::size_t id) const
{
    return valueAt(headers, key, id);
}

void Response::set_header(const std::string& key, const std::string& value)
{
    // Never let a handler's value split the header block.
    if (value.find_first_of("\r\n") != std::string::npos || key.find_first_of("\r\n:") != std::string::npos)
        return;
    // Erasing first drops every earlier value under the key, so the header ends up with a single
    // value.
    headers.erase(key);
    headers.emplace(key, value);
}

void Response::set_content(std::string content, const std::string& contentType)
{
    body = std::move(content);
    shared.reset();
    spooled.reset();
    source.reset();
    set_header("Content-Type", contentType);
}

void Response::set_shared(std::shared_ptr<const SharedBody> content, const std::string& contentType)
{
    body.clear();
    spooled.reset();
    source.reset();
    shared = std::move(content);
    set_header("Content-Type", contentType);
}

void Response::set_spooled(std::shared_ptr<SpooledBody> content, const std::string& contentType)
{
    body.clear();
    shared.reset();
    source.reset();
    spooled = std::move(content);
    set_header("Content-Type", contentType);
}

void Response::set_source(std::shared_ptr<BodySource> content, const std::string& contentType)
{
    body.clear();
    shared.reset();
    spooled.reset();
    source = std::move(content);
    set_header("Content-Type", contentType);
}

std::string decodeUrl(std::string_view text, bool plusAsSpace)
{
    const auto hex = util::hexDigit;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '%' is decoded only when two hex digits follow; otherwise it is kept as a literal
        // character. With plusAsSpace, "a%2Fb+c" gives "a/b c".
        if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) << 4 | hex(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

void parseQuery(std::string_view query, Params& params)
{
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Empty items from "&&" or a trailing '&' are skipped, and an item without '=' gets an
        // empty value, so "a=1&&b" gives a=1 and b="".
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        params.emplace(decodeUrl(item.substr(0, eq), true),
                       eq == std::string_view::npos ? std::string() : decodeUrl(item.substr(eq + 1), true));
    }
}

bool parseMultipart(Request& req)
{
    const std::string boundary = headerParam(req.get_header_value("Content-Type"), "boundary");
    // Without a boundary nothing can be split, and a boundary over 200 bytes is refused.
    if (boundary.empty() || boundary.size() > 200)
        return false;
    const std::string_view body = req.body;
    const std::string delimiter = "--" + boundary;
    auto pos = body.find(delimiter);
    // The first delimiter must start the body or follow a CRLF, so the boundary text appearing
    // mid-line is not taken as a delimiter; anything before it is preamble and is skipped.
    if (pos == std::string_view::npos || (pos != 0 && body.substr(pos - 2, 2) != "\r\n"))
        return false;
    pos += delimiter.size();
    // Later delimiters are searched with the CRLF in front, so that line break belongs to the
    // delimiter and not to the part content.
    const std::string next = "\r\n" + delimiter;
    for (;;) {
        if (body.substr(pos, 2) == "--")
            return true; // closing delimiter; anything after it is ignored
        // Transport padding, then the line end.
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.substr(pos, 2) != "\r\n")
            return false;
        pos += 2;
        // A part's headers end at the first blank line, and its content starts four bytes later.
        const auto headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos)
            return false;
        FormPart part;
        std::string_view headerBlock = body.substr(pos, headersEnd - pos);
        bool disposition = false;
        while (!headerBlock.empty()) {
            const auto eol = headerBlock.find("\r\n");
            const auto line = headerBlock.substr(0, eol);
            headerBlock = eol == std::string_view::npos ? std::string_view() : headerBlock.substr(eol + 2);
            const auto colon = line.find(':');
            // A header line without a colon, a Content-Disposition other than form-data, or a part
            // with no such header fails the whole parse.
            if (colon == std::string_view::npos)
                return false;
            const auto name = trimView(line.substr(0, colon));
            const auto value = trimView(line.substr(colon + 1));
            if (iequals(name, "Content-Disposition")) {
                const auto semi = value.find(';');
                if (!iequals(trimView(value.substr(0, semi)), "form-data"))
                    return false;
                part.name = headerParam(value, "name");
                part.filename = headerParam(value, "filename");
                disposition = true;
            } else if (iequals(name, "Content-Type")) {
                part.content_type = std::string(value);
            }
        }
        if (!disposition)
            return false;
        const auto contentStart = headersEnd + 4;
        // Content ends just before the next CRLF plus delimiter; if none is found, the body is cut
        // short and parsing fails.
        const auto contentEnd = body.find(next, contentStart);
        if (contentEnd == std::string_view::npos)
            return false;
        part.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        auto key = part.name;
        // Parts are stored under their name field whether or not they carry a filename; pos then
        // lands after the delimiter, where the loop checks for "--" or a new part.
        req.files.emplace(std::move(key), std::move(part));
        pos = contentEnd + next.size();
    }
}

} // namespace obr::http
