#pragma once

namespace obr::store::schema {

// The back-office: suspensions, the activity log, and deletion requests that outlive
// the account they named (anonymised), so the administrators keep their history.
extern const char* const kBackoffice;
// PostgreSQL only: the rebuilt request table's id sequence continues after the copied ids.
extern const char* const kBackofficePostgres;

} // namespace obr::store::schema
