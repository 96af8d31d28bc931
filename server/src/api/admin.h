#pragma once

#include "http/router.h"
#include "store/database.h"

#include <string>

namespace obr::api::admin {

// "%text%" for a LIKE with ESCAPE '\', the text lower-cased (ASCII) and its wildcards escaped.
std::string likePattern(const std::string& text);

// The client's lenient flag: booleans, non-zero numbers, "1", "true", "yes", "si", "sí", "on".
bool flagValue(const nlohmann::json& value);

// Serialises the checks of changes that could leave no active super administrator:
// PostgreSQL runs concurrent transactions side by side, SQLite one writer at a time.
void lockSuperAdmins(store::Connection& c, store::Dialect dialect);

// True when the account is an active super administrator and no other one is.
bool isLastActiveSuperAdmin(store::Connection& c, std::int64_t userId);

void addUserRoutes(http::Router& router);
void addSettingsRoutes(http::Router& router);
void addActivityRoutes(http::Router& router);
void addDeletionRoutes(http::Router& router);

} // namespace obr::api::admin
