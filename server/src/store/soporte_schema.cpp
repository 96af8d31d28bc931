#include "store/soporte_schema.h"

namespace obr::store::schema {

// The ticket keeps its last message and both unread counters itself, so the lists read one row
// per ticket. A message outlives the account that wrote it (a deleted administrator's answer
// stays, without a name).
const char* const kSupport = R"SQL(
CREATE TABLE support_tickets (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    category TEXT NOT NULL,
    subject TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'abierto',
    last_message TEXT NOT NULL DEFAULT '',
    unread_user INTEGER NOT NULL DEFAULT 0,
    unread_admin INTEGER NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX support_tickets_user ON support_tickets(user_id, updated_at);
CREATE INDEX support_tickets_activity ON support_tickets(updated_at);
CREATE TABLE support_messages (
    id {{ID}},
    ticket_id BIGINT NOT NULL REFERENCES support_tickets(id) ON DELETE CASCADE,
    sender_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    sender_role TEXT NOT NULL,
    message TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX support_messages_ticket ON support_messages(ticket_id, id);
)SQL";

} // namespace obr::store::schema
