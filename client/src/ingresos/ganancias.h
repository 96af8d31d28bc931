#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// What the income screen and its evolution view make of month summaries: their texts, the month
// stepping, the records read from a summary and the figures of the evolution chart.
namespace Ganancias {

// Whole pesos, halves away from zero: "$ 1.234.567", "- $ 1.235", "$ 0".
QString formatearDinero(double x);
// The magnitude, one decimal only when it is not a whole number: "12,3%", "12%", "13,0%".
QString formatearPorcentaje(double x);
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
    double materiales = 0;
    double ayudante = 0;
    double combustible = 0;
    double peajes = 0;
    double comidas = 0;
    double otros = 0;
    double total = 0; // as received, not added up again
    int presupuestosComputados = 0;

    static Costos fromDynamic(const QVariant& value);
};

// `comparacion_ganancia_mes_anterior` of a summary; anything but a map is level with nothing.
struct ComparacionGanancia
{
    double gananciaMesAnterior = 0;
    double diferencia = 0;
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
    double costos = 0;
    double ganancia = 0;

    static PuntoEvolucion fromResumen(const QDate& mes, const QVariantMap& resumen);
};

struct ResumenEvolucion
{
    double promedio = 0;
    int mejorMes = -1; // largest profit, the earlier month on a tie
    int mayoresGastos = -1; // largest costs, the earlier month on a tie
};
ResumenEvolucion resumir(const QList<PuntoEvolucion>& puntos);

// The tallest bar of the chart.
constexpr double AlturaMaxima = 220;
// The largest magnitude of every profit and cost, 1 when all are 0.
double escala(const QList<PuntoEvolucion>& puntos);
// |valor| / escala × 220, never below a 3-pixel stub nor above 220.
double alturaBarra(double valor, double escala);

} // namespace Ganancias
