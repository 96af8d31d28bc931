#pragma once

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

// A summary value: numbers as they are, anything else through its text; unreadable is 0.
double leerNumero(const QVariant& value);

// "2025-03" for March 2025.
QString periodoKey(int year, int month);

// The private job costs of the quotes dated in one month.
struct CostosMes
{
    double materiales = 0;
    double ayudante = 0;
    double combustible = 0;
    double peajes = 0;
    double comidas = 0;
    double otros = 0;
    int presupuestosComputados = 0; // quotes that contributed a positive cost

    double total() const { return materiales + ayudante + combustible + peajes + comidas + otros; }
    // The `costos` map of the month summary.
    QVariantMap toMap() const;
};

// Money actually collected, by the month it came in, and what is still owed.
struct CobrosReales
{
    QHash<QString, double> porPeriodo;
    double pendiente = 0;

    double totalMes(int year, int month) const { return porPeriodo.value(periodoKey(year, month), 0.0); }
    // One quote with its payments: the payments count in their own months and the rest is owed;
    // without payments an accepted or finished quote counts whole in the month of its date.
    void sumar(const QJsonObject& presupuesto, const QList<PagoPresupuesto>& pagos);
};

CostosMes sumarCostos(const QJsonArray& presupuestos, int month, int year);

// Writes the client's figures into `resumen` (a copy of the backend's stats): income, pending,
// costs, profit, margin and the comparison with the previous month.
void corregir(QVariantMap& resumen, int year, int month, const CobrosReales& cobros, const QJsonArray& presupuestos);

// Fills the keys still missing after the correction (it may have been skipped); the backend's
// own values stay.
void completar(QVariantMap& resumen);

} // namespace IngresosAritmetica
