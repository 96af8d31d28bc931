#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace obr::http {

// Appends JSON text straight into one buffer. Long lists are written this way
// instead of through a document tree: no per-field allocations, no copy. Texts
// must be valid UTF-8 (everything stored came in through the JSON parser).
class JsonWriter
{
public:
    explicit JsonWriter(std::size_t reserve = 0) { m_out.reserve(reserve); }

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(bool flag);
    JsonWriter& null();
    // Pesos from integer cents: 150000 -> 1500, 150050 -> 1500.5.
    JsonWriter& cents(std::int64_t cents);

    const std::string& text() const { return m_out; }
    std::string take() { return std::move(m_out); }

private:
    void separate();
    void escaped(std::string_view text);

    std::string m_out;
    bool m_needComma = false;
};

} // namespace obr::http
