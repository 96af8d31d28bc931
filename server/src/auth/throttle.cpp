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
    auto row = c.queryOne("SELECT failures, window_start FROM login_throttle WHERE throttle_key = ?", {key});
    std::int64_t failures = 1;
    std::int64_t windowStart = now;
    if (row && now - row->integer(1) <= m_config.windowSeconds) {
        failures = row->integer(0) + 1;
        windowStart = row->integer(1);
    }
    std::int64_t lockedUntil = 0;
    if (failures >= lockAfter) {
        lockedUntil = now + m_config.lockSeconds;
        failures = 0;
        windowStart = now;
    }
    c.execute("INSERT INTO login_throttle (throttle_key, failures, window_start, locked_until) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (throttle_key) DO UPDATE SET failures = excluded.failures, "
              "window_start = excluded.window_start, locked_until = excluded.locked_until",
              {key, failures, windowStart, lockedUntil});
    return lockedUntil != 0;
}

void LoginThrottle::recordSuccess(const std::string& emailKey)
{
    m_db.write([&](store::Connection& c) {
        c.execute("DELETE FROM login_throttle WHERE throttle_key = ?", {"email:" + emailKey});
    });
}

} // namespace obr::auth
