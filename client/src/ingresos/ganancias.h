#pragma once

#include "dinero/dinero.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// What the income screen and its evolution view make of month summaries: their texts, the month
// stepping, the records read from a summary and the figures of the evolution chart.
namespace Ganancias {

// "$ 1.234.567", "- $ 1.234,50", "$ 0": the cents only when there are some.
QString formatearDinero(Dinero x);
// The magnitude, one decimal only when it is not a whole number: "12,3%", "12%", "13,0%".
QString formatearPorcentaje(double x);
// A margin with its sign, so a loss reads as one: "37,5%", "-121,3%".
QString formatearMargen(double x);
// "Marzo 2025"
QString nombrePeriodo(const QDate& mes);
// "Mar", or "Mar 2025" with the year.
QString mesEvolucion(const QDate& mes, bool anio);
// A failure as the user reads it: the first "Exception: " gone, trimmed; "Error desconocido" when empty.
QString mensajeError(const QString& error);

// The first day of the month `delta` months away, across years either way.
QDate cambiarMes(const QDate& periodo, int delta);
bool esMesActual(const QDate& periodo, const QDate& hoy = QDate::currentDate());
// The `n` months that end with `periodo`, oldest first.
QList<QDate> mesesEvolucion(const QDate& periodo, int n);

// `costos` of a summary; anything but a map reads as zeros.
struct Costos
{
    Dinero materiales;
    Dinero ayudante;
    Dinero combustible;
    Dinero peajes;
    Dinero comidas;
    Dinero otros;
    Dinero total; // as received, not added up again
    int presupuestosComputados = 0;

    static Costos fromDynamic(const QVariant& value);
};

// `comparacion_ganancia_mes_anterior` of a summary; anything but a map is level with nothing.
struct ComparacionGanancia
{
    Dinero gananciaMesAnterior;
    Dinero diferencia;
    double porcentaje = 0;
    QString tendencia = QStringLiteral("igual");

    static ComparacionGanancia fromDynamic(const QVariant& value);
};

// What the comparison badge shows.
struct ComparacionVisual
{
    enum class Tono { Sube, Baja, SinReferencia, Igual };
    Tono tono = Tono::Igual;
    QString icono;
    QString principal;
    QString secundaria; // ends in " · " and the previous month's name
};
ComparacionVisual comparacionVisual(const ComparacionGanancia& c, const QDate& periodo);

// "1 trabajo con gastos cargados", "3 trabajos …"; empty for 0.
QString trabajosConGastos(int n);

// One month of the evolution view.
struct PuntoEvolucion
{
    QDate mes;
    Dinero costos;
    Dinero ganancia;

    static PuntoEvolucion fromResumen(const QDate& mes, const QVariantMap& resumen);
};

struct ResumenEvolucion
{
    Dinero promedio; // halves away from zero
    int mejorMes = -1; // largest profit, the earlier month on a tie
    int mayoresGastos = -1; // largest costs, the earlier month on a tie
};
ResumenEvolucion resumir(const QList<PuntoEvolucion>& puntos);

// The height of the chart from its lowest loss to its highest bar.
constexpr double AlturaMaxima = 220;
// What the chart spans: the largest profit or cost above its zero line, the largest loss below it.
struct Escala
{
    Dinero arriba;
    Dinero abajo;
    // The whole span, 1 cent when every figure is 0.
    Dinero total() const;
    // How far the zero line sits above the bottom of the chart: 0 without losses.
    double lineaCero() const;
};
Escala escala(const QList<PuntoEvolucion>& puntos);
// |valor| / span × 220, never below a 3-pixel stub nor above 220. A loss is drawn below the zero line.
double alturaBarra(Dinero valor, const Escala& escala);

} // namespace Ganancias
