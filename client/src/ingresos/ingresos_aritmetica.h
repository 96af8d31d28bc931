#pragma once

#include "dinero/dinero.h"
#include "models/pago_presupuesto.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

// The arithmetic of a month's real income, apart from the requests that feed it, so it can be
// checked case by case. Works on the raw quote objects of the quote list.
namespace IngresosAritmetica {

// A ratio of the summary (a margin, a percentage): numbers as they are, anything else through its
// text; unreadable is 0.
double leerNumero(const QVariant& value);
// An amount of the summary: the client writes them as Dinero; the backend's numbers and texts are read
// into cents as every JSON amount is. Unreadable is 0.
Dinero leerDinero(const QVariant& value);

// "2025-03" for March 2025.
QString periodoKey(int year, int month);

// The private job costs of the quotes dated in one month.
struct CostosMes
{
    Dinero materiales;
    Dinero ayudante;
    Dinero combustible;
    Dinero peajes;
    Dinero comidas;
    Dinero otros;
    int presupuestosComputados = 0; // quotes that contributed a positive cost

    Dinero total() const { return materiales + ayudante + combustible + peajes + comidas + otros; }
    // The `costos` map of the month summary.
    QVariantMap toMap() const;
};

// Money actually collected, by the month it came in, and what is still owed.
struct CobrosReales
{
    QHash<QString, Dinero> porPeriodo;
    Dinero pendiente;

    Dinero totalMes(int year, int month) const { return porPeriodo.value(periodoKey(year, month)); }
    // One quote with its payments: the payments count in their own months and the rest is owed;
    // without payments an accepted or finished quote counts whole in the month of its date.
    void sumar(const QJsonObject& presupuesto, const QList<PagoPresupuesto>& pagos);
};

CostosMes sumarCostos(const QJsonArray& presupuestos, int month, int year);

// Writes the client's figures into `resumen` (a copy of the backend's stats): income, pending,
// costs, profit, margin and the comparison with the previous month. Amounts go in as Dinero, the
// margin and the percentage as ratios computed from cents, by the backend's own rules. Throws
// Dinero::Desborde for sums past 64 bits of cents.
void corregir(QVariantMap& resumen, int year, int month, const CobrosReales& cobros, const QJsonArray& presupuestos);

// Fills the keys still missing after the correction (it may have been skipped); the backend's
// own values stay.
void completar(QVariantMap& resumen);

} // namespace IngresosAritmetica
