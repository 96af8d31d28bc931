#pragma once

#include "models/pago_presupuesto.h"
#include "models/presupuesto.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The arithmetic of a quote's payments, shared by the payments screen and the receipt.
namespace Cobros {

// What the job is worth: `total` when above 0, else `mano_obra`.
double totalTrabajo(const Presupuesto& presupuesto);
double cobrado(const QList<PagoPresupuesto>& pagos);
// Total minus collected, never below 0.
double saldo(double totalTrabajo, double cobrado);

// The amount typed in the payment dialog: "$" and blanks ignored, every "." dropped (thousands), then
// "," read as the decimal point. "15.000" is 15000 and "1.500,50" is 1500.5. Nothing when the text does
// not read as a number ("abc", "15mil", "").
std::optional<double> leerMonto(const QString& text);
// Why an amount cannot be recorded against the balance, or "" when it can: not a number or not above 0,
// or more than one cent over the balance.
QString rechazoMonto(const std::optional<double>& monto, double saldo);

// The payment methods, in the order the dialogs offer them.
QStringList mediosPago();

// The dialog's first amount: the balance in whole pesos without separators, "" when there is none.
QString montoInicial(double saldo);
// "Anticipo" before any payment, then "Pago parcial" while something is owed, else "Pago final".
QString conceptoInicial(bool hayPagos, double saldo);

// Newest date first (the same date: the later recorded first).
QList<PagoPresupuesto> ordenarRecientes(QList<PagoPresupuesto> pagos);
// The sum of the payments up to and including `pagoId`, walking them oldest date first and, on one
// date, by id; all of them when none has that id.
double pagadoHasta(const QList<PagoPresupuesto>& pagos, qint64 pagoId);

// 7 gives "000007".
QString numeroComprobante(qint64 numero);
// "comprobante_pago_000012_ana_l_pez.pdf": the client trimmed and lower-cased, runs of anything but
// a-z and 0-9 made one "_", then "_" trimmed from both ends.
QString nombreArchivoComprobante(qint64 numero, const QString& cliente);

} // namespace Cobros
