/*
 * Holds the SQL scripts named in the header, each a multi-statement text whose statements depend
 * on running in order. On SQLite the index is an fts5 table keyed by the quote id as rowid. It is
 * filled once from the existing quotes. Three triggers then mirror each insert, each update that
 * changes the job, materials or owner (delete, then insert again), and each delete. On PostgreSQL
 * the index is a side table of tsvectors under a GIN index, kept current by statement-level
 * triggers that read transition tables. Deleted quotes leave it through ON DELETE CASCADE, not a
 * trigger. Either way the owner token is 'u' followed by the user id, so user 42 is indexed as
 * u42.
 */
#include "store/sugerencias_schema.h"

namespace obr::store::schema {

// With no DEFAULT, every company row that already exists reads NULL in the new column, which means
// no adjustment. A stored value counts hundredths of a percent, so 250 is 2.50% a month.
const char* const kAjusteMensual = R"SQL(
ALTER TABLE empresas ADD COLUMN ajuste_mensual_centesimos BIGINT;
)SQL";

// Same tokenizer as the library: case and accents folded ("calefon" finds "Calefón").
const char* const kPresupuestosSearchSqlite = R"SQL(
CREATE VIRTUAL TABLE presupuestos_fts USING fts5(dueno, trabajo, materiales,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3');
INSERT INTO presupuestos_fts (rowid, dueno, trabajo, materiales)
SELECT id, 'u' || user_id, trabajo, materiales FROM presupuestos;

CREATE TRIGGER presupuestos_fts_ins AFTER INSERT ON presupuestos BEGIN
    INSERT INTO presupuestos_fts (rowid, dueno, trabajo, materiales)
    VALUES (new.id, 'u' || new.user_id, new.trabajo, new.materiales);
END;
CREATE TRIGGER presupuestos_fts_upd AFTER UPDATE ON presupuestos
WHEN old.trabajo IS NOT new.trabajo OR old.materiales IS NOT new.materiales OR old.user_id IS NOT new.user_id BEGIN
    DELETE FROM presupuestos_fts WHERE rowid = old.id;
    INSERT INTO presupuestos_fts (rowid, dueno, trabajo, materiales)
    VALUES (new.id, 'u' || new.user_id, new.trabajo, new.materiales);
END;
CREATE TRIGGER presupuestos_fts_del AFTER DELETE ON presupuestos BEGIN
    DELETE FROM presupuestos_fts WHERE rowid = old.id;
END;
)SQL";

// The owner's token 'u<id>' sits at weight D, the job at A and the materials text at B;
// a search asks for the owner at D and the user's words at A or B only.
const char* const kPresupuestosSearchPostgres = R"SQL(
CREATE FUNCTION presupuesto_documento(dueno BIGINT, trabajo text, materiales text) RETURNS tsvector
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT setweight(to_tsvector('simple'::regconfig, 'u' || dueno), 'D')
          || setweight(to_tsvector('simple'::regconfig, ct_unaccent(coalesce(trabajo, ''))), 'A')
          || setweight(to_tsvector('simple'::regconfig, ct_unaccent(coalesce(materiales, ''))), 'B') $$;

CREATE TABLE presupuestos_fts (id BIGINT PRIMARY KEY REFERENCES presupuestos(id) ON DELETE CASCADE,
                               doc tsvector NOT NULL);
CREATE INDEX presupuestos_fts_doc ON presupuestos_fts USING GIN (doc);
INSERT INTO presupuestos_fts (id, doc)
SELECT id, presupuesto_documento(user_id, trabajo, materiales) FROM presupuestos;

-- One pass per statement, and only for rows whose texts changed (a status change does not
-- touch the index).
CREATE FUNCTION presupuestos_indexar_nuevos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO presupuestos_fts (id, doc)
    SELECT id, presupuesto_documento(user_id, trabajo, materiales) FROM nuevos;
    RETURN NULL;
END $$;
CREATE TRIGGER presupuestos_indexar_nuevos AFTER INSERT ON presupuestos REFERENCING NEW TABLE AS nuevos
    FOR EACH STATEMENT EXECUTE FUNCTION presupuestos_indexar_nuevos();
CREATE FUNCTION presupuestos_indexar_cambios() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE presupuestos_fts f SET doc = presupuesto_documento(n.user_id, n.trabajo, n.materiales)
    FROM nuevos n JOIN viejos o ON o.id = n.id
    WHERE f.id = n.id AND (o.user_id, o.trabajo, o.materiales) IS DISTINCT FROM (n.user_id, n.trabajo, n.materiales);
    RETURN NULL;
END $$;
CREATE TRIGGER presupuestos_indexar_cambios AFTER UPDATE ON presupuestos REFERENCING OLD TABLE AS viejos
    NEW TABLE AS nuevos FOR EACH STATEMENT EXECUTE FUNCTION presupuestos_indexar_cambios();
)SQL";

} // namespace obr::store::schema
