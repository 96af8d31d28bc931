/*
 * Builds peso texts from a Dinero's cent count. grouped makes the unsigned body with "." between
 * thousands and ",cc" only when the cents are not zero. The prefixed variants wrap that body in
 * their own sign and "$" placement. decimal instead prints the pesos ungrouped, with a "." and
 * exactly two cent digits.
 */
#include "format/money_format.h"

namespace MoneyFormat {

namespace {

quint64 magnitude(Dinero amount)
{
    const qint64 cents = amount.enCentavos();
    // Negating in unsigned arithmetic keeps the lowest cent count from overflowing.
    return cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
}

} // namespace

QString grouped(Dinero amount)
{
    const quint64 cents = magnitude(amount);
    const QString digits = QString::number(cents / 100);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.append(QLatin1Char('.'));
        }
        out.append(digits.at(i));
    }
    // For example, 123456750 cents give "1.234.567,50", 150000 give "1.500" and 5 give "0,05".
    if (cents % 100 != 0) {
        out += QLatin1Char(',') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    }
    return out;
}

QString editable(Dinero amount)
{
    // Zero gives an empty field rather than "0", and a negative amount gets a bare "-" before the
    // grouped digits.
    return amount.esCero() ? QString() : (amount.esNegativo() ? QStringLiteral("-") : QString()) + grouped(amount);
}

QString spaced(Dinero amount)
{
    return (amount.esNegativo() ? QStringLiteral("-$ ") : QStringLiteral("$ ")) + grouped(amount);
}

QString spacedSign(Dinero amount)
{
    return (amount.esNegativo() ? QStringLiteral("- $ ") : QStringLiteral("$ ")) + grouped(amount);
}

QString compact(Dinero amount)
{
    return (amount.esNegativo() ? QStringLiteral("$-") : QStringLiteral("$")) + grouped(amount);
}

QString decimal(Dinero amount)
{
    const quint64 cents = magnitude(amount);
    return (amount.esNegativo() ? QStringLiteral("$-") : QStringLiteral("$")) + QString::number(cents / 100)
        + QLatin1Char('.') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace MoneyFormat
