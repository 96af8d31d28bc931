/*
 * Handles stored files. It recognizes uploaded content by its leading bytes, checks multipart
 * uploads against their limits, keeps file bytes as rows of the files table, and serves them under
 * /files/<key>. An upload passes through uploadedFile, then a sniff function, then storeFile or
 * replaceFile, which return the key or the address built by fileUrl. serveFile looks the key up
 * and sets download and security headers. It then sends a small file in one read or streams a
 * larger one through StoredFileBody, one database read per slice.
 */
#include "api/files.h"

#include "api/routes.h"
#include "auth/crypto.h"
#include "http/api_error.h"
#include "http/outgoing.h"
#include "util/time.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace obr::api {

std::optional<ImageType> sniffImage(const std::string& bytes)
{
    // Returns true when bytes holds magic at offset at. The size check comes first, so a file too
    // short for the signature simply does not match.
    const auto starts = [&](std::string_view magic, std::size_t at = 0) {
        return bytes.size() >= at + magic.size() && std::string_view(bytes).substr(at, magic.size()) == magic;
    };
    if (starts("\x89PNG\r\n\x1a\n"))
        return ImageType{"image/png", "png"};
    if (starts("\xFF\xD8\xFF"))
        return ImageType{"image/jpeg", "jpg"};
    // WebP is a RIFF container, with "RIFF" at byte 0 and "WEBP" at byte 8, skipping the 4-byte
    // size field between them.
    if (starts("RIFF") && starts("WEBP", 8))
        return ImageType{"image/webp", "webp"};
    return std::nullopt;
}

