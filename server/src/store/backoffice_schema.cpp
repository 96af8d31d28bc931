/*
 * Holds two migration scripts as SQL text. kBackoffice adds the suspension columns to users and
 * creates the activity log, then rebuilds account_deletion_requests by copy, drop and rename,
 * keeping every id, so that user_id can be null and is set to null when its account goes. A
 * partial unique index then allows a single pending request per user. kBackofficePostgres must run
 * after it.
 */
#include "store/backoffice_schema.h"

namespace obr::store::schema {

// Actor and subject keep a copy of the name and e-mail as they were: the log reads the
// same after a rename. Deleting an account removes what it did and anonymises what was
// done to it (see api/cuenta_eliminacion).
const char* const kBackoffice = R"SQL(
ALTER TABLE users ADD COLUMN suspended_at BIGINT;
ALTER TABLE users ADD COLUMN suspension_reason TEXT NOT NULL DEFAULT '';
CREATE TABLE activity_log (
    id {{ID}},
    event_type TEXT NOT NULL,
    action_label TEXT NOT NULL DEFAULT '',
    module TEXT NOT NULL,
    actor_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    actor_name TEXT NOT NULL DEFAULT '',
    actor_email TEXT NOT NULL DEFAULT '',
    subject_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    subject_name TEXT NOT NULL DEFAULT '',
    subject_email TEXT NOT NULL DEFAULT '',
    ip_address TEXT NOT NULL DEFAULT '',
    details TEXT NOT NULL DEFAULT '{}',
    by_admin INTEGER NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE INDEX activity_log_created ON activity_log(created_at);
CREATE INDEX activity_log_module ON activity_log(module, id);
CREATE INDEX activity_log_actor ON activity_log(actor_id);
CREATE INDEX activity_log_subject ON activity_log(subject_id);
CREATE TABLE account_deletion_requests_v2 (
    id {{ID}},
    user_id BIGINT REFERENCES users(id) ON DELETE SET NULL,
    email TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    requested_at BIGINT NOT NULL,
    processed_at BIGINT,
    processed_by BIGINT REFERENCES users(id) ON DELETE SET NULL
);
INSERT INTO account_deletion_requests_v2 (id, user_id, email, status, requested_at, processed_at, processed_by)
SELECT id, user_id, email, status, requested_at, processed_at, processed_by FROM account_deletion_requests;
DROP TABLE account_deletion_requests;
ALTER TABLE account_deletion_requests_v2 RENAME TO account_deletion_requests;
CREATE UNIQUE INDEX account_deletion_pending ON account_deletion_requests(user_id) WHERE status = 'pending';
CREATE INDEX account_deletion_status ON account_deletion_requests(status, requested_at);
)SQL";

// Copying rows with explicit ids does not advance the sequence, so it is set by hand; with
// is_called false the next id is MAX(id) + 1, e.g. 42 after 41, and 1 on an empty table.
const char* const kBackofficePostgres = R"SQL(
SELECT setval(pg_get_serial_sequence('account_deletion_requests', 'id'),
              COALESCE((SELECT MAX(id) FROM account_deletion_requests), 0) + 1, false);
)SQL";

} // namespace obr::store::schema
