#pragma once

#include "http/message.h"

#include <string>

namespace obr::api::reset_page {

// Text made safe to place inside HTML, attribute values included.
std::string escape(const std::string& text);

// The new-password form for a valid link; `problem` (may be empty) is shown above it.
std::string form(const std::string& token, const std::string& problem);
std::string done();
std::string invalidLink();

// A self-contained page: no outside assets, no scripts, nothing cached, no referrer sent.
void write(http::Response& res, int status, const std::string& html);

} // namespace obr::api::reset_page
