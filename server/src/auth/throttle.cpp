#include "auth/throttle.h"

#include "http/api_error.h"
#include "util/time.h"

#include <algorithm>

namespace obr::auth {

LoginThrottle::LoginThrottle(store::Database& db, ThrottleConfig config)
    : m_db(db)
    , m_config(config)
{
}

std::chrono::milliseconds LoginThrottle::admit(const std::string& emailKey, const std::string& address)
{
    const auto now = util::nowSeconds();
    const auto rows = m_db.read([&](store::Connection& c) {
        return c.query("SELECT failures, window_start, locked_until FROM login_throttle WHERE throttle_key IN (?, ?)",
                       {"email:" + emailKey, "ip:" + address});
    });
    std::int64_t lockedUntil = 0;
    std::int64_t failures = 0;
    for (const auto& r : rows) {
        lockedUntil = std::max(lockedUntil, r.integer(2));
        if (now - r.integer(1) <= m_config.windowSeconds)
            failures = std::max(failures, r.integer(0));
    }
    if (lockedUntil > now) {
        m_refusals.fetch_add(1, std::memory_order_relaxed);
        const auto minutes = (lockedUntil - now + 59) / 60;
        throw http::ApiError::tooMany("Demasiados intentos fallidos. Esperá " + std::to_string(minutes)
                                      + (minutes == 1 ? " minuto" : " minutos") + " y volvé a intentarlo.");
    }
    if (failures < m_config.slowAfter)
        return std::chrono::milliseconds(0);
    return std::min(m_config.maxDelay, m_config.delayStep * (failures - m_config.slowAfter + 1));
}

bool LoginThrottle::recordFailure(const std::string& emailKey, const std::string& address)
{
    m_failures.fetch_add(1, std::memory_order_relaxed);
    const auto now = util::nowSeconds();
    return m_db.write([&](store::Connection& c) {
        // Forget keys whose failures and lock have both run out, so the table stays small.
        c.execute("DELETE FROM login_throttle WHERE window_start < ? AND locked_until < ?",
                  {now - m_config.windowSeconds, now});
        const bool emailLocked = bump(c, "email:" + emailKey, m_config.lockAfterEmail, now);
        const bool addressLocked = bump(c, "ip:" + address, m_config.lockAfterAddress, now);
        return emailLocked || addressLocked;
    });
}

bool LoginThrottle::bump(store::Connection& c, const std::string& key, int lockAfter, std::int64_t now)
{
    // One statement reads and raises the count: concurrent failures (on this server or on
    // another one sharing the database) each see the count the one before left, never the
    // same old value, so none of them is lost. The row stays locked until the commit.
    auto row = c.queryOne("INSERT INTO login_throttle (throttle_key, failures, window_start, locked_until) "
                          "VALUES (?, 1, ?, 0) ON CONFLICT (throttle_key) DO UPDATE SET "
                          "failures = CASE WHEN ? - login_throttle.window_start <= ? "
                          "THEN login_throttle.failures + 1 ELSE 1 END, "
                          "window_start = CASE WHEN ? - login_throttle.window_start <= ? "
                          "THEN login_throttle.window_start ELSE ? END "
                          "RETURNING failures",
                          {key, now, now, m_config.windowSeconds, now, m_config.windowSeconds, now});
    if (!row || row->integer(0) < lockAfter)
        return false;
    // Locked: the count starts again once the lock runs out.
    c.execute("UPDATE login_throttle SET failures = 0, window_start = ?, locked_until = ? WHERE throttle_key = ?",
              {now, now + m_config.lockSeconds, key});
    return true;
}

void LoginThrottle::recordSuccess(const std::string& emailKey)
{
    m_db.write([&](store::Connection& c) {
        c.execute("DELETE FROM login_throttle WHERE throttle_key = ?", {"email:" + emailKey});
    });
}

} // namespace obr::auth
