#include "format/money_format.h"

#include <cmath>

namespace MoneyFormat {

namespace {

double wholePesos(double amount)
{
    return std::isfinite(amount) ? std::round(amount) : 0.0; // std::round: halves away from zero
}

} // namespace

QString groupedWholePesos(double amount)
{
    const QString digits = QString::number(std::fabs(wholePesos(amount)), 'f', 0);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.append(QLatin1Char('.'));
        }
        out.append(digits.at(i));
    }
    return out;
}

QString spaced(double amount)
{
    const bool negative = wholePesos(amount) < 0;
    return (negative ? QStringLiteral("-$ ") : QStringLiteral("$ ")) + groupedWholePesos(amount);
}

QString spacedSign(double amount)
{
    const bool negative = wholePesos(amount) < 0;
    return (negative ? QStringLiteral("- $ ") : QStringLiteral("$ ")) + groupedWholePesos(amount);
}

QString compact(double amount)
{
    const bool negative = wholePesos(amount) < 0;
    return (negative ? QStringLiteral("$-") : QStringLiteral("$")) + groupedWholePesos(amount);
}

QString decimal(double amount)
{
    if (!std::isfinite(amount)) {
        amount = 0.0;
    }
    QString text = QString::number(amount, 'f', 2);
    if (text == QLatin1String("-0.00")) {
        text = QStringLiteral("0.00");
    }
    return QLatin1Char('$') + text;
}

} // namespace MoneyFormat
