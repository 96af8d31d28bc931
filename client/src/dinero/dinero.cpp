/*
 * Implements the cents-based amount: every arithmetic operator uses the compiler's
 * checked-overflow builtins and throws Desborde instead of wrapping. Negation, absolute value and
 * the compound operators are built on + and -, so they get the same check. Reading goes from
 * desdeJson to desdeDecimal: a JSON number is first turned into its shortest decimal text, then
 * desdeDecimal parses sign, digits, one point and an optional exponent and scales to cents,
 * rounding the magnitude half up. aJson writes the backend's form back.
 */
#include "dinero/dinero.h"

#include <QLocale>
#include <cmath>
#include <limits>

Dinero::Desborde::Desborde()
    : std::overflow_error("amount beyond 64 bits of cents")
{ }

QString Dinero::mensajeDesborde()
{
    return QStringLiteral("El importe es demasiado grande.");
}

Dinero Dinero::pesos(qint64 pesos)
{
    // Built as cents, then multiplied by 100 through por so the scaling is overflow-checked.
    return Dinero(pesos).por(100);
}

Dinero Dinero::operator+(Dinero other) const
{
    qint64 out = 0;
    if (__builtin_add_overflow(m_cents, other.m_cents, &out)) {
        throw Desborde();
    }
    return Dinero(out);
}

Dinero Dinero::operator-(Dinero other) const
{
    qint64 out = 0;
    if (__builtin_sub_overflow(m_cents, other.m_cents, &out)) {
        throw Desborde();
    }
    return Dinero(out);
}

Dinero Dinero::operator-() const
{
    // Written as 0 minus the amount, so negating the most negative value throws instead of
    // overflowing.
    return Dinero(0) - *this;
}

Dinero& Dinero::operator+=(Dinero other)
{
    *this = *this + other;
    return *this;
}

Dinero& Dinero::operator-=(Dinero other)
{
    *this = *this - other;
    return *this;
}

Dinero Dinero::por(qint64 n) const
{
    qint64 out = 0;
    if (__builtin_mul_overflow(m_cents, n, &out)) {
        throw Desborde();
    }
    return Dinero(out);
}

Dinero Dinero::absoluto() const
{
    return m_cents < 0 ? -*this : *this;
}

double Dinero::proporcion(Dinero parte, Dinero todo)
{
    // A zero total gives 0 rather than a division by zero.
    return todo.m_cents == 0 ? 0.0 : static_cast<double>(parte.m_cents) / static_cast<double>(todo.m_cents);
}

double Dinero::porcentaje(Dinero parte, Dinero todo)
{
    return proporcion(parte, todo) * 100.0;
}

std::optional<Dinero> Dinero::desdeDecimal(QStringView text)
{
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // At most one leading sign; a second sign stops the digit loop and the text is refused at the
    // final check.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // The significant digits and how many of them lie after the decimal point.
    QString digits;
    qsizetype fraction = 0;
    bool point = false;
    bool any = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // QChar::isDigit also accepts digits from other scripts; the unicode() < 128 test keeps
        // only ASCII 0-9.
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
            any = true;
            if (point) {
                ++fraction;
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point such as "-" or "." has no digits and is refused, while ".5" and "5."
    // are accepted.
    if (!any) {
        return std::nullopt;
    }
    qint64 exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        bool expAny = false;
        for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
            // Clamped at 1000 so the exponent itself cannot overflow; at that size any nonzero
            // digit already overflows the cents or falls below them.
            exponent = std::min<qint64>(exponent * 10 + (s[i].unicode() - u'0'), 1000);
            expAny = true;
        }
        if (!expAny) {
            return std::nullopt;
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    // Anything left over, such as letters, a comma or a second point, refuses the whole text.
    if (i != s.size()) {
        return std::nullopt;
    }
    // Shift the digits so the last one kept is the cent; the first one dropped decides the rounding.
    const qint64 keep = digits.size() - fraction + 2 + exponent;
    qint64 cents = 0;
    // Positions past the last digit count as zeros, and a keep of zero or less leaves cents at 0.
    for (qint64 k = 0; k < keep; ++k) {
        const int d = k < digits.size() ? digits.at(k).unicode() - u'0' : 0;
        if (__builtin_mul_overflow(cents, qint64(10), &cents) || __builtin_add_overflow(cents, qint64(d), &cents)) {
            return std::nullopt;
        }
    }
    // Rounding acts on the magnitude before the sign is applied: "-0.125" keeps 0,1,2 as 12, the
    // dropped 5 lifts it to 13, and the result is -13 cents.
    if (keep >= 0 && keep < digits.size() && digits.at(keep).unicode() - u'0' >= 5) {
        if (__builtin_add_overflow(cents, qint64(1), &cents)) {
            return std::nullopt;
        }
    }
    // cents is not negative here, so negating it cannot overflow.
    return Dinero(negative ? -cents : cents);
}

std::optional<Dinero> Dinero::desdeJson(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            return std::nullopt;
        }
        // The shortest text that reads back as the same double is the decimal the sender wrote.
        return desdeDecimal(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    if (value.isString()) {
        return desdeDecimal(value.toString());
    }
    return std::nullopt;
}

Dinero Dinero::leerJson(const QJsonValue& value)
{
    return desdeJson(value).value_or(Dinero());
}

QJsonValue Dinero::aJson() const
{
    // Whole pesos go out as an integer; otherwise pesos as a double, so 150050 cents becomes
    // 1500.5.
    if (m_cents % 100 == 0) {
        return QJsonValue(m_cents / 100);
    }
    return QJsonValue(static_cast<double>(m_cents) / 100.0);
}
