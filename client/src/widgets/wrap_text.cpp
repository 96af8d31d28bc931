/*
 * Inserts zero-width spaces between the characters of long runs of non-space characters so labels
 * can break them, and strips those spaces out again. wrappable scans for whitespace and hands each
 * run before it to flushRun, which copies the run either whole or split.
 */
#include "widgets/wrap_text.h"

namespace {
constexpr QChar kBreak(0x200B); // zero-width space: a break opportunity that shows nothing
}

QString wrappable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        const qsizetype length = end - runStart;
        // With kLongWord at 22, a 21-character run is copied unchanged. A 22-character run gets 21
        // breaks, one between each pair of characters.
        if (length < kLongWord) {
            out += QStringView(text).mid(runStart, length);
            return;
        }
        for (qsizetype i = runStart; i < end; ++i) {
            out += text.at(i);
            // Never between the halves of a surrogate pair.
            if (i + 1 < end && !text.at(i).isHighSurrogate()) {
                out += kBreak;
            }
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flushRun(i);
            out += text.at(i);
            runStart = i + 1;
        }
    }
    // Flushes the trailing run, which has no whitespace after it.
    flushRun(text.size());
    return out;
}

QString unwrappable(const QString& text)
{
    QString out = text;
    out.remove(kBreak);
    return out;
}
