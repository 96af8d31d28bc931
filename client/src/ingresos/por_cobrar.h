#pragma once

#include "dinero/dinero.h"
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
    Dinero total;
    Dinero cobrado;
    Dinero saldo;
};

// Not rejected ("rechazado"/"rechazada" in any case) and worth something: a total, else labour.
bool sePuedeCobrar(const Presupuesto& presupuesto);
// The quote's row with its payments, or nothing when it owes nothing: the same exact balance as the
// payments screen, so a quote leaves this list exactly when "Registrar pago" leaves that screen.
std::optional<Pendiente> fila(const Presupuesto& presupuesto, const QList<PagoPresupuesto>& pagos);
// Largest balance first.
void ordenar(QList<Pendiente>& filas);

Dinero saldoTotal(const QList<Pendiente>& filas);
Dinero cobradoTotal(const QList<Pendiente>& filas);

// "," before the cents only when there are some: "$ 1.234,50", "$ 1.500", "- $ 20,25".
QString dinero(Dinero monto);
// "05/03/2025"
QString fecha(const QDate& dia);

// The client's name, or "Cliente sin nombre"; the quote's number, or "Presupuesto sin número".
QString cliente(const Presupuesto& presupuesto);
QString numero(const Presupuesto& presupuesto);

// What the amount field starts with: the exact balance as it is typed, "1.500,50" for 1500,50.
QString montoInicial(Dinero saldo);
// Why the amount (as ImporteTecleado reads it) cannot be recorded against the balance, or "" when it
// can (one cent of tolerance).
QString rechazo(const std::optional<Dinero>& monto, Dinero saldo);
// "Pago final" when the amount settles the balance (within a cent), else "Pago parcial".
QString concepto(Dinero monto, Dinero saldo);

} // namespace PorCobrar
