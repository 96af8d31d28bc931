#pragma once

#include "store/database.h"

#include <atomic>
#include <chrono>
#include <string>

namespace obr::auth {

struct ThrottleConfig
{
    int slowAfter = 3;                                 // failures before answers slow down
    std::chrono::milliseconds delayStep{500};          // added per failure past slowAfter
    std::chrono::milliseconds maxDelay{3000};
    int lockAfterEmail = 8;                            // failures for one e-mail before refusing
    int lockAfterAddress = 30;                         // failures from one address before refusing
    std::int64_t windowSeconds = 15 * 60;              // failures older than this are forgotten
    std::int64_t lockSeconds = 15 * 60;
};

// Failed sign-ins counted per e-mail and per client address, kept in the
// database so that every server behind a proxy sees the same counts.
class LoginThrottle
{
public:
    LoginThrottle(store::Database& db, ThrottleConfig config);

    // Refuses (429) while either key is locked; otherwise returns how long to
    // wait before answering this attempt.
    std::chrono::milliseconds admit(const std::string& emailKey, const std::string& address);
    // True when this failure locked the e-mail or the address: a burst worth recording.
    bool recordFailure(const std::string& emailKey, const std::string& address);
    void recordSuccess(const std::string& emailKey);

    // Since this process started, for the metrics: wrong passwords, and attempts refused
    // because the e-mail or the address was locked.
    std::uint64_t failures() const { return m_failures.load(std::memory_order_relaxed); }
    std::uint64_t refusals() const { return m_refusals.load(std::memory_order_relaxed); }

private:
    bool bump(store::Connection& c, const std::string& key, int lockAfter, std::int64_t now);

    store::Database& m_db;
    ThrottleConfig m_config;
    std::atomic<std::uint64_t> m_failures{0};
    std::atomic<std::uint64_t> m_refusals{0};
};

} // namespace obr::auth
