#pragma once

#include "http/message.h"
#include "http/router.h"
#include "store/database.h"

#include <optional>
#include <string>

namespace obr::api {

struct ImageType
{
    const char* contentType;
    const char* extension;
};

// Recognises PNG, JPEG and WebP by their first bytes, whatever the file is called.
std::optional<ImageType> sniffImage(const std::string& bytes);

// Recognises what a contribution may be by its content: PDF, the images above,
// MP4/QuickTime, WebM/Matroska and AVI video, and office documents and ZIP
// archives. The name only tells the office formats apart once the content is a
// ZIP or OLE container. HTML, scripts and executables are never recognised.
std::optional<ImageType> sniffDocument(const std::string& bytes, const std::string& fileName);

// What an upload endpoint accepts in its one file part, and how it refuses the rest.
struct UploadLimits
{
    const char* field;
    std::size_t maxBytes;
    const char* missing; // 400
    const char* empty; // 400
    const char* tooLarge; // 413
};

// The request's file part, checked against the limits (the type is the caller's to check).
http::FormPart uploadedFile(const http::Request& req, const UploadLimits& limits);

// What a multipart body may carry besides its file: boundaries and the part's headers.
inline constexpr std::size_t kMultipartAllowance = 64 * 1024;
// Declares the upload route's body limit (the file's plus the multipart allowance), so
// the transport refuses a larger body with the same words before reading it.
void limitUploadBody(http::Router& router, const std::string& path, const UploadLimits& limits);

// Stores an uploaded file and returns its key: 64 random hex characters and an
// extension. Whoever has the address can fetch the file, so the key must not be guessable.
std::string storeFile(store::Connection& c, std::int64_t userId, const std::string& purpose,
                      const std::string& contentType, const std::string& extension, const std::string& fileName,
                      const std::string& bytes);

// Where a stored file is served: base + "/files/" + key.
std::string fileUrl(const std::string& baseUrl, const std::string& key);

// For what a user keeps one of (a logo, a profile picture): stores the new file
// as `baseName` plus its extension, deletes the one it replaces, and returns its address.
std::string replaceFile(store::Connection& c, std::int64_t userId, const std::string& purpose, const ImageType& type,
                        const std::string& baseName, const std::string& bytes, const std::string& baseUrl);

} // namespace obr::api
