#include "store/files_schema.h"

namespace obr::store::schema {

// SQLite cannot drop a NOT NULL in place: the table is rebuilt (its rowids change, nothing
// refers to them), which copies every stored file once.
const char* const kLibraryFilesSqlite = R"SQL(
CREATE TABLE files_v13 (
    file_key TEXT PRIMARY KEY,
    user_id BIGINT REFERENCES users(id) ON DELETE CASCADE,
    purpose TEXT NOT NULL,
    content_type TEXT NOT NULL,
    file_name TEXT NOT NULL,
    size BIGINT NOT NULL,
    data BLOB NOT NULL,
    created_at BIGINT NOT NULL
);
INSERT INTO files_v13 (file_key, user_id, purpose, content_type, file_name, size, data, created_at)
SELECT file_key, user_id, purpose, content_type, file_name, size, data, created_at FROM files;
DROP TABLE files;
ALTER TABLE files_v13 RENAME TO files;
CREATE INDEX files_user ON files(user_id, purpose);
UPDATE files SET user_id = NULL WHERE file_key IN (
    SELECT substr(archivo_url, 8) FROM ct_recursos WHERE archivo_url LIKE '/files/%'
    UNION SELECT substr(miniatura_url, 8) FROM ct_recursos WHERE miniatura_url LIKE '/files/%');
CREATE TRIGGER ct_recursos_library_files_insert AFTER INSERT ON ct_recursos
BEGIN
    UPDATE files SET user_id = NULL WHERE user_id IS NOT NULL AND (
        (NEW.archivo_url LIKE '/files/%' AND file_key = substr(NEW.archivo_url, 8))
        OR (NEW.miniatura_url LIKE '/files/%' AND file_key = substr(NEW.miniatura_url, 8)));
END;
CREATE TRIGGER ct_recursos_library_files_update AFTER UPDATE OF archivo_url, miniatura_url ON ct_recursos
BEGIN
    UPDATE files SET user_id = NULL WHERE user_id IS NOT NULL AND (
        (NEW.archivo_url LIKE '/files/%' AND file_key = substr(NEW.archivo_url, 8))
        OR (NEW.miniatura_url LIKE '/files/%' AND file_key = substr(NEW.miniatura_url, 8)));
END;
)SQL";

// Also: file contents are stored EXTERNAL (out of line, uncompressed), so a download reads
// a slice with substring() without fetching and decompressing the whole value. This applies
// to rows written from now on; existing rows keep the storage they were written with until
// they are rewritten (most uploads are PDFs, pictures and videos, which PostgreSQL's
// compression leaves as they are anyway).
const char* const kLibraryFilesPostgres = R"SQL(
ALTER TABLE files ALTER COLUMN user_id DROP NOT NULL;
ALTER TABLE files ALTER COLUMN data SET STORAGE EXTERNAL;
UPDATE files SET user_id = NULL WHERE file_key IN (
    SELECT substr(archivo_url, 8) FROM ct_recursos WHERE archivo_url LIKE '/files/%'
    UNION SELECT substr(miniatura_url, 8) FROM ct_recursos WHERE miniatura_url LIKE '/files/%');
CREATE FUNCTION ct_recursos_library_files() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE files SET user_id = NULL WHERE user_id IS NOT NULL AND (
        (NEW.archivo_url LIKE '/files/%' AND file_key = substr(NEW.archivo_url, 8))
        OR (NEW.miniatura_url LIKE '/files/%' AND file_key = substr(NEW.miniatura_url, 8)));
    RETURN NULL;
END
$$;
CREATE TRIGGER ct_recursos_library_files AFTER INSERT OR UPDATE OF archivo_url, miniatura_url ON ct_recursos
    FOR EACH ROW EXECUTE FUNCTION ct_recursos_library_files();
)SQL";

} // namespace obr::store::schema
