#include "api/files.h"

#include "api/routes.h"
#include "auth/crypto.h"
#include "http/api_error.h"
#include "util/time.h"

#include <algorithm>
#include <cctype>

namespace obr::api {

std::optional<ImageType> sniffImage(const std::string& bytes)
{
    const auto starts = [&](std::string_view magic, std::size_t at = 0) {
        return bytes.size() >= at + magic.size() && std::string_view(bytes).substr(at, magic.size()) == magic;
    };
    if (starts("\x89PNG\r\n\x1a\n"))
        return ImageType{"image/png", "png"};
    if (starts("\xFF\xD8\xFF"))
        return ImageType{"image/jpeg", "jpg"};
    if (starts("RIFF") && starts("WEBP", 8))
        return ImageType{"image/webp", "webp"};
    return std::nullopt;
}

std::string storeFile(store::Connection& c, std::int64_t userId, const std::string& purpose,
                      const std::string& contentType, const std::string& extension, const std::string& fileName,
                      const std::string& bytes)
{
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

namespace {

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
    const std::string key = req.path.substr(std::string("/files/").size());
    const bool wellFormed = key.size() > 65 && key.size() < 80
                            && std::all_of(key.begin(), key.end(), [](unsigned char ch) {
                                   return std::isxdigit(ch) || ch == '.' || std::islower(ch);
                               });
    if (!wellFormed)
        throw http::ApiError::notFound("El archivo no existe.");
    auto row = db.read([&](store::Connection& c) {
        return c.queryOne("SELECT content_type, file_name, data FROM files WHERE file_key = ?", {key});
    });
    if (!row)
        throw http::ApiError::notFound("El archivo no existe.");
    const std::string type = row->text(0);
    res.status = 200;
    res.set_header("X-Content-Type-Options", "nosniff");
    // Images may show in place; anything else is always a download.
    const bool image = type.starts_with("image/");
    res.set_header("Content-Disposition", std::string(image ? "inline" : "attachment") + "; filename=\""
                                              + headerSafeName(row->text(1), key) + "\"");
    res.set_header("Cache-Control", "private, max-age=31536000, immutable");
    res.set_header("Content-Security-Policy", "default-src 'none'; sandbox");
    res.set_content(store::blobValue(*row, 2, db.dialect()), type);
}

} // namespace

void addFileRoutes(http::Router& router)
{
    router.getPrefix("/files/", serveFile);
}

} // namespace obr::api
