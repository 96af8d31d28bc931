/*
 * Formats a signed count with "." every three digits from the right, e.g. -1234567 gives
 * "-1.234.567".
 */
#include "format/count_format.h"


namespace CountFormat {

QString count(qint64 n)
{
    // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing.
    const quint64 magnitude = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    const QString digits = QString::number(magnitude);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.append(QLatin1Char('.'));
        }
        out.append(digits.at(i));
    }
    return n < 0 ? QStringLiteral("-") + out : out;
}

} // namespace CountFormat
