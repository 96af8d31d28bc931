#pragma once

#include "store/database.h"

#include <string>
#include <vector>

namespace obr::app {

// A one-page PDF with the given lines, the first as a title.
std::string demoPdf(const std::vector<std::string>& lines);

// Adds a small catalogue of invented brands and models to the library, with
// error codes and generated PDF manuals stored as files of the given account.
// Running it again adds nothing new.
void seedCatalogue(store::Database& db, std::int64_t fileOwnerId);

} // namespace obr::app
