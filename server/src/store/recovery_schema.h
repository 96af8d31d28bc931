#pragma once

namespace obr::store::schema {

// Password recovery: single-use reset links (only their hashes), the counters that limit how
// often one may be asked for, and the mail outbox the background sender works through.
inline constexpr const char* kPasswordRecovery = R"SQL(
CREATE TABLE password_resets (
    token_hash TEXT PRIMARY KEY,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL,
    used_at BIGINT
);
CREATE INDEX password_resets_user ON password_resets(user_id);
CREATE TABLE request_throttle (
    throttle_key TEXT PRIMARY KEY,
    hits INTEGER NOT NULL,
    window_start BIGINT NOT NULL
);
CREATE TABLE mail_outbox (
    id {{ID}},
    recipient TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    attempts INTEGER NOT NULL DEFAULT 0,
    next_attempt_at BIGINT NOT NULL,
    claimed_by TEXT NOT NULL DEFAULT '',
    claimed_until BIGINT NOT NULL DEFAULT 0,
    last_error TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    sent_at BIGINT
);
CREATE INDEX mail_outbox_due ON mail_outbox(status, next_attempt_at);
)SQL";

} // namespace obr::store::schema
