#pragma once

namespace obr::store::schema {

// The technical library: catalogue tables, contributions and the views that say
// what the search indexes. Portable SQL with the {{ID}} marker.
extern const char* const kCatalogue;
// Each engine's own full-text index over those views, kept current by triggers.
extern const char* const kCatalogueSearchSqlite;
extern const char* const kCatalogueSearchPostgres;
// PostgreSQL: index rows that carry the search's order, indexed a statement at a time.
extern const char* const kCatalogueSearchBatchPostgres;

} // namespace obr::store::schema
