#pragma once

#include <cstdint>
#include <functional>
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

    // From now on, whenever the text passes `bytes` at the end of an object, hands it
    // to `sink` and starts over in the same buffer: a long list never sits whole in memory.
    void spillAt(std::size_t bytes, std::function<void(std::string_view)> sink);
    // Hands what is left to the sink (after the last value).
    void flush();
    // Whether any text went to the sink: text() then holds only the rest.
    bool spilled() const { return m_spilled; }

private:
    void separate();
    void escaped(std::string_view text);

    std::string m_out;
    bool m_needComma = false;
    bool m_spilled = false;
    std::size_t m_spillAt = 0;
    std::function<void(std::string_view)> m_sink;
};

} // namespace obr::http
