#pragma once

#include "http/message.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace obr::http {

// Serialized list answers by (route, user, data version). One entry per route and
// user: a newer version replaces the older one. The least recently used entries
// go when the total passes the budget. Checking an entry needs the version only,
// which the session check already read, so a hit costs no further database work,
// and a write on another server against the same PostgreSQL is seen at once.
class ListCache
{
public:
    explicit ListCache(std::size_t budgetBytes)
        : m_budget(budgetBytes)
    {
    }

    std::shared_ptr<const SharedBody> find(const std::string& route, std::int64_t user, std::int64_t version);
    void put(const std::string& route, std::int64_t user, std::int64_t version, std::shared_ptr<const SharedBody> body);

    std::size_t bytes() const;
    std::size_t entries() const;

private:
    using Key = std::pair<std::string, std::int64_t>;
    struct Entry
    {
        std::int64_t version;
        std::shared_ptr<const SharedBody> body;
        std::list<Key>::iterator lru;
    };
    static std::size_t sizeOf(const SharedBody& b) { return b.plain.size() + b.gzip.size() + 256; }

    const std::size_t m_budget;
    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_entries;
    std::list<Key> m_lru; // most recent first
    std::size_t m_bytes = 0;
};

} // namespace obr::http
