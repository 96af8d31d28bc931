/*
 * Keeps one serialized answer per route and user, served only while its stored version equals the
 * caller's, and evicts the least recently used entries to stay within a byte budget. One mutex
 * guards the map, the recency list and the byte total.
 */
#include "http/list_cache.h"

namespace obr::http {

std::shared_ptr<const SharedBody> ListCache::find(const std::string& route, std::int64_t user, std::int64_t version)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(Key(route, user));
    if (it == m_entries.end() || it->second.version != version)
        return nullptr;
    // On a hit, splice moves the key to the front of the recency list without invalidating the
    // stored iterator.
    m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
    return it->second.body;
}

void ListCache::put(const std::string& route, std::int64_t user, std::int64_t version,
                    std::shared_ptr<const SharedBody> body)
{
    const std::size_t size = sizeOf(*body);
    // Bodies over a quarter of the budget are never cached, so one answer cannot push out most of
    // the others.
    if (size > m_budget / 4)
        return;
    std::lock_guard lock(m_mutex);
    Key key(route, user);
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        // A slower request that read an older version must not replace a newer answer.
        if (it->second.version > version)
            return;
        m_bytes -= sizeOf(*it->second.body);
        m_lru.erase(it->second.lru);
        m_entries.erase(it);
    }
    while (m_bytes + size > m_budget && !m_lru.empty()) {
        auto victim = m_entries.find(m_lru.back());
        m_bytes -= sizeOf(*victim->second.body);
        m_entries.erase(victim);
        m_lru.pop_back();
    }
    m_lru.push_front(key);
    m_entries.emplace(std::move(key), Entry{version, std::move(body), m_lru.begin()});
    m_bytes += size;
}

std::size_t ListCache::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::size_t ListCache::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace obr::http
