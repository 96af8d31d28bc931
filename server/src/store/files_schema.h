#pragma once

namespace obr::store::schema {

// Files the library serves belong to the library, not to whoever uploaded them: their
// user_id is NULL, so deleting that account leaves them in place. Existing rows are
// moved over, and triggers keep it so for every resource written later (an approved
// contribution, an administrator's upload, an import).
extern const char* const kLibraryFilesSqlite;
extern const char* const kLibraryFilesPostgres;

} // namespace obr::store::schema
