#pragma once

#include "models/pago_presupuesto.h"
#include "models/presupuesto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The receivables: which quotes still have money to collect, and the texts and checks of
// recording a collection with the date it really came in.
namespace PorCobrar {

// One row: the quote, its total, what was collected and what is still owed.
struct Pendiente
{
    Presupuesto presupuesto;
    double total = 0;
    double cobrado = 0;
    double saldo = 0;
};

// Not rejected ("rechazado"/"rechazada" in any case) and worth something: a total, else labour.
bool sePuedeCobrar(const Presupuesto& presupuesto);
// The quote's row with its payments, or nothing when it owes 0.009 or less.
std::optional<Pendiente> fila(const Presupuesto& presupuesto, const QList<PagoPresupuesto>& pagos);
// Largest balance first.
void ordenar(QList<Pendiente>& filas);

double saldoTotal(const QList<Pendiente>& filas);
double cobradoTotal(const QList<Pendiente>& filas);

// Whole cents, "," before the cents only when there are some: "$ 1.234,50", "$ 1.500", "- $ 20,25".
QString dinero(double monto);
// "05/03/2025"
QString fecha(const QDate& dia);

// The client's name, or "Cliente sin nombre"; the quote's number, or "Presupuesto sin número".
QString cliente(const Presupuesto& presupuesto);
QString numero(const Presupuesto& presupuesto);

// What the amount field starts with: "1500,50" for 1500.5, "1500" for 1500.
QString montoInicial(double saldo);
// "." are thousands and "," the decimal point: "1.500" is 1500, "1.500,5" is 1500.5; unreadable is 0.
double leerMonto(const QString& texto);
// Why the amount cannot be recorded against the balance, or "" when it can (one cent of tolerance).
QString rechazo(double monto, double saldo);
// "Pago final" when the amount settles the balance (within a cent), else "Pago parcial".
QString concepto(double monto, double saldo);

} // namespace PorCobrar