// Images are tried first. After that the byte signature picks the family, and the lower-cased
// extension only chooses within it: a ZIP signature is docx or xlsx by name and plain zip
// otherwise. A name therefore never yields a type whose family the bytes lack.
std::optional<ImageType> sniffDocument(const std::string& bytes, const std::string& fileName)
{
    if (auto image = sniffImage(bytes))
        return image;
    const std::string_view b(bytes);
    const auto at = [&](std::size_t pos, std::string_view magic) { return b.substr(pos, magic.size()) == magic; };
    const auto dot = fileName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (at(0, "%PDF-"))
        return ImageType{"application/pdf", "pdf"};
    // MP4 and QuickTime both have an "ftyp" box at byte 4. A brand of "qt  " at byte 8 marks
    // QuickTime, and anything else is treated as MP4.
    if (at(4, "ftyp"))
        return at(8, "qt  ") ? ImageType{"video/quicktime", "mov"} : ImageType{"video/mp4", "mp4"};
    // This is the shared Matroska/WebM signature. Only an .mkv name makes it Matroska.
    if (at(0, "\x1A\x45\xDF\xA3"))
        return ext == "mkv" ? ImageType{"video/x-matroska", "mkv"} : ImageType{"video/webm", "webm"};
    if (at(0, "RIFF") && at(8, "AVI "))
        return ImageType{"video/x-msvideo", "avi"};
    if (at(0, "PK\x03\x04")) {
        if (ext == "docx")
            return ImageType{"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"};
        if (ext == "xlsx")
            return ImageType{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"};
        return ImageType{"application/zip", "zip"};
    }
    // This is the compound-file signature shared by .doc and .xls.
    if (at(0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return ext == "xls" ? ImageType{"application/vnd.ms-excel", "xls"} : ImageType{"application/msword", "doc"};
    return std::nullopt;
}

http::FormPart uploadedFile(const http::Request& req, const UploadLimits& limits)
{
    // Each check has its own message: not multipart or no such field, then an empty file, then a
    // file over maxBytes, which is a 413.
    if (!req.is_multipart_form_data() || !req.has_file(limits.field))
        throw http::ApiError::badRequest(limits.missing);
    auto file = req.get_file_value(limits.field);
    if (file.content.empty())
        throw http::ApiError::badRequest(limits.empty);
    if (file.content.size() > limits.maxBytes)
        throw http::ApiError(413, limits.tooLarge);
    return file;
}

void limitUploadBody(http::Router& router, const std::string& path, const UploadLimits& limits)
{
    router.limitBody(path, limits.maxBytes + kMultipartAllowance, limits.tooLarge);
}

std::string storeFile(store::Connection& c, std::int64_t userId, const std::string& purpose,
                      const std::string& contentType, const std::string& extension, const std::string& fileName,
                      const std::string& bytes)
{
    // The key is a fresh token plus the extension, so a replaced file gets a new key and therefore
    // a new URL.
    const std::string key = auth::newToken() + "." + extension;
    c.execute("INSERT INTO files (file_key, user_id, purpose, content_type, file_name, size, data, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {key, userId, purpose, contentType, fileName, static_cast<std::int64_t>(bytes.size()),
               store::Blob{bytes}, util::nowSeconds()});
    return key;
}

std::string fileUrl(const std::string& baseUrl, const std::string& key)
{
    return baseUrl + "/files/" + key;
}

std::string replaceFile(store::Connection& c, std::int64_t userId, const std::string& purpose, const ImageType& type,
                        const std::string& baseName, const std::string& bytes, const std::string& baseUrl)
{
    // Removes all of the user's files of this purpose before the new one is stored.
    c.execute("DELETE FROM files WHERE user_id = ? AND purpose = ?", {userId, purpose});
    const auto key =
        storeFile(c, userId, purpose, type.contentType, type.extension, baseName + "." + type.extension, bytes);
    return fileUrl(baseUrl, key);
}

namespace {

constexpr store::BlobLocation kFileData{"files", "file_key", "data"};

// A stored file read slice by slice while it is sent, each slice in its own short read
// (no connection or snapshot is held between them). Stored files never change; one that
// is deleted, or comes back with another size, ends the download unfinished.
class StoredFileBody final : public http::BodySource
{
public:
    StoredFileBody(store::Database& db, std::string key, std::uint64_t size)
        : m_db(db)
        , m_key(std::move(key))
        , m_size(size)
    { }

    std::uint64_t size() const override { return m_size; }

    // Each call opens its own short read for one slice of the blob.
    std::string read(std::uint64_t offset, std::size_t length) override
    {
        auto bytes = m_db.read([&](store::Connection& c) { return c.readBlob(kFileData, m_key, offset, length); });
        if (!bytes)
            throw std::runtime_error("the stored file was deleted while it was sent");
        // Refuses a slice that would run past the recorded size, or a short slice that stops
        // before the recorded end. A short slice that ends exactly at m_size is the last one. For
        // example, with m_size 10, offset 8 and length 4, the read returns 2 bytes and passes.
        if (offset + bytes->size() > m_size || (bytes->size() < length && offset + bytes->size() < m_size))
            throw std::runtime_error("the stored file changed size while it was sent");
        return std::move(*bytes);
    }

private:
    store::Database& m_db;
    std::string m_key;
    std::uint64_t m_size;
};

// A file name safe inside a quoted header value: ASCII letters, digits, '.', '-', '_'.
std::string headerSafeName(const std::string& name, const std::string& fallback)
{
    std::string out;
    for (unsigned char ch : name)
        out += (std::isalnum(ch) || ch == '.' || ch == '-' || ch == '_') ? static_cast<char>(ch) : '_';
    out.erase(0, out.find_first_not_of("._"));
    return out.empty() ? fallback : out.substr(0, 100);
}

void serveFile(const http::Request& req, http::Response& res, store::Database& db)
{
    // The key is the rest of the path after /files/.
    const std::string key = req.path.substr(std::string("/files/").size());
    // Only keys 66 to 79 characters long, made of hex digits, lower-case letters and dots, reach
    // the database. Anything else gets the same 404 as an unknown key.
    const bool wellFormed = key.size() > 65 && key.size() < 80
                            && std::all_of(key.begin(), key.end(), [](unsigned char ch) {
                                   return std::isxdigit(ch) || ch == '.' || std::islower(ch);
                               });
    if (!wellFormed)
        throw http::ApiError::notFound("El archivo no existe.");
    auto row = db.read([&](store::Connection& c) {
        return c.queryOne("SELECT content_type, file_name, size FROM files WHERE file_key = ?", {key});
    });
    if (!row)
        throw http::ApiError::notFound("El archivo no existe.");
    const std::string type = row->text(0);
    res.set_header("X-Content-Type-Options", "nosniff");
    // Images may show in place; anything else is always a download.
    const bool image = type.starts_with("image/");
    res.set_header("Content-Disposition", std::string(image ? "inline" : "attachment") + "; filename=\""
                                              + headerSafeName(row->text(1), key) + "\"");
    // Allows a year of private caching marked immutable, since a stored key's bytes are not
    // rewritten and a new upload gets a new key.
    res.set_header("Cache-Control", "private, max-age=31536000, immutable");
    // Allows no sources and sandboxes the document, in case a browser renders the body itself.
    res.set_header("Content-Security-Policy", "default-src 'none'; sandbox");
    // A small file is read at once; a larger one is streamed, a slice at a time, so a download
    // holds about one slice of memory whatever the file's size. The transport answers a Range
    // from either.
    const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, row->integer(2)));
    // kStreamSlice is the cut-off: a file up to one slice is read whole, and anything larger is
    // handed to StoredFileBody.
    if (size > http::kStreamSlice) {
        res.set_source(std::make_shared<StoredFileBody>(db, key, size), type);
        return;
    }
    auto bytes = db.read([&](store::Connection& c) {
        return c.readBlob(kFileData, key, 0, static_cast<std::size_t>(size));
    });
    if (!bytes)
        throw http::ApiError::notFound("El archivo no existe.");
    // A short read here means the row's size column and its data disagree, which is reported as a
    // server error rather than a 404.
    if (bytes->size() != size)
        throw std::runtime_error("a stored file is shorter than its recorded size");
    res.set_content(std::move(*bytes), type);
}

} // namespace

void addFileRoutes(http::Router& router)
{
    // Every path under /files/ goes to serveFile, with no access level given here.
    router.getPrefix("/files/", serveFile);
}

} // namespace obr::api
