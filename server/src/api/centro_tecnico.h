#pragma once

#include "api/files.h"

#include "http/router.h"
#include "store/database.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace obr::api::ct {

// The resource type codes, in the order the forms offer them.
inline constexpr std::array<std::string_view, 8> kTipos
    = {"manual", "ficha_tecnica", "procedimiento", "despiece", "repuesto", "imagen", "video", "otro"};
bool isTipo(std::string_view code);

inline constexpr std::size_t kMaxUploadBytes = 30u << 20;
inline constexpr const char* kUploadTooLarge = "El archivo debe pesar menos de 30 MB.";
// What the transport allows a library upload route to send (the missing-file text is the route's own).
inline constexpr UploadLimits kLibraryUpload{"archivo", kMaxUploadBytes, "Falta el archivo.", "El archivo está vacío.",
                                             kUploadTooLarge};

// Lower-case ASCII words joined by '-': "Calderas a gas" -> "calderas-a-gas",
// accents of Spanish letters removed. Empty when nothing is left.
std::string slugify(std::string_view text);

// Files we store are kept as "/files/<key>" and handed out under the public
// address the client reached us at; external addresses go out unchanged.
std::string publicAddress(const std::string& baseUrl, const std::string& stored);

// The words of a search text, at most eight: runs of letters and digits (any
// non-ASCII character counts as a letter), ASCII lower-cased. Whatever else the
// user typed (quotes, operators, '*') only separates words, so it can never
// reach the engine's query syntax.
std::vector<std::string> searchTerms(std::string_view text);
// The engine's match expression for those words, the last one as a prefix:
// SQLite FTS5 `"caldera" "e1"*`, PostgreSQL tsquery `'caldera' & 'e1':*`. With Join::Any
// a row needs only one of them (`"caldera" OR "e1"*`, `'caldera' | 'e1':*`); PostgreSQL
// `weights` restrict every word to those weights (`'caldera':AB`). Without `lastIsPrefix`
// every word must match whole.
enum class Join { All, Any };
std::string matchExpression(const std::vector<std::string>& terms, store::Dialect dialect, Join join = Join::All,
                            std::string_view weights = {}, bool lastIsPrefix = true);

// The three empty groups.
nlohmann::json emptySearch();
// Active models, resources and error codes matching the text, best first, at most
// `limit` of each: the `data` object of buscar.php.
nlohmann::json search(store::Connection& c, store::Dialect dialect, const std::string& text, int limit,
                      const std::string& baseUrl);

// The key of a stored file from an address we handed out, whatever host it names;
// empty when the address is not one of ours.
std::string fileKeyOf(const std::string& url);
// Stores the request's one file part `archivo` (up to 30 MiB, recognised by its
// content) for `purpose` and answers with its address, type and size under `data`.
nlohmann::json storeUpload(http::RequestContext& ctx, const char* purpose, const char* missing);

void addAportesRoutes(http::Router& router);
// The library administration: catalogue, resources, contributions and uploads.
void addAdminRoutes(http::Router& router);

} // namespace obr::api::ct
