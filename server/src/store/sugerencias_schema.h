#pragma once

namespace obr::store::schema {

// The inflation figure of the company profile, in hundredths of a percent per month
// (NULL: no adjustment). Portable SQL.
extern const char* const kAjusteMensual;
// Each engine's full-text index over the quotes' job and materials texts, kept current by
// triggers. Every row carries its owner as a token the user's words can never reach (a
// column of its own on SQLite, weight D on PostgreSQL), so a search matches inside one
// user's quotes instead of ranking everyone's and filtering afterwards.
extern const char* const kPresupuestosSearchSqlite;
extern const char* const kPresupuestosSearchPostgres;

} // namespace obr::store::schema
