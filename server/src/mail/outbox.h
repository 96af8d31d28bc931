#pragma once

#include "mail/smtp.h"
#include "store/database.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace obr::mail {

// Puts a message in the outbox, inside the caller's transaction: it is sent only if that commits.
void enqueue(store::Connection& c, const Mail& mail);

struct OutboxEntry
{
    std::int64_t id = 0;
    std::string recipient;
    std::string subject;
    std::string body; // emptied once sent: the outbox does not keep live links
    std::string status; // pending, sent, failed
    std::int64_t attempts = 0;
    std::string lastError;
    std::int64_t createdAt = 0;
    std::int64_t sentAt = 0;
};

std::vector<OutboxEntry> listOutbox(store::Database& db);

struct WorkerSettings
{
    std::chrono::milliseconds pollInterval{5000}; // also woken at once by wake()
    int batch = 20;
    int maxAttempts = 10;
    std::int64_t backoffSeconds = 30; // doubled after each failure
    std::int64_t maxBackoffSeconds = 3600;
    // How long a claimed message is left to its sender before another may take it over.
    std::int64_t claimSeconds = 300;
};

// Sends what the outbox holds, in the background, with retries and growing pauses. Several
// servers on one database each run one: a message is claimed by a single atomic update before
// it is sent, so no two send the same one.
class MailWorker
{
public:
    MailWorker(store::Database& db, SmtpSettings smtp, WorkerSettings settings);
    ~MailWorker();
    MailWorker(const MailWorker&) = delete;
    MailWorker& operator=(const MailWorker&) = delete;

    void start();
    void stop();
    // A message was queued: look now rather than at the next poll.
    void wake();
    // One pass over the due messages; returns how many were sent. Also what the thread runs.
    int deliverDue();

private:
    void run();

    store::Database& m_db;
    SmtpSettings m_smtp;
    WorkerSettings m_settings;
    std::string m_id; // this worker's claims
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_stopping = false;
    bool m_woken = false;
    std::thread m_thread;
};

} // namespace obr::mail
