#pragma once

namespace obr::store::schema {

// The agenda. A reminder keeps its copy of the client's name, so deleting the client only
// drops the link. `fecha` is the day as "YYYY-MM-DD" (a calendar day, not an instant).
extern const char* const kReminders;

} // namespace obr::store::schema
