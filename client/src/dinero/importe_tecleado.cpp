/*
 * Reads an amount as a user types it, accepting dots as thousands groups with a decimal comma, as
 * well as a plain decimal point. leer() strips $ and blanks, decides which separator is grouping
 * and which is decimal, and hands whole digits and decimals to componer(), which builds the amount
 * through Dinero::desdeDecimal and enforces the backend maximum. Empty input reads as zero. eco()
 * turns the reading into the "= amount" echo.
 */
#include "dinero/importe_tecleado.h"

#include "format/money_format.h"

namespace ImporteTecleado {

namespace {

// Removes every $ and every whitespace character anywhere in the text, so "$ 1 500" becomes
// "1500".
QString limpio(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto) {
        if (c != QLatin1Char('$') && !c.isSpace()) {
            s.append(c);
        }
    }
    return s;
}

bool soloDigitos(QStringView s)
{
    for (const QChar c : s) {
        // ASCII digits only; an empty view passes.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// "1.234.567": a first group of one to three digits (not a lone leading zero before more groups),
// then groups of exactly three, each after a dot.
bool agrupadoEnMiles(QStringView s)
{
    const QList<QStringView> grupos = s.split(QLatin1Char('.'));
    if (grupos.size() < 2) {
        return false;
    }
    const QStringView primero = grupos.first();
    if (primero.isEmpty() || primero.size() > 3 || !soloDigitos(primero) || primero.startsWith(QLatin1Char('0'))) {
        return false;
    }
    for (qsizetype i = 1; i < grupos.size(); ++i) {
        if (grupos.at(i).size() != 3 || !soloDigitos(grupos.at(i))) {
            return false;
        }
    }
    return true;
}

// Whole digits (maybe empty) and up to two decimals, not both empty.
std::optional<Dinero> componer(QString enteros, QStringView decimales)
{
    if ((enteros.isEmpty() && decimales.isEmpty()) || decimales.size() > 2 || !soloDigitos(enteros)
        || !soloDigitos(decimales)) {
        return std::nullopt;
    }
    // The trailing 0 keeps the text well formed when there are no decimals ("15." becomes "15.0");
    // "1500" with "5" gives "1500.50", that is 150050 cents.
    const auto dinero = Dinero::desdeDecimal((enteros.isEmpty() ? QStringLiteral("0") : enteros) + QLatin1Char('.')
                                             + decimales.toString() + QLatin1Char('0'));
    // An amount above a trillion pesos is refused just like unreadable text.
    if (!dinero || *dinero > Dinero::centavos(Dinero::MaximoCentavos)) {
        return std::nullopt;
    }
    return dinero;
}

} // namespace

QString mensajeInvalido()
{
    return QStringLiteral("Ingresá un importe válido, solo con números (por ejemplo 15000 o 1.500,50).");
}

bool vacio(const QString& texto)
{
    return limpio(texto).isEmpty();
}

std::optional<Dinero> leer(const QString& texto)
{
    const QString s = limpio(texto);
    if (s.isEmpty()) {
        // Nothing typed, or only $ and blanks, reads as zero rather than as invalid; vacio() tells
        // this case apart.
        return Dinero();
    }
    // More than one comma cannot be a decimal separator and is refused.
    if (s.count(QLatin1Char(',')) > 1) {
        return std::nullopt;
    }
    const qsizetype coma = s.indexOf(QLatin1Char(','));
    // With a comma, the comma is the decimal separator and any dots before it must form thousands
    // groups: "1.500,50" gives 1500 and 50.
    if (coma >= 0) {
        QString enteros = s.left(coma);
        if (enteros.contains(QLatin1Char('.'))) {
            if (!agrupadoEnMiles(enteros)) {
                return std::nullopt;
            }
            enteros.remove(QLatin1Char('.'));
        }
        // Any dot after the comma fails the digit check in componer.
        return componer(enteros, QStringView(s).mid(coma + 1));
    }
    if (!s.contains(QLatin1Char('.'))) {
        return componer(s, {});
    }
    // Without a comma, dots that form valid groups are thousands separators: "1.500" is 1500
    // pesos, not 1,50.
    if (agrupadoEnMiles(s)) {
        return componer(QString(s).remove(QLatin1Char('.')), {});
    }
    // Otherwise a single dot is a decimal point: "15.5" is 15,50, while "1.5000" has four decimals
    // and is refused.
    if (s.count(QLatin1Char('.')) == 1) {
        const qsizetype punto = s.indexOf(QLatin1Char('.'));
        return componer(s.left(punto), QStringView(s).mid(punto + 1));
    }
    return std::nullopt;
}

QString eco(const QString& texto)
{
    if (vacio(texto)) {
        return {};
    }
    const auto dinero = leer(texto);
    // Invalid text gives an empty echo rather than a message.
    return dinero ? QStringLiteral("= ") + MoneyFormat::spaced(*dinero) : QString();
}

} // namespace ImporteTecleado
