#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>
#include <stdexcept>

// An amount of pesos in whole cents. Every amount the app reads, adds, compares or prints is one of
// these: binary fractions of a peso drift (0,10 + 100,32 is not 100,42 in doubles), cents never do.
// Arithmetic is checked: a result that does not fit throws Dinero::Desborde instead of wrapping.
class Dinero
{
public:
    // What the arithmetic refuses: a result beyond 64 bits of cents.
    class Desborde : public std::overflow_error
    {
    public:
        Desborde();
    };
    // The message a user reads when a figure is too large to hold.
    static QString mensajeDesborde();

    // The backend's largest accepted amount: a trillion pesos. Typed amounts above it are refused.
    static constexpr qint64 MaximoCentavos = 100'000'000'000'000LL;

    constexpr Dinero() = default;
    static constexpr Dinero centavos(qint64 cents) { return Dinero(cents); }
    // Whole pesos; throws Desborde past 64 bits of cents.
    static Dinero pesos(qint64 pesos);

    constexpr qint64 enCentavos() const { return m_cents; }
    constexpr bool esCero() const { return m_cents == 0; }
    constexpr bool esPositivo() const { return m_cents > 0; }
    constexpr bool esNegativo() const { return m_cents < 0; }
    constexpr bool tieneCentavos() const { return m_cents % 100 != 0; }

    Dinero operator+(Dinero other) const;
    Dinero operator-(Dinero other) const;
    Dinero operator-() const;
    Dinero& operator+=(Dinero other);
    Dinero& operator-=(Dinero other);
    // n times the amount.
    Dinero por(qint64 n) const;
    Dinero absoluto() const;
    // 0 for a negative amount: what is owed is never below nothing.
    Dinero noNegativo() const { return m_cents > 0 ? *this : Dinero(); }

    constexpr auto operator<=>(const Dinero&) const = default;

    // Ratios are the one place for floating point: a share shown as a percentage or drawn as a bar.
    // parte / todo, 0 when todo is 0.
    static double proporcion(Dinero parte, Dinero todo);
    // parte / todo × 100, 0 when todo is 0.
    static double porcentaje(Dinero parte, Dinero todo);

    // A JSON amount in cents: numbers through their shortest decimal text, text as a decimal number,
    // rounded half away from zero at the second decimal (0,125 is 0,13). Nothing when absent, null,
    // unreadable or beyond 64 bits of cents.
    static std::optional<Dinero> desdeJson(const QJsonValue& value);
    // As desdeJson, with 0 for nothing: the lenient reading of a record's amount.
    static Dinero leerJson(const QJsonValue& value);
    // A decimal text ("1500.5", "-3", "1.5e3") read exactly, rounded as above.
    static std::optional<Dinero> desdeDecimal(QStringView text);
    // The backend's wire form: a whole number when there are no cents, else pesos with cents.
    QJsonValue aJson() const;

private:
    explicit constexpr Dinero(qint64 cents)
        : m_cents(cents)
    { }

    qint64 m_cents = 0;
};

Q_DECLARE_METATYPE(Dinero)
