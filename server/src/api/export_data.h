#pragma once

#include "http/router.h"
#include "store/database.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace obr::api::exportdata {

// One account's own data as a ZIP archive: a CSV file per table (UTF-8 with a BOM,
// RFC 4180 quoting, CRLF line ends), a README.txt that explains them, and the account's
// logo and profile picture under archivos/. Read in one snapshot, so the files agree
// with each other. Only rows of `userId`, ever.
std::string buildZip(store::Database& db, std::int64_t userId);

// "obranova-datos-YYYY-MM-DD.zip", dated today in the business time zone.
std::string zipFileName();

// One CSV cell as the export writes it. Text typed by a user that a spreadsheet would
// read as a formula (first character '=', '+', '-', '@', tab or carriage return) gets a
// leading apostrophe; numbers and dates the server formats itself are never touched.
// Then quoted when it holds a comma, a quote or a line break.
std::string csvCell(std::string_view value, bool userText);

// GET account/export_data.php: the signed-in account's archive, as a download.
void addRoutes(http::Router& router);

} // namespace obr::api::exportdata
