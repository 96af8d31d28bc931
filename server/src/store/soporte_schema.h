#pragma once

namespace obr::store::schema {

// Support tickets and their conversations. Portable SQL with the {{ID}} marker.
extern const char* const kSupport;

} // namespace obr::store::schema
