#include "presupuestos/importe.h"

#include <cmath>

namespace Importe {

double leer(const QString& text)
{
    return leerEstricto(text).value_or(0.0);
}

std::optional<double> leerEstricto(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char('$') && !c.isSpace()) {
            s.append(c);
        }
    }
    if (s.isEmpty()) {
        return 0.0;
    }
    const bool comma = s.contains(QLatin1Char(','));
    const bool dot = s.contains(QLatin1Char('.'));
    if (comma && dot) {
        // Whichever separator comes last is the decimal one: "1.234,50" drops its dots and turns
        // the comma into a point, while "1,234.50" drops its commas.
        if (s.lastIndexOf(QLatin1Char(',')) > s.lastIndexOf(QLatin1Char('.'))) {
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            s.remove(QLatin1Char(','));
        }
    } else if (comma) {
        // A comma on its own is always decimal: "1,234" reads 1.234.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (dot && s.size() - s.lastIndexOf(QLatin1Char('.')) - 1 == 3) {
        s.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double value = s.toDouble(&ok);
    // "inf", "nan" and the like are not amounts.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString numeroEditable(double value)
{
    if (value == 0.0 || !std::isfinite(value)) {
        return {};
    }
    if (std::trunc(value) == value) {
        return QString::number(value, 'f', 0);
    }
    QString s = QString::number(value, 'f', 2);
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace Importe
