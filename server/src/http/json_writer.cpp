/*
 * Builds JSON text by appending to one string, with m_needComma deciding whether the next item
 * needs a leading comma. Every value and opener calls separate first; openers and key then clear
 * the flag, so a first member or the value after a colon gets no comma. With a sink set, endObject
 * hands the buffer off once it is large enough, so output arrives in chunks that break only
 * between objects.
 */
#include "http/json_writer.h"

#include <charconv>
#include <cstdlib>

namespace obr::http {

void JsonWriter::separate()
{
    if (m_needComma)
        m_out += ',';
    m_needComma = true;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    m_needComma = false;
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    m_out += '}';
    m_needComma = true;
    // Spilling only at an object end cuts each chunk between whole objects; m_needComma stays
    // true, so the next object still gets its comma at the start of the next chunk.
    if (m_sink && m_out.size() >= m_spillAt) {
        m_spilled = true;
        m_sink(m_out);
        m_out.clear();
    }
    return *this;
}

void JsonWriter::spillAt(std::size_t bytes, std::function<void(std::string_view)> sink)
{
    m_spillAt = bytes;
    m_sink = std::move(sink);
}

void JsonWriter::flush()
{
    if (m_sink && !m_out.empty()) {
        m_sink(m_out);
        m_out.clear();
    }
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_needComma = false;
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_out += ']';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    separate();
    escaped(name);
    m_out += ':';
    m_needComma = false;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    escaped(text);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number)
{
    separate();
    // 24 bytes hold the longest int64 text, "-9223372036854775808", which is 20 characters.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
    m_out.append(buf, end);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    m_out += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

JsonWriter& JsonWriter::cents(std::int64_t cents)
{
    if (cents % 100 == 0)
        return value(cents / 100);
    separate();
    // Exact decimal text of the cents, without going through a double.
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 representable. Worked: -5
    // gives "-0.05"; 150050 gives 1500, then fraction 50 written as ".5" because a trailing zero
    // digit is dropped.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    if (negative)
        m_out += '-';
    m_out += std::to_string(magnitude / 100);
    const auto fraction = magnitude % 100;
    m_out += '.';
    m_out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10)
        m_out += static_cast<char>('0' + fraction % 10);
    return *this;
}

void JsonWriter::escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    m_out += '"';
    // run marks the start of the pending stretch of ordinary bytes, copied in one append when an
    // escape is needed or at the end; bytes 0x80 and above pass through unchanged.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch >= 0x20 && ch != '"' && ch != '\\')
            continue;
        m_out.append(text.data() + run, i - run);
        run = i + 1;
        switch (ch) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            m_out += "\\u00";
            m_out += kHex[ch >> 4];
            m_out += kHex[ch & 0xF];
        }
    }
    m_out.append(text.data() + run, text.size() - run);
    m_out += '"';
}

} // namespace obr::http
