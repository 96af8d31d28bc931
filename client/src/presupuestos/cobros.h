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
Dinero totalTrabajo(const Presupuesto& presupuesto);
// Throws Dinero::Desborde past 64 bits of cents.
Dinero cobrado(const QList<PagoPresupuesto>& pagos);
// Total minus collected, never below 0. A quote is settled exactly when this is 0 cents.
Dinero saldo(Dinero totalTrabajo, Dinero cobrado);

// The one cent an amount may exceed the balance by.
inline constexpr Dinero Tolerancia = Dinero::centavos(1);
// Why an amount (as ImporteTecleado reads it) cannot be recorded against the balance, or "" when it
// can: refused or not above 0, or more than one cent over the balance.
QString rechazoMonto(const std::optional<Dinero>& monto, Dinero saldo);

// The payment methods, in the order the dialogs offer them.
QStringList mediosPago();

// The dialog's first amount: the exact balance as it is typed ("15.000,50"), "" when there is none.
QString montoInicial(Dinero saldo);
// "Anticipo" before any payment, then "Pago parcial" while something is owed, else "Pago final".
QString conceptoInicial(bool hayPagos, Dinero saldo);

// Newest date first (the same date: the later recorded first).
QList<PagoPresupuesto> ordenarRecientes(QList<PagoPresupuesto> pagos);
// The sum of the payments up to and including `pagoId`, walking them oldest date first and, on one
// date, by id; all of them when none has that id.
Dinero pagadoHasta(const QList<PagoPresupuesto>& pagos, qint64 pagoId);

// 7 gives "000007".
QString numeroComprobante(qint64 numero);
// "comprobante_pago_000012_ana_l_pez.pdf": the client trimmed and lower-cased, runs of anything but
// a-z and 0-9 made one "_", then "_" trimmed from both ends.
QString nombreArchivoComprobante(qint64 numero, const QString& cliente);

} // namespace Cobros
