#pragma once

#include "http/message.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace obr::http {

// Serialized list answers by (key, user, data version). One entry per key and user:
// a newer version replaces the older one. The least recently used entries go when
// the total passes the budget. Checking an entry needs the version only, which the
// session check already read, so a hit costs no further database work, and a write
// through another server on the same PostgreSQL is seen at once.
template <class Body> class VersionedCache
{
public:
    explicit VersionedCache(std::size_t budgetBytes)
        : m_budget(budgetBytes)
    { }

    std::shared_ptr<Body> find(const std::string& key, std::int64_t user, std::int64_t version)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(Key(key, user));
        if (it == m_entries.end() || it->second.version != version)
            return nullptr;
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        return it->second.body;
    }

    void put(const std::string& key, std::int64_t user, std::int64_t version, std::shared_ptr<Body> body,
             std::size_t size)
    {
        size += 256;
        if (size > m_budget / 4)
            return;
        std::lock_guard lock(m_mutex);
        Key k(key, user);
        auto it = m_entries.find(k);
        if (it != m_entries.end()) {
            // A slower request that read an older version must not replace a newer answer.
            if (it->second.version > version)
                return;
            m_bytes -= it->second.size;
            m_lru.erase(it->second.lru);
            m_entries.erase(it);
        }
        while (m_bytes + size > m_budget && !m_lru.empty()) {
            auto victim = m_entries.find(m_lru.back());
            m_bytes -= victim->second.size;
            m_entries.erase(victim);
            m_lru.pop_back();
        }
        m_lru.push_front(k);
        m_entries.emplace(std::move(k), Entry{version, std::move(body), size, m_lru.begin()});
        m_bytes += size;
    }

    std::size_t bytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    std::size_t entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    using Key = std::pair<std::string, std::int64_t>;
    struct Entry
    {
        std::int64_t version;
        std::shared_ptr<Body> body;
        std::size_t size;
        typename std::list<Key>::iterator lru;
    };

    const std::size_t m_budget;
    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_entries;
    std::list<Key> m_lru; // most recent first
    std::size_t m_bytes = 0;
};

// Answers kept in memory, with their gzip form.
using ListCache = VersionedCache<const SharedBody>;
// Answers too long for memory, kept in their temporary files (plain or gzip, by key).
using SpoolCache = VersionedCache<SpooledBody>;

} // namespace obr::http
