/*
 * Keeps outgoing mail in a database table and delivers it from a background thread. enqueue adds a
 * row that is due at once, and listOutbox reads back every row. MailWorker::run loops until stop:
 * each pass claims a batch of due rows under this worker's id with a time-limited lease, sends
 * them, and records success or a retry time. wake and the poll interval decide when the next pass
 * begins.
 */
#include "mail/outbox.h"

#include "auth/crypto.h"
#include "util/log.h"
#include "util/time.h"

#include <algorithm>

namespace obr::mail {

void enqueue(store::Connection& c, const Mail& mail)
{
    const auto now = util::nowSeconds();
    // It runs on the caller's connection, so the insert belongs to whatever transaction that
    // connection has open.
    c.execute("INSERT INTO mail_outbox (recipient, subject, body, next_attempt_at, created_at) VALUES (?, ?, ?, ?, ?)",
              {mail.to, mail.subject, mail.body, now, now});
}

std::vector<OutboxEntry> listOutbox(store::Database& db)
{
    const auto rows = db.read([](store::Connection& c) {
        return c.query("SELECT id, recipient, subject, body, status, attempts, last_error, created_at, sent_at "
                       "FROM mail_outbox ORDER BY id");
    });
    std::vector<OutboxEntry> out;
    for (const auto& r : rows)
        out.push_back({r.integer(0), r.text(1), r.text(2), r.text(3), r.text(4), r.integer(5), r.text(6),
                       r.integer(7), r.optInteger(8).value_or(0)});
    return out;
}

MailWorker::MailWorker(store::Database& db, SmtpSettings smtp, WorkerSettings settings)
    : m_db(db)
    , m_smtp(std::move(smtp))
    , m_settings(settings)
    , m_id(auth::newToken().substr(0, 16))
{
}

MailWorker::~MailWorker()
{
    stop();
}

void MailWorker::start()
{
    // Calling start while the thread runs does nothing.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void MailWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void MailWorker::wake()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is what makes a wake that arrives during a pass count: the wait predicate sees
        // it and skips the sleep.
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

void MailWorker::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // The flag is cleared before the pass, so only wakes that arrive during it trigger another
        // pass at once.
        m_woken = false;
        lock.unlock();
        try {
            deliverDue();
        } catch (const std::exception& e) {
            // A database hiccup: the messages stay pending and the next pass tries again.
            util::logError(std::string("mail outbox: ") + e.what());
        }
        lock.lock();
        // The wait ends at pollInterval or sooner on wake or stop.
        m_wakeUp.wait_for(lock, m_settings.pollInterval, [this] { return m_stopping || m_woken; });
    }
}

int MailWorker::deliverDue()
{
    const auto now = util::nowSeconds();
    const bool pg = m_db.dialect() == store::Dialect::Postgres;
    // One statement claims a batch: a row another server holds is skipped (PostgreSQL) or no
    // longer matches once its claim is visible (the conditions are checked again on update).
    const std::string sql = std::string("UPDATE mail_outbox SET claimed_by = ?, claimed_until = ?, attempts = attempts + 1 "
                                        "WHERE id IN (SELECT id FROM mail_outbox WHERE status = 'pending' "
                                        "AND next_attempt_at <= ? AND claimed_until <= ? ORDER BY id LIMIT ?")
                          + (pg ? " FOR UPDATE SKIP LOCKED" : "")
                          + ") AND status = 'pending' AND claimed_until <= ? "
                            "RETURNING id, recipient, subject, body, attempts";
    const auto claimed = m_db.write([&](store::Connection& c) {
        // The parameters are the lease owner, the lease end, the due time, the free-lease check,
        // the batch size and the recheck of the lease. attempts goes up at claim time, so a send
        // cut short still counts.
        return c.query(sql, {m_id, now + m_settings.claimSeconds, now, now, std::int64_t(m_settings.batch), now});
    });

    int sent = 0;
    for (const auto& row : claimed) {
        const auto id = row.integer(0);
        const auto attempts = row.integer(4);
        // Sending happens outside any transaction, so no database write is held open during SMTP.
        const auto failure = sendMail(m_smtp, {row.text(1), row.text(2), row.text(3)});
        m_db.write([&](store::Connection& c) {
            // The claimed_by condition makes the update match nothing if the lease ran out and
            // another worker claimed the row.
            if (!failure) {
                c.execute("UPDATE mail_outbox SET status = 'sent', sent_at = ?, body = '', last_error = '', "
                          "claimed_until = 0 WHERE id = ? AND claimed_by = ?",
                          {util::nowSeconds(), id, m_id});
                return;
            }
            // Once attempts reaches maxAttempts the row becomes failed and is never claimed again.
            const bool giveUp = attempts >= m_settings.maxAttempts;
            const std::int64_t pause
                = std::min(m_settings.maxBackoffSeconds, m_settings.backoffSeconds << std::min<std::int64_t>(attempts - 1, 20));
            c.execute("UPDATE mail_outbox SET status = ?, next_attempt_at = ?, last_error = ?, claimed_until = 0 "
                      "WHERE id = ? AND claimed_by = ?",
                      {std::string(giveUp ? "failed" : "pending"), util::nowSeconds() + pause, *failure, id, m_id});
        });
        if (failure)
            util::logError("mail #" + std::to_string(id) + " not sent (attempt " + std::to_string(attempts)
                           + "): " + *failure);
        else
            ++sent;
    }
    return sent;
}

} // namespace obr::mail
