/*
 * Brings the database schema up to date by applying numbered steps in order and recording each one
 * in schema_migrations, so that every step runs only once. migrations() holds the ordered list,
 * forDialect expands the portable markers for the engine in use, and migrate runs each pending
 * step in a write transaction of its own. On PostgreSQL every one of these transactions takes the
 * same advisory lock, so servers starting at the same moment apply the steps one after another.
 * latestSchemaVersion reports the last entry, so the list has to stay in ascending version order.
 */
#include "store/migrations.h"

#include "store/backoffice_schema.h"
#include "store/catalogue_schema.h"
#include "store/files_schema.h"
#include "store/recovery_schema.h"
#include "store/agenda_schema.h"
#include "store/soporte_schema.h"
#include "store/sugerencias_schema.h"

#include <ctime>
#include <string>
#include <vector>

namespace obr::store {
namespace {

// One schema step; a step whose portable and engine-specific SQL are all empty only records its
// version.
struct Migration
{
    // Key in schema_migrations; must be unique and larger than the version of every earlier entry.
    int version;
    // Stored next to the version when the step is applied.
    const char* name;
    // Portable SQL passed through forDialect before running; an empty string skips it.
    const char* sql;
    // Run after `sql`, on one engine only (full-text search differs between them).
    const char* sqliteSql = "";
    // The engine-specific scripts run exactly as written: forDialect is not applied, so the {{ID}}
    // and {{BLOB}} markers are not replaced in them.
    const char* postgresSql = "";
};

// Portable SQL with two markers: {{ID}} for an auto-assigned primary key and
// {{BLOB}} for binary data. Times are Unix seconds (BIGINT), flags 0/1.
const std::vector<Migration>& migrations()
{
    // A function-local static, built on first use and then shared by migrate and
    // latestSchemaVersion.
    static const std::vector<Migration> all = {
        {1, "accounts and sessions", R"SQL(
CREATE TABLE users (
    id {{ID}},
    name TEXT NOT NULL,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    role TEXT NOT NULL DEFAULT 'user',
    is_super_admin INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'active',
    profile_image TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    last_login_at BIGINT
);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    last_used_at BIGINT NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE login_throttle (
    throttle_key TEXT PRIMARY KEY,
    failures INTEGER NOT NULL,
    window_start BIGINT NOT NULL,
    locked_until BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
INSERT INTO settings (key, value) VALUES ('allow_register', '1');
)SQL"},
        {2, "clients and quotes", R"SQL(
CREATE TABLE user_counters (
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    value BIGINT NOT NULL,
    PRIMARY KEY (user_id, name)
);
CREATE TABLE clientes (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    nombre TEXT NOT NULL DEFAULT '',
    apellido TEXT NOT NULL DEFAULT '',
    telefono TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    direccion TEXT NOT NULL DEFAULT '',
    localidad TEXT NOT NULL DEFAULT '',
    observaciones TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX clientes_user ON clientes(user_id);
CREATE TABLE presupuestos (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    numero BIGINT NOT NULL,
    cliente_id BIGINT REFERENCES clientes(id) ON DELETE SET NULL,
    cliente_nombre TEXT NOT NULL DEFAULT '',
    trabajo TEXT NOT NULL DEFAULT '',
    materiales TEXT NOT NULL DEFAULT '',
    observaciones TEXT NOT NULL DEFAULT '',
    mano_obra_cents BIGINT NOT NULL DEFAULT 0,
    total_cents BIGINT NOT NULL DEFAULT 0,
    costo_materiales_cents BIGINT NOT NULL DEFAULT 0,
    costo_ayudante_cents BIGINT NOT NULL DEFAULT 0,
    costo_combustible_cents BIGINT NOT NULL DEFAULT 0,
    costo_peajes_cents BIGINT NOT NULL DEFAULT 0,
    costo_comidas_cents BIGINT NOT NULL DEFAULT 0,
    costo_otros_cents BIGINT NOT NULL DEFAULT 0,
    estado TEXT NOT NULL DEFAULT 'Pendiente',
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    UNIQUE (user_id, numero)
);
CREATE INDEX presupuestos_user ON presupuestos(user_id, created_at);
CREATE INDEX presupuestos_cliente ON presupuestos(cliente_id);
)SQL"},
        {3, "uploaded files and company profiles", R"SQL(
CREATE TABLE files (
    file_key TEXT PRIMARY KEY,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    purpose TEXT NOT NULL,
    content_type TEXT NOT NULL,
    file_name TEXT NOT NULL,
    size BIGINT NOT NULL,
    data {{BLOB}} NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX files_user ON files(user_id, purpose);
CREATE TABLE empresas (
    user_id BIGINT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    nombre_comercial TEXT NOT NULL DEFAULT '',
    responsable TEXT NOT NULL DEFAULT '',
    telefono TEXT NOT NULL DEFAULT '',
    whatsapp TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    direccion TEXT NOT NULL DEFAULT '',
    matricula TEXT NOT NULL DEFAULT '',
    web TEXT NOT NULL DEFAULT '',
    instagram TEXT NOT NULL DEFAULT '',
    logo_url TEXT NOT NULL DEFAULT '',
    updated_at BIGINT NOT NULL
);
)SQL"},
        {4, "payments and material lists", R"SQL(
CREATE TABLE pagos (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    presupuesto_id BIGINT NOT NULL REFERENCES presupuestos(id) ON DELETE CASCADE,
    comprobante_numero BIGINT NOT NULL,
    monto_cents BIGINT NOT NULL,
    fecha TEXT NOT NULL,
    medio_pago TEXT NOT NULL DEFAULT 'Otro',
    concepto TEXT NOT NULL DEFAULT 'Pago parcial',
    observaciones TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    UNIQUE (user_id, comprobante_numero)
);
CREATE INDEX pagos_presupuesto ON pagos(presupuesto_id, fecha);
CREATE TABLE materiales_presupuesto (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    presupuesto_id BIGINT NOT NULL REFERENCES presupuestos(id) ON DELETE CASCADE,
    descripcion TEXT NOT NULL,
    cantidad_micros BIGINT NOT NULL,
    unidad TEXT NOT NULL DEFAULT 'unidad',
    precio_unitario_cents BIGINT,
    observaciones TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX materiales_presupuesto_quote ON materiales_presupuesto(presupuesto_id, id);
)SQL"},
        // Bumped by every write transaction of a signed-in request (store::DataOwnerScope) and
        // read with the session: list answers are cached by (user, version). No foreign key:
        // a transaction that deletes its own user still bumps, and ids are never reused.
        {5, "per-user data versions for the list cache", R"SQL(
CREATE TABLE user_data_versions (
    user_id BIGINT PRIMARY KEY,
    version BIGINT NOT NULL
);
)SQL"},
        {6, "technical library", schema::kCatalogue, schema::kCatalogueSearchSqlite, schema::kCatalogueSearchPostgres},
        // Requests wait here for an administrator; at most one pending per user.
        {7, "account deletion requests", R"SQL(
CREATE TABLE account_deletion_requests (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    email TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    requested_at BIGINT NOT NULL,
    processed_at BIGINT,
    processed_by BIGINT REFERENCES users(id) ON DELETE SET NULL
);
CREATE UNIQUE INDEX account_deletion_pending ON account_deletion_requests(user_id) WHERE status = 'pending';
CREATE INDEX account_deletion_status ON account_deletion_requests(status, requested_at);
)SQL"},
        {8, "agenda reminders", schema::kReminders},
        {9, "support tickets", schema::kSupport},
        {10, "password recovery and mail outbox", schema::kPasswordRecovery},
        {11, "back-office: suspensions, activity log, kept deletion requests", schema::kBackoffice, "",
         schema::kBackofficePostgres},
        {12, "library search and bulk writes at scale", "", "", schema::kCatalogueSearchBatchPostgres},
        {13, "library files owned by the library; file contents streamed", "", schema::kLibraryFilesSqlite,
         schema::kLibraryFilesPostgres},
        {14, "quotes searched by their texts; the profile's monthly inflation figure", schema::kAjusteMensual,
         schema::kPresupuestosSearchSqlite, schema::kPresupuestosSearchPostgres},
    };
    // New steps go at the end with the next version number; editing an entry that is already
    // applied has no effect on databases that recorded it.
    return all;
}

// Replaces every occurrence of `from` in text with `to`.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a `to` that contains `from` is never expanded
    // again and the loop ends.
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// Turns the portable markers into each engine's column types.
std::string forDialect(const char* sql, Dialect dialect)
{
    std::string text(sql);
    const bool pg = dialect == Dialect::Postgres;
    // Example: "id {{ID}}," becomes "id INTEGER PRIMARY KEY AUTOINCREMENT," on SQLite, and an
    // identity BIGINT on PostgreSQL.
    replaceAll(text, "{{ID}}", pg ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                  : "INTEGER PRIMARY KEY AUTOINCREMENT");
    replaceAll(text, "{{BLOB}}", pg ? "BYTEA" : "BLOB");
    return text;
}

} // namespace

// The version of the last entry in the list.
int latestSchemaVersion()
{
    return migrations().back().version;
}

// Applies every step up to upTo, or all steps when upTo is 0 or negative, and returns how many
// were newly applied by this call.
int migrate(Database& db, int upTo)
{
    const bool pg = db.dialect() == Dialect::Postgres;
    // The bookkeeping table is created in a transaction of its own first, so the check inside
    // every later step can query it.
    db.write([&](Connection& c) {
        // Under the same lock as the migrations: two servers starting at once on an empty
        // PostgreSQL database would otherwise both create the table, and one of them fail.
        if (pg)
            c.query("SELECT pg_advisory_xact_lock(727274)");
        c.script("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                 "applied_at BIGINT NOT NULL)");
    });
    int applied = 0;
    // Each step commits on its own, so when a step fails the ones before it stay applied and are
    // skipped on the next run.
    for (const auto& m : migrations()) {
        // The list is ascending, so the first version beyond upTo ends the loop.
        if (upTo > 0 && m.version > upTo)
            break;
        // Any exception from a step rolls back its script together with its schema_migrations row,
        // and then propagates out of migrate.
        db.write([&](Connection& c) {
            // Several servers may start at once against one PostgreSQL.
            if (pg)
                c.query("SELECT pg_advisory_xact_lock(727274)");
            // Checked after the lock is taken, so a second server waiting on it finds the step
            // already recorded by the first and skips it.
            if (c.queryOne("SELECT 1 FROM schema_migrations WHERE version = ?", {std::int64_t(m.version)}))
                return;
            if (*m.sql)
                c.script(forDialect(m.sql, db.dialect()));
            // The engine-specific script runs after the portable one, inside the same transaction.
            if (const char* extra = pg ? m.postgresSql : m.sqliteSql; *extra)
                c.script(extra);
            c.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                      {std::int64_t(m.version), std::string(m.name), std::int64_t(std::time(nullptr))});
            // Counted before the commit; if the commit throws, the exception leaves migrate before
            // the count is returned.
            ++applied;
        });
    }
    return applied;
}

} // namespace obr::store
