/*
 * Text helpers for the technical catalogue: checking a type code against kTipos, turning names
 * into URL slugs, making stored file paths public, splitting search text into terms, and building
 * a full-text match expression for SQLite or PostgreSQL. searchTerms and matchExpression work as a
 * pair: the terms one returns are what the other quotes without escaping.
 */
#include "api/centro_tecnico.h"

#include <algorithm>
#include <cctype>

namespace obr::api::ct {

bool isTipo(std::string_view code)
{
    return std::find(kTipos.begin(), kTipos.end(), code) != kTipos.end();
}

std::string slugify(std::string_view text)
{
    // U+00C0..U+00FF (UTF-8 "\xC3\x80".."\xC3\xBF") without their accents; '-' for the signs.
    static constexpr std::string_view kLatin1 = "aaaaaaaceeeeiiiidnooooo-ouuuuy-saaaaaaaceeeeiiiidnooooo-ouuuuy-y";
    std::string out;
    bool dash = false;
    // put collapses runs of separators: '-' only marks one as pending, written before the next
    // kept character, so no slug starts or ends with a dash; e.g. "  Aire--Acond. " gives
    // "aire-acond".
    const auto put = [&](char ch) {
        if (ch == '-') {
            dash = !out.empty();
            return;
        }
        if (dash)
            out += '-';
        dash = false;
        out += ch;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x80) {
            put(std::isalnum(ch) ? static_cast<char>(std::tolower(ch)) : '-');
        } else if (ch == 0xC3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[++i]);
            put(next >= 0x80 && next <= 0xBF ? kLatin1[next - 0x80] : '-');
        } else {
            // Any other character: skip its continuation bytes.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
            // Each such character counts as a single separator.
            put('-');
        }
    }
    return out;
}

std::string publicAddress(const std::string& baseUrl, const std::string& stored)
{
    // Only paths under /files/ get the base prepended, e.g. base B and "/files/a.pdf" give B +
    // "/files/a.pdf"; other addresses and empty strings come back unchanged.
    if (stored.starts_with("/files/"))
        return baseUrl + stored;
    return stored;
}

std::vector<std::string> searchTerms(std::string_view text)
{
    // At most 8 terms of at most 64 bytes; later words are dropped and long words are truncated,
    // not split.
    constexpr std::size_t kMaxTerms = 8;
    constexpr std::size_t kMaxTermBytes = 64;
    std::vector<std::string> terms;
    std::string word;
    const auto flush = [&] {
        if (!word.empty() && terms.size() < kMaxTerms)
            terms.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x80) {
            if (!std::isalnum(ch))
                flush();
            else if (word.size() < kMaxTermBytes)
                word += static_cast<char>(std::tolower(ch));
            continue;
        }
        // A multibyte character is taken whole, lead byte plus its continuation bytes, and i then
        // skips past them.
        std::size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        const auto sequence = text.substr(i, end - i);
        i = end - 1;
        // Latin-1 signs (¿, ¡, °, «) and general punctuation (–, “, …) separate words too.
        const bool sign = ch == 0xC2
            || (ch == 0xE2 && sequence.size() > 1
                && (static_cast<unsigned char>(sequence[1]) == 0x80
                    || static_cast<unsigned char>(sequence[1]) == 0x81));
        if (sign)
            flush();
        else if (word.size() + sequence.size() <= kMaxTermBytes)
            word.append(sequence); // whole characters only
    }
    flush();
    return terms;
}

std::string matchExpression(const std::vector<std::string>& terms, store::Dialect dialect, Join join,
                            std::string_view weights, bool lastIsPrefix)
{
    // Terms hold only letters and digits, so the quotes cannot be closed early.
    const bool any = join == Join::Any;
    std::string out;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        // Only the last term can be a prefix match.
        const bool last = lastIsPrefix && i + 1 == terms.size();
        if (dialect == store::Dialect::Sqlite) {
            // SQLite FTS5: quoted terms joined by a space for all or OR for any, with * after the
            // closing quote for a prefix; e.g. {"nova","e1"} gives "nova" "e1"*.
            out += (i ? (any ? " OR " : " ") : "") + ('"' + terms[i] + '"') + (last ? "*" : "");
        } else {
            // PostgreSQL tsquery: single-quoted terms joined by & or |, then one colon carrying
            // the * prefix flag and any weight letters; e.g. the same terms give 'nova' & 'e1':*.
            out += (i ? (any ? " | " : " & ") : "") + ('\'' + terms[i] + '\'');
            if (last || !weights.empty())
                out += std::string(":") + (last ? "*" : "") + std::string(weights);
        }
    }
    return out;
}

} // namespace obr::api::ct
