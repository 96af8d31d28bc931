/*
 * Turns the profit report's data into display texts and chart geometry. Loosely typed QVariant
 * maps are read into Costos and ComparacionGanancia, with absent or unreadable values falling to
 * defaults. Amounts, percentages, margins and month names are formatted in Spanish. Month lists
 * and summaries are built for the evolution chart. escala fixes one scale from all the points, and
 * alturaBarra and Escala::lineaCero turn amounts into heights on that scale.
 */
#include "ingresos/ganancias.h"

#include "format/money_format.h"
#include "ingresos/ingresos_aritmetica.h"

#include <QMetaType>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Ganancias {

namespace {

// Indexed by month() - 1 through QStringList::value, so an invalid date's month of 0 gives ""
// instead of failing.
const QStringList kMeses{u"Enero"_s, u"Febrero"_s, u"Marzo"_s,     u"Abril"_s,   u"Mayo"_s,      u"Junio"_s,
                         u"Julio"_s, u"Agosto"_s,  u"Septiembre"_s, u"Octubre"_s, u"Noviembre"_s, u"Diciembre"_s};
const QStringList kMesesCortos{u"Ene"_s, u"Feb"_s, u"Mar"_s, u"Abr"_s, u"May"_s, u"Jun"_s,
                               u"Jul"_s, u"Ago"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dic"_s};

// Integer types go through toInt; floating values are truncated toward zero, so 2.9 gives 2 and
// -2.9 gives -2, with NaN or infinity giving 0. Strings are trimmed and parsed, so " 7 " gives 7;
// anything unreadable or of another type gives 0.
int leerEntero(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toInt();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return std::isfinite(d) ? int(std::trunc(d)) : 0;
    }
    case QMetaType::QString: {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    default:
        return 0;
    }
}

bool esMapa(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

} // namespace

QString formatearDinero(Dinero x)
{
    return MoneyFormat::spacedSign(x);
}

QString formatearMargen(double x)
{
    // The minus is added only when the printed magnitude is not "0%", so -0.0004 gives "0%" rather
    // than "-0%", while -12.34 gives "-12,3%".
    const bool negativo = std::isfinite(x) && x < 0 && formatearPorcentaje(x) != u"0%"_s;
    return (negativo ? u"-"_s : QString()) + formatearPorcentaje(x);
}

QString formatearPorcentaje(double x)
{
    // The sign is dropped, and non-finite values print as "0%". A value within 0.001 of a whole
    // number prints with no decimals, so 12.0004 gives "12%" and 12.34 gives "12,3%", with a
    // decimal comma.
    const double m = std::isfinite(x) ? std::fabs(x) : 0.0;
    const bool entero = std::fabs(m - std::round(m)) <= 0.001;
    QString texto = QString::number(m, 'f', entero ? 0 : 1);
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto + QLatin1Char('%');
}

QString nombrePeriodo(const QDate& mes)
{
    return kMeses.value(mes.month() - 1) + QLatin1Char(' ') + QString::number(mes.year());
}

QString mesEvolucion(const QDate& mes, bool anio)
{
    const QString corto = kMesesCortos.value(mes.month() - 1);
    return anio ? corto + QLatin1Char(' ') + QString::number(mes.year()) : corto;
}

// Removes only the first "Exception: " (11 characters), wherever it sits, then trims: "Exception:
// Sin conexión" gives "Sin conexión". An empty result becomes "Error desconocido".
QString mensajeError(const QString& error)
{
    QString texto = error;
    const qsizetype at = texto.indexOf("Exception: "_L1);
    if (at >= 0) {
        texto.remove(at, 11);
    }
    texto = texto.trimmed();
    return texto.isEmpty() ? u"Error desconocido"_s : texto;
}

QDate cambiarMes(const QDate& periodo, int delta)
{
    // Moving to day 1 first means adding months never clamps a day, and the result is always the
    // first of the target month, e.g. 31 January plus 1 gives 1 February.
    return QDate(periodo.year(), periodo.month(), 1).addMonths(delta);
}

bool esMesActual(const QDate& periodo, const QDate& hoy)
{
    return periodo.year() == hoy.year() && periodo.month() == hoy.month();
}

QList<QDate> mesesEvolucion(const QDate& periodo, int n)
{
    QList<QDate> meses;
    for (int i = 0; i < n; ++i) {
        // Lists the n months ending with periodo, oldest first: n = 3 from March gives January,
        // February and March. An n of 0 or less gives an empty list.
        meses.append(cambiarMes(periodo, i - (n - 1)));
    }
    return meses;
}

Costos Costos::fromDynamic(const QVariant& value)
{
    Costos c;
    // Anything but a map leaves every field at its default.
    if (!esMapa(value)) {
        return c;
    }
    const QVariantMap m = value.toMap();
    using IngresosAritmetica::leerDinero;
    c.materiales = leerDinero(m.value(u"materiales"_s));
    c.ayudante = leerDinero(m.value(u"ayudante"_s));
    c.combustible = leerDinero(m.value(u"combustible"_s));
    c.peajes = leerDinero(m.value(u"peajes"_s));
    c.comidas = leerDinero(m.value(u"comidas"_s));
    c.otros = leerDinero(m.value(u"otros"_s));
    c.total = leerDinero(m.value(u"total"_s));
    c.presupuestosComputados = leerEntero(m.value(u"presupuestos_computados"_s));
    return c;
}

ComparacionGanancia ComparacionGanancia::fromDynamic(const QVariant& value)
{
    ComparacionGanancia c;
    if (!esMapa(value)) {
        return c;
    }
    const QVariantMap m = value.toMap();
    c.gananciaMesAnterior = IngresosAritmetica::leerDinero(m.value(u"ganancia_mes_anterior"_s));
    c.diferencia = IngresosAritmetica::leerDinero(m.value(u"diferencia"_s));
    c.porcentaje = IngresosAritmetica::leerNumero(m.value(u"porcentaje"_s));
    const QVariant tendencia = m.value(u"tendencia"_s);
    // A missing or null tendencia reads as "igual".
    c.tendencia = tendencia.isValid() && !tendencia.isNull() ? tendencia.toString().trimmed() : u"igual"_s;
    return c;
}

// "subio" and "bajo" print the sign once, before the unsigned percentage and difference, e.g.
// "+12,5% vs. mes anterior". Any other value, "igual" included, gets the flat icon and shows the
// previous month's profit. Every case ends with " · " and the previous month, e.g. " · Febrero
// 2026" for March 2026.
ComparacionVisual comparacionVisual(const ComparacionGanancia& c, const QDate& periodo)
{
    const QString anterior = u" · "_s + nombrePeriodo(cambiarMes(periodo, -1));
    ComparacionVisual v;
    if (c.tendencia == "subio"_L1) {
        v.tono = ComparacionVisual::Tono::Sube;
        v.icono = u"trending_up"_s;
        v.principal = u"+"_s + formatearPorcentaje(c.porcentaje) + u" vs. mes anterior"_s;
        v.secundaria = u"+"_s + formatearDinero(c.diferencia.absoluto());
    } else if (c.tendencia == "bajo"_L1) {
        v.tono = ComparacionVisual::Tono::Baja;
        v.icono = u"trending_down"_s;
        v.principal = u"-"_s + formatearPorcentaje(std::fabs(c.porcentaje)) + u" vs. mes anterior"_s;
        v.secundaria = u"-"_s + formatearDinero(c.diferencia.absoluto());
    } else if (c.tendencia == "sin_referencia"_L1) {
        v.tono = ComparacionVisual::Tono::SinReferencia;
        v.icono = u"insights"_s;
        v.principal = u"Primer mes con ganancia comparable"_s;
        v.secundaria = u"Sin referencia anterior"_s;
    } else {
        v.icono = u"trending_flat"_s;
        v.principal = u"Sin variación respecto al mes anterior"_s;
        v.secundaria = formatearDinero(c.gananciaMesAnterior);
    }
    v.secundaria += anterior;
    return v;
}

QString trabajosConGastos(int n)
{
    // Zero or a negative count gives "", and exactly 1 takes the singular.
    if (n <= 0) {
        return {};
    }
    return QString::number(n) + (n == 1 ? u" trabajo con gastos cargados"_s : u" trabajos con gastos cargados"_s);
}

PuntoEvolucion PuntoEvolucion::fromResumen(const QDate& mes, const QVariantMap& resumen)
{
    return {mes, Costos::fromDynamic(resumen.value(u"costos"_s)).total,
            IngresosAritmetica::leerDinero(resumen.value(u"ganancia"_s))};
}

// An empty list returns the defaults untouched.
ResumenEvolucion resumir(const QList<PuntoEvolucion>& puntos)
{
    ResumenEvolucion r;
    if (puntos.isEmpty()) {
        return r;
    }
    Dinero suma;
    r.mejorMes = 0;
    r.mayoresGastos = 0;
    for (int i = 0; i < puntos.size(); ++i) {
        suma += puntos[i].ganancia;
        // Strictly larger: on a tie the earlier month stays.
        if (puntos[i].ganancia > puntos[r.mejorMes].ganancia) {
            r.mejorMes = i;
        }
        if (puntos[i].costos > puntos[r.mayoresGastos].costos) {
            r.mayoresGastos = i;
        }
    }
    // Averages in cents, rounding half away from zero. C++ division truncates, so the remainder
    // decides: 5 cents over 2 points is 2 rem 1, and 2*1 >= 2 rounds to 3; -5 over 2 gives -3;
    // 1000 over 3 stays at 333.
    const qint64 n = puntos.size();
    qint64 cociente = suma.enCentavos() / n;
    const qint64 resto = suma.enCentavos() % n;
    if (2 * (resto < 0 ? -resto : resto) >= n) {
        cociente += resto < 0 ? -1 : 1;
    }
    r.promedio = Dinero::centavos(cociente);
    return r;
}

// A zero span becomes one cent, so the proportions built on it never divide by zero.
Dinero Escala::total() const
{
    const Dinero span = arriba + abajo;
    return span.esCero() ? Dinero::centavos(1) : span;
}

// Gives the share of the height that lies below zero, e.g. arriba 300 and abajo 100 give 0.25 of
// AlturaMaxima.
double Escala::lineaCero() const
{
    return Dinero::proporcion(abajo, total()) * AlturaMaxima;
}

// arriba takes the largest of every profit and every absolute cost. abajo takes the largest loss,
// counted as positive.
Escala escala(const QList<PuntoEvolucion>& puntos)
{
    Escala e;
    for (const PuntoEvolucion& p : puntos) {
        e.arriba = std::max({e.arriba, p.ganancia, p.costos.absoluto()});
        if (p.ganancia.esNegativo()) {
            e.abajo = std::max(e.abajo, p.ganancia.absoluto());
        }
    }
    return e;
}

// Bars are sized by magnitude, so losses use the same scale as gains. The height is kept between 3
// and AlturaMaxima so a zero still shows, and a non-finite height becomes 3.
double alturaBarra(Dinero valor, const Escala& escala)
{
    const double altura = Dinero::proporcion(valor.absoluto(), escala.total()) * AlturaMaxima;
    return std::clamp(std::isfinite(altura) ? altura : 3.0, 3.0, AlturaMaxima);
}

} // namespace Ganancias
