#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace obr::http {

// Header names compare without regard to case (RFC 9110 §5.1).
struct CaseInsensitiveLess
{
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};
using Headers = std::multimap<std::string, std::string, CaseInsensitiveLess>;
using Params = std::multimap<std::string, std::string, std::less<>>;

// One part of a multipart/form-data body.
struct FormPart
{
    std::string name;
    std::string content;
    std::string filename;
    std::string content_type;
};
using FormParts = std::multimap<std::string, FormPart>;

// A request as the transport read it: the framing is already checked and the
// whole body read. The member names follow the ones handlers have always used.
struct Request
{
    std::string method;
    std::string target; // as sent: path and query
    std::string path; // percent-decoded, without the query
    int version = 11; // 10 or 11
    Headers headers;
    Params params; // query string (and an urlencoded form body)
    std::string body;
    FormParts files; // every part of a multipart/form-data body
    std::string remote_addr;
    int remote_port = 0;

    bool has_header(std::string_view key) const;
    std::string get_header_value(std::string_view key, std::size_t id = 0) const;
    std::size_t get_header_value_count(std::string_view key) const;
    bool has_param(const std::string& key) const;
    std::string get_param_value(const std::string& key, std::size_t id = 0) const;
    bool is_multipart_form_data() const;
    bool has_file(const std::string& key) const;
    FormPart get_file_value(const std::string& key) const;
    // Whether the client takes a gzip answer (Accept-Encoding lists gzip with a q above 0).
    bool accepts_gzip() const;
};

// A JSON answer kept by the list cache: the text and its gzip form, shared by
// every connection that sends it.
struct SharedBody
{
    std::string plain;
    std::string gzip; // empty: not worth compressing
};

// A body the router wrote to an unlinked temporary file (a list too large to
// keep in memory); the transport sends it from there.
struct SpooledBody
{
    SpooledBody(int fd, std::uint64_t size, bool gzip)
        : fd(fd)
        , size(size)
        , gzip(gzip)
    { }
    ~SpooledBody();
    SpooledBody(const SpooledBody&) = delete;
    SpooledBody& operator=(const SpooledBody&) = delete;
    int fd;
    std::uint64_t size;
    bool gzip; // the file already holds the gzip form
};

// A body read in slices while it is sent (a stored file): its size is known up front and
// only the slice being sent is ever in memory.
class BodySource
{
public:
    virtual ~BodySource() = default;
    virtual std::uint64_t size() const = 0;
    // Up to `length` bytes from `offset`; runs on a worker thread. Throws when the content
    // is gone or changed: the transport then closes the connection with the answer unfinished.
    virtual std::string read(std::uint64_t offset, std::size_t length) = 0;
};

struct Response
{
    int status = 200;
    Headers headers;
    std::string body;
    // Instead of body: an answer shared with the cache, or spooled to a file.
    std::shared_ptr<const SharedBody> shared;
    std::shared_ptr<SpooledBody> spooled;
    std::shared_ptr<BodySource> source; // or read in slices as it is sent

    bool has_header(std::string_view key) const;
    std::string get_header_value(std::string_view key, std::size_t id = 0) const;
    // Replaces any header of that name.
    void set_header(const std::string& key, const std::string& value);
    void set_content(std::string content, const std::string& contentType);
    void set_shared(std::shared_ptr<const SharedBody> content, const std::string& contentType);
    void set_spooled(std::shared_ptr<SpooledBody> content, const std::string& contentType);
    void set_source(std::shared_ptr<BodySource> content, const std::string& contentType);
};

// Percent-decoding; with plusAsSpace also '+' as a space (query strings and forms).
std::string decodeUrl(std::string_view text, bool plusAsSpace);
// "a=1&b=x%20y" into params.
void parseQuery(std::string_view query, Params& params);
// Fills req.files from a multipart/form-data body; false when the body is malformed.
bool parseMultipart(Request& req);

} // namespace obr::http
