#include "store/catalogue_schema.h"

namespace obr::store::schema {

// Brands are shared by every category; a brand belongs to a category through its
// models. Inactive rows stay (the administration switches them) but never reach users.
const char* const kCatalogue = R"SQL(
CREATE TABLE ct_categorias (
    id {{ID}},
    nombre TEXT NOT NULL,
    slug TEXT NOT NULL UNIQUE,
    descripcion TEXT NOT NULL DEFAULT '',
    icono TEXT NOT NULL DEFAULT 'folder_rounded',
    color_hex TEXT NOT NULL DEFAULT '#0B3D91',
    orden INTEGER NOT NULL DEFAULT 0,
    activo INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE TABLE ct_marcas (
    id {{ID}},
    nombre TEXT NOT NULL,
    slug TEXT NOT NULL UNIQUE,
    logo_url TEXT NOT NULL DEFAULT '',
    sitio_web TEXT NOT NULL DEFAULT '',
    pais TEXT NOT NULL DEFAULT '',
    orden INTEGER NOT NULL DEFAULT 0,
    activo INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE TABLE ct_modelos (
    id {{ID}},
    categoria_id BIGINT NOT NULL REFERENCES ct_categorias(id),
    marca_id BIGINT NOT NULL REFERENCES ct_marcas(id),
    nombre TEXT NOT NULL,
    slug TEXT NOT NULL,
    tipo_equipo TEXT NOT NULL DEFAULT '',
    combustible TEXT NOT NULL DEFAULT '',
    descripcion TEXT NOT NULL DEFAULT '',
    imagen_url TEXT NOT NULL DEFAULT '',
    anio_desde INTEGER,
    anio_hasta INTEGER,
    destacado INTEGER NOT NULL DEFAULT 0,
    orden INTEGER NOT NULL DEFAULT 0,
    activo INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    UNIQUE (marca_id, slug)
);
CREATE INDEX ct_modelos_categoria ON ct_modelos(categoria_id, marca_id);
CREATE TABLE ct_recursos (
    id {{ID}},
    modelo_id BIGINT NOT NULL REFERENCES ct_modelos(id),
    tipo TEXT NOT NULL DEFAULT 'otro',
    titulo TEXT NOT NULL,
    descripcion TEXT NOT NULL DEFAULT '',
    archivo_url TEXT NOT NULL DEFAULT '',
    miniatura_url TEXT NOT NULL DEFAULT '',
    contenido TEXT NOT NULL DEFAULT '',
    mime_type TEXT NOT NULL DEFAULT '',
    tamano_bytes BIGINT NOT NULL DEFAULT 0,
    version_documento TEXT NOT NULL DEFAULT '',
    idioma TEXT NOT NULL DEFAULT '',
    descargable INTEGER NOT NULL DEFAULT 1,
    orden INTEGER NOT NULL DEFAULT 0,
    activo INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX ct_recursos_modelo ON ct_recursos(modelo_id, orden);
CREATE TABLE ct_codigos_error (
    id {{ID}},
    modelo_id BIGINT NOT NULL REFERENCES ct_modelos(id),
    codigo TEXT NOT NULL,
    titulo TEXT NOT NULL DEFAULT '',
    descripcion TEXT NOT NULL DEFAULT '',
    causas TEXT NOT NULL DEFAULT '',
    solucion TEXT NOT NULL DEFAULT '',
    comprobaciones TEXT NOT NULL DEFAULT '',
    advertencias TEXT NOT NULL DEFAULT '',
    orden INTEGER NOT NULL DEFAULT 0,
    activo INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    UNIQUE (modelo_id, codigo)
);
CREATE TABLE ct_etiquetas (
    id {{ID}},
    nombre TEXT NOT NULL,
    slug TEXT NOT NULL UNIQUE,
    descripcion TEXT NOT NULL DEFAULT '',
    activo INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE TABLE ct_modelo_etiquetas (
    modelo_id BIGINT NOT NULL REFERENCES ct_modelos(id) ON DELETE CASCADE,
    etiqueta_id BIGINT NOT NULL REFERENCES ct_etiquetas(id) ON DELETE CASCADE,
    PRIMARY KEY (modelo_id, etiqueta_id)
);
CREATE INDEX ct_modelo_etiquetas_etiqueta ON ct_modelo_etiquetas(etiqueta_id);
CREATE TABLE ct_aportes (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    categoria_id BIGINT REFERENCES ct_categorias(id) ON DELETE SET NULL,
    marca_id BIGINT REFERENCES ct_marcas(id) ON DELETE SET NULL,
    modelo_id BIGINT REFERENCES ct_modelos(id) ON DELETE SET NULL,
    marca_sugerida TEXT NOT NULL DEFAULT '',
    modelo_sugerido TEXT NOT NULL DEFAULT '',
    tipo TEXT NOT NULL,
    titulo TEXT NOT NULL,
    descripcion TEXT NOT NULL DEFAULT '',
    file_key TEXT NOT NULL,
    mime_type TEXT NOT NULL,
    tamano_bytes BIGINT NOT NULL,
    estado TEXT NOT NULL DEFAULT 'pendiente',
    motivo_admin TEXT NOT NULL DEFAULT '',
    recurso_id BIGINT REFERENCES ct_recursos(id) ON DELETE SET NULL,
    revisado_por BIGINT REFERENCES users(id) ON DELETE SET NULL,
    revisado_at BIGINT,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX ct_aportes_user ON ct_aportes(user_id, id);
CREATE INDEX ct_aportes_estado ON ct_aportes(estado, id);

-- What the search finds each row by: a main text (weighs most) and its context.
CREATE VIEW ct_modelos_doc AS
SELECT m.id, m.nombre AS principal,
       b.nombre || ' ' || c.nombre || ' ' || m.tipo_equipo || ' ' || m.combustible || ' ' || m.descripcion AS contexto
FROM ct_modelos m JOIN ct_marcas b ON b.id = m.marca_id JOIN ct_categorias c ON c.id = m.categoria_id;
CREATE VIEW ct_recursos_doc AS
SELECT r.id, r.modelo_id, r.titulo AS principal,
       replace(r.tipo, '_', ' ') || ' ' || r.descripcion || ' ' || r.version_documento || ' ' || r.idioma || ' '
       || m.nombre || ' ' || b.nombre AS contexto
FROM ct_recursos r JOIN ct_modelos m ON m.id = r.modelo_id JOIN ct_marcas b ON b.id = m.marca_id;
CREATE VIEW ct_codigos_doc AS
SELECT e.id, e.modelo_id, e.codigo || ' ' || e.titulo AS principal,
       e.descripcion || ' ' || e.causas || ' ' || e.solucion || ' ' || m.nombre || ' ' || b.nombre AS contexto
FROM ct_codigos_error e JOIN ct_modelos m ON m.id = e.modelo_id JOIN ct_marcas b ON b.id = m.marca_id;
)SQL";

// FTS5 folds case and, with remove_diacritics 2, accents ("calefon" finds
// "Calefón"). The prefix indexes serve the last word typed.
const char* const kCatalogueSearchSqlite = R"SQL(
CREATE VIRTUAL TABLE ct_modelos_fts USING fts5(principal, contexto,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3');
CREATE VIRTUAL TABLE ct_recursos_fts USING fts5(principal, contexto,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3');
CREATE VIRTUAL TABLE ct_codigos_fts USING fts5(principal, contexto,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3');

CREATE TRIGGER ct_modelos_fts_ins AFTER INSERT ON ct_modelos BEGIN
    INSERT INTO ct_modelos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_modelos_doc WHERE id = new.id;
END;
CREATE TRIGGER ct_modelos_fts_upd AFTER UPDATE ON ct_modelos
WHEN old.nombre IS NOT new.nombre OR old.marca_id IS NOT new.marca_id OR old.categoria_id IS NOT new.categoria_id
     OR old.tipo_equipo IS NOT new.tipo_equipo OR old.combustible IS NOT new.combustible
     OR old.descripcion IS NOT new.descripcion BEGIN
    DELETE FROM ct_modelos_fts WHERE rowid = old.id;
    INSERT INTO ct_modelos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_modelos_doc WHERE id = new.id;
END;
-- Resources and codes carry their model's and brand's names.
CREATE TRIGGER ct_modelos_fts_hijos AFTER UPDATE ON ct_modelos
WHEN old.nombre IS NOT new.nombre OR old.marca_id IS NOT new.marca_id BEGIN
    DELETE FROM ct_recursos_fts WHERE rowid IN (SELECT id FROM ct_recursos WHERE modelo_id = new.id);
    INSERT INTO ct_recursos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_recursos_doc WHERE modelo_id = new.id;
    DELETE FROM ct_codigos_fts WHERE rowid IN (SELECT id FROM ct_codigos_error WHERE modelo_id = new.id);
    INSERT INTO ct_codigos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_codigos_doc WHERE modelo_id = new.id;
END;
CREATE TRIGGER ct_modelos_fts_del AFTER DELETE ON ct_modelos BEGIN
    DELETE FROM ct_modelos_fts WHERE rowid = old.id;
END;

CREATE TRIGGER ct_marcas_fts_upd AFTER UPDATE ON ct_marcas WHEN old.nombre IS NOT new.nombre BEGIN
    DELETE FROM ct_modelos_fts WHERE rowid IN (SELECT id FROM ct_modelos WHERE marca_id = new.id);
    INSERT INTO ct_modelos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_modelos_doc WHERE id IN (SELECT id FROM ct_modelos WHERE marca_id = new.id);
    DELETE FROM ct_recursos_fts WHERE rowid IN (SELECT r.id FROM ct_recursos r JOIN ct_modelos m ON m.id = r.modelo_id
                                                WHERE m.marca_id = new.id);
    INSERT INTO ct_recursos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_recursos_doc
    WHERE modelo_id IN (SELECT id FROM ct_modelos WHERE marca_id = new.id);
    DELETE FROM ct_codigos_fts WHERE rowid IN (SELECT e.id FROM ct_codigos_error e JOIN ct_modelos m ON m.id = e.modelo_id
                                               WHERE m.marca_id = new.id);
    INSERT INTO ct_codigos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_codigos_doc
    WHERE modelo_id IN (SELECT id FROM ct_modelos WHERE marca_id = new.id);
END;
CREATE TRIGGER ct_categorias_fts_upd AFTER UPDATE ON ct_categorias WHEN old.nombre IS NOT new.nombre BEGIN
    DELETE FROM ct_modelos_fts WHERE rowid IN (SELECT id FROM ct_modelos WHERE categoria_id = new.id);
    INSERT INTO ct_modelos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_modelos_doc
    WHERE id IN (SELECT id FROM ct_modelos WHERE categoria_id = new.id);
END;

CREATE TRIGGER ct_recursos_fts_ins AFTER INSERT ON ct_recursos BEGIN
    INSERT INTO ct_recursos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_recursos_doc WHERE id = new.id;
END;
CREATE TRIGGER ct_recursos_fts_upd AFTER UPDATE ON ct_recursos
WHEN old.titulo IS NOT new.titulo OR old.tipo IS NOT new.tipo OR old.descripcion IS NOT new.descripcion
     OR old.version_documento IS NOT new.version_documento OR old.idioma IS NOT new.idioma
     OR old.modelo_id IS NOT new.modelo_id BEGIN
    DELETE FROM ct_recursos_fts WHERE rowid = old.id;
    INSERT INTO ct_recursos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_recursos_doc WHERE id = new.id;
END;
CREATE TRIGGER ct_recursos_fts_del AFTER DELETE ON ct_recursos BEGIN
    DELETE FROM ct_recursos_fts WHERE rowid = old.id;
END;

CREATE TRIGGER ct_codigos_fts_ins AFTER INSERT ON ct_codigos_error BEGIN
    INSERT INTO ct_codigos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_codigos_doc WHERE id = new.id;
END;
CREATE TRIGGER ct_codigos_fts_upd AFTER UPDATE ON ct_codigos_error
WHEN old.codigo IS NOT new.codigo OR old.titulo IS NOT new.titulo OR old.descripcion IS NOT new.descripcion
     OR old.causas IS NOT new.causas OR old.solucion IS NOT new.solucion OR old.modelo_id IS NOT new.modelo_id BEGIN
    DELETE FROM ct_codigos_fts WHERE rowid = old.id;
    INSERT INTO ct_codigos_fts (rowid, principal, contexto)
    SELECT id, principal, contexto FROM ct_codigos_doc WHERE id = new.id;
END;
CREATE TRIGGER ct_codigos_fts_del AFTER DELETE ON ct_codigos_error BEGIN
    DELETE FROM ct_codigos_fts WHERE rowid = old.id;
END;
)SQL";

// unaccent is not immutable (its dictionary could change), so an index needs a
// wrapper that names the dictionary. The extension goes to public, where every
// schema's functions find it by its qualified name.
const char* const kCatalogueSearchPostgres = R"SQL(
CREATE EXTENSION IF NOT EXISTS unaccent SCHEMA public;
CREATE FUNCTION ct_unaccent(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE STRICT
AS $$ SELECT public.unaccent('public.unaccent'::regdictionary, $1) $$;
CREATE FUNCTION ct_documento(principal text, contexto text) RETURNS tsvector LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT setweight(to_tsvector('simple'::regconfig, ct_unaccent(coalesce(principal, ''))), 'A')
          || setweight(to_tsvector('simple'::regconfig, ct_unaccent(coalesce(contexto, ''))), 'B') $$;

CREATE TABLE ct_modelos_fts (id BIGINT PRIMARY KEY REFERENCES ct_modelos(id) ON DELETE CASCADE, doc tsvector NOT NULL);
CREATE INDEX ct_modelos_fts_doc ON ct_modelos_fts USING GIN (doc);
CREATE TABLE ct_recursos_fts (id BIGINT PRIMARY KEY REFERENCES ct_recursos(id) ON DELETE CASCADE, doc tsvector NOT NULL);
CREATE INDEX ct_recursos_fts_doc ON ct_recursos_fts USING GIN (doc);
CREATE TABLE ct_codigos_fts (id BIGINT PRIMARY KEY REFERENCES ct_codigos_error(id) ON DELETE CASCADE,
                             doc tsvector NOT NULL);
CREATE INDEX ct_codigos_fts_doc ON ct_codigos_fts USING GIN (doc);

-- SQL functions plan their statement on every call. A PL/pgSQL body would keep a plan made
-- while the tables were still empty, and a bulk import would then scan them once per row.
CREATE FUNCTION ct_indexar_modelos(ids BIGINT[]) RETURNS void LANGUAGE sql AS $$
    INSERT INTO ct_modelos_fts (id, doc) SELECT id, ct_documento(principal, contexto) FROM ct_modelos_doc
    WHERE id = ANY(ids) ON CONFLICT (id) DO UPDATE SET doc = EXCLUDED.doc $$;
CREATE FUNCTION ct_indexar_recursos(ids BIGINT[]) RETURNS void LANGUAGE sql AS $$
    INSERT INTO ct_recursos_fts (id, doc) SELECT id, ct_documento(principal, contexto) FROM ct_recursos_doc
    WHERE id = ANY(ids) ON CONFLICT (id) DO UPDATE SET doc = EXCLUDED.doc $$;
CREATE FUNCTION ct_indexar_codigos(ids BIGINT[]) RETURNS void LANGUAGE sql AS $$
    INSERT INTO ct_codigos_fts (id, doc) SELECT id, ct_documento(principal, contexto) FROM ct_codigos_doc
    WHERE id = ANY(ids) ON CONFLICT (id) DO UPDATE SET doc = EXCLUDED.doc $$;

CREATE FUNCTION ct_modelos_indexar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_modelos(ARRAY[NEW.id]);
    IF TG_OP = 'UPDATE' AND (OLD.nombre IS DISTINCT FROM NEW.nombre OR OLD.marca_id IS DISTINCT FROM NEW.marca_id) THEN
        PERFORM ct_indexar_recursos(ARRAY(SELECT id FROM ct_recursos WHERE modelo_id = NEW.id));
        PERFORM ct_indexar_codigos(ARRAY(SELECT id FROM ct_codigos_error WHERE modelo_id = NEW.id));
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER ct_modelos_indexar AFTER INSERT OR UPDATE OF nombre, marca_id, categoria_id, tipo_equipo, combustible,
    descripcion ON ct_modelos FOR EACH ROW EXECUTE FUNCTION ct_modelos_indexar();

CREATE FUNCTION ct_marcas_indexar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.nombre IS DISTINCT FROM NEW.nombre THEN
        PERFORM ct_indexar_modelos(ARRAY(SELECT id FROM ct_modelos WHERE marca_id = NEW.id));
        PERFORM ct_indexar_recursos(ARRAY(SELECT r.id FROM ct_recursos r JOIN ct_modelos m ON m.id = r.modelo_id
                                          WHERE m.marca_id = NEW.id));
        PERFORM ct_indexar_codigos(ARRAY(SELECT e.id FROM ct_codigos_error e JOIN ct_modelos m ON m.id = e.modelo_id
                                         WHERE m.marca_id = NEW.id));
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER ct_marcas_indexar AFTER UPDATE OF nombre ON ct_marcas FOR EACH ROW EXECUTE FUNCTION ct_marcas_indexar();

CREATE FUNCTION ct_categorias_indexar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.nombre IS DISTINCT FROM NEW.nombre THEN
        PERFORM ct_indexar_modelos(ARRAY(SELECT id FROM ct_modelos WHERE categoria_id = NEW.id));
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER ct_categorias_indexar AFTER UPDATE OF nombre ON ct_categorias FOR EACH ROW
    EXECUTE FUNCTION ct_categorias_indexar();

CREATE FUNCTION ct_recursos_indexar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_recursos(ARRAY[NEW.id]);
    RETURN NULL;
END $$;
CREATE TRIGGER ct_recursos_indexar AFTER INSERT OR UPDATE OF titulo, tipo, descripcion, version_documento, idioma,
    modelo_id ON ct_recursos FOR EACH ROW EXECUTE FUNCTION ct_recursos_indexar();

CREATE FUNCTION ct_codigos_indexar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_codigos(ARRAY[NEW.id]);
    RETURN NULL;
END $$;
CREATE TRIGGER ct_codigos_indexar AFTER INSERT OR UPDATE OF codigo, titulo, descripcion, causas, solucion, modelo_id
    ON ct_codigos_error FOR EACH ROW EXECUTE FUNCTION ct_codigos_indexar();
)SQL";

} // namespace obr::store::schema

namespace obr::store::schema {

// Search and bulk writes at catalogue scale on PostgreSQL.
// - The index rows carry what the search orders by (the exact-match key and the
//   tie-breaks), so a search ranks and cuts inside the index table and joins only
//   the rows it returns, not every match.
// - Statement-level triggers with transition tables index a multi-row write in
//   one pass instead of once per row; unchanged rows are not re-indexed.
const char* const kCatalogueSearchBatchPostgres = R"SQL(
ALTER TABLE ct_modelos_fts ADD COLUMN exacto TEXT NOT NULL DEFAULT '', ADD COLUMN orden TEXT NOT NULL DEFAULT '';
ALTER TABLE ct_recursos_fts ADD COLUMN exacto TEXT NOT NULL DEFAULT '', ADD COLUMN orden TEXT NOT NULL DEFAULT '';
ALTER TABLE ct_codigos_fts ADD COLUMN exacto TEXT NOT NULL DEFAULT '', ADD COLUMN orden TEXT NOT NULL DEFAULT '',
    ADD COLUMN orden2 TEXT NOT NULL DEFAULT '';

CREATE OR REPLACE FUNCTION ct_indexar_modelos(ids BIGINT[]) RETURNS void LANGUAGE sql AS $$
    INSERT INTO ct_modelos_fts (id, doc, exacto, orden)
    SELECT id, ct_documento(principal, contexto), lower(principal), principal FROM ct_modelos_doc
    WHERE id = ANY(ids)
    ON CONFLICT (id) DO UPDATE SET doc = EXCLUDED.doc, exacto = EXCLUDED.exacto, orden = EXCLUDED.orden $$;
CREATE OR REPLACE FUNCTION ct_indexar_recursos(ids BIGINT[]) RETURNS void LANGUAGE sql AS $$
    INSERT INTO ct_recursos_fts (id, doc, exacto, orden)
    SELECT id, ct_documento(principal, contexto), lower(principal), principal FROM ct_recursos_doc
    WHERE id = ANY(ids)
    ON CONFLICT (id) DO UPDATE SET doc = EXCLUDED.doc, exacto = EXCLUDED.exacto, orden = EXCLUDED.orden $$;
CREATE OR REPLACE FUNCTION ct_indexar_codigos(ids BIGINT[]) RETURNS void LANGUAGE sql AS $$
    INSERT INTO ct_codigos_fts (id, doc, exacto, orden, orden2)
    SELECT d.id, ct_documento(d.principal, d.contexto), lower(e.codigo), e.codigo, m.nombre
    FROM ct_codigos_doc d JOIN ct_codigos_error e ON e.id = d.id JOIN ct_modelos m ON m.id = e.modelo_id
    WHERE d.id = ANY(ids)
    ON CONFLICT (id) DO UPDATE SET doc = EXCLUDED.doc, exacto = EXCLUDED.exacto, orden = EXCLUDED.orden,
        orden2 = EXCLUDED.orden2 $$;
SELECT ct_indexar_modelos(ARRAY(SELECT id FROM ct_modelos));
SELECT ct_indexar_recursos(ARRAY(SELECT id FROM ct_recursos));
SELECT ct_indexar_codigos(ARRAY(SELECT id FROM ct_codigos_error));

DROP TRIGGER ct_modelos_indexar ON ct_modelos;
DROP FUNCTION ct_modelos_indexar();
DROP TRIGGER ct_recursos_indexar ON ct_recursos;
DROP FUNCTION ct_recursos_indexar();
DROP TRIGGER ct_codigos_indexar ON ct_codigos_error;
DROP FUNCTION ct_codigos_indexar();

CREATE FUNCTION ct_modelos_indexar_nuevos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_modelos(ARRAY(SELECT id FROM nuevos));
    RETURN NULL;
END $$;
CREATE TRIGGER ct_modelos_indexar_nuevos AFTER INSERT ON ct_modelos REFERENCING NEW TABLE AS nuevos
    FOR EACH STATEMENT EXECUTE FUNCTION ct_modelos_indexar_nuevos();
-- Resources and codes carry their model's and brand's names.
CREATE FUNCTION ct_modelos_indexar_cambios() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    renombrados BIGINT[];
BEGIN
    PERFORM ct_indexar_modelos(ARRAY(
        SELECT n.id FROM nuevos n JOIN viejos o ON o.id = n.id
        WHERE (o.nombre, o.marca_id, o.categoria_id, o.tipo_equipo, o.combustible, o.descripcion)
              IS DISTINCT FROM (n.nombre, n.marca_id, n.categoria_id, n.tipo_equipo, n.combustible, n.descripcion)));
    renombrados := ARRAY(SELECT n.id FROM nuevos n JOIN viejos o ON o.id = n.id
                         WHERE o.nombre IS DISTINCT FROM n.nombre OR o.marca_id IS DISTINCT FROM n.marca_id);
    IF cardinality(renombrados) > 0 THEN
        PERFORM ct_indexar_recursos(ARRAY(SELECT id FROM ct_recursos WHERE modelo_id = ANY(renombrados)));
        PERFORM ct_indexar_codigos(ARRAY(SELECT id FROM ct_codigos_error WHERE modelo_id = ANY(renombrados)));
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER ct_modelos_indexar_cambios AFTER UPDATE ON ct_modelos REFERENCING OLD TABLE AS viejos
    NEW TABLE AS nuevos FOR EACH STATEMENT EXECUTE FUNCTION ct_modelos_indexar_cambios();

CREATE FUNCTION ct_recursos_indexar_nuevos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_recursos(ARRAY(SELECT id FROM nuevos));
    RETURN NULL;
END $$;
CREATE TRIGGER ct_recursos_indexar_nuevos AFTER INSERT ON ct_recursos REFERENCING NEW TABLE AS nuevos
    FOR EACH STATEMENT EXECUTE FUNCTION ct_recursos_indexar_nuevos();
CREATE FUNCTION ct_recursos_indexar_cambios() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_recursos(ARRAY(
        SELECT n.id FROM nuevos n JOIN viejos o ON o.id = n.id
        WHERE (o.titulo, o.tipo, o.descripcion, o.version_documento, o.idioma, o.modelo_id)
              IS DISTINCT FROM (n.titulo, n.tipo, n.descripcion, n.version_documento, n.idioma, n.modelo_id)));
    RETURN NULL;
END $$;
CREATE TRIGGER ct_recursos_indexar_cambios AFTER UPDATE ON ct_recursos REFERENCING OLD TABLE AS viejos
    NEW TABLE AS nuevos FOR EACH STATEMENT EXECUTE FUNCTION ct_recursos_indexar_cambios();

CREATE FUNCTION ct_codigos_indexar_nuevos() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_codigos(ARRAY(SELECT id FROM nuevos));
    RETURN NULL;
END $$;
CREATE TRIGGER ct_codigos_indexar_nuevos AFTER INSERT ON ct_codigos_error REFERENCING NEW TABLE AS nuevos
    FOR EACH STATEMENT EXECUTE FUNCTION ct_codigos_indexar_nuevos();
CREATE FUNCTION ct_codigos_indexar_cambios() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM ct_indexar_codigos(ARRAY(
        SELECT n.id FROM nuevos n JOIN viejos o ON o.id = n.id
        WHERE (o.codigo, o.titulo, o.descripcion, o.causas, o.solucion, o.modelo_id)
              IS DISTINCT FROM (n.codigo, n.titulo, n.descripcion, n.causas, n.solucion, n.modelo_id)));
    RETURN NULL;
END $$;
CREATE TRIGGER ct_codigos_indexar_cambios AFTER UPDATE ON ct_codigos_error REFERENCING OLD TABLE AS viejos
    NEW TABLE AS nuevos FOR EACH STATEMENT EXECUTE FUNCTION ct_codigos_indexar_cambios();
)SQL";

} // namespace obr::store::schema
