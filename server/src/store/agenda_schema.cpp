/*
 * Holds the reminders table as SQL text; {{ID}} is a placeholder that must be substituted before
 * the text runs. Deleting a user removes their reminders, and the (user_id, fecha) index serves
 * reading one user's reminders by day.
 */
#include "store/agenda_schema.h"

namespace obr::store::schema {

const char* const kReminders = R"SQL(
CREATE TABLE reminders (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    cliente_id BIGINT REFERENCES clientes(id) ON DELETE SET NULL,
    cliente_nombre TEXT NOT NULL DEFAULT '',
    titulo TEXT NOT NULL,
    descripcion TEXT NOT NULL DEFAULT '',
    fecha TEXT NOT NULL,
    hora TEXT NOT NULL DEFAULT '',
    estado TEXT NOT NULL DEFAULT 'pendiente',
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX reminders_user ON reminders(user_id, fecha);
CREATE INDEX reminders_cliente ON reminders(cliente_id);
)SQL";

} // namespace obr::store::schema
