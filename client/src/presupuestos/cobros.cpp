/*
 * Pure functions over Dinero amounts and payment lists. The job total and the sum collected give
 * saldo, and saldo drives the amount check, the dialog's first amount and its concept. Two sorts
 * order the payments, one for display and one for a receipt's running total. The receipt's number
 * and file name are built from the payment number and the client.
 */
#include "presupuestos/cobros.h"

#include "format/money_format.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Cobros {

Dinero totalTrabajo(const Presupuesto& presupuesto)
{
    return presupuesto.importePrincipal();
}

Dinero cobrado(const QList<PagoPresupuesto>& pagos)
{
    Dinero sum;
    for (const PagoPresupuesto& p : pagos) {
        sum += p.monto;
    }
    return sum;
}

Dinero saldo(Dinero totalTrabajo, Dinero cobrado)
{
    // An overpayment is clamped to 0: a total of 10.000 with 10.000,01 collected gives 0, not
    // -0,01.
    return (totalTrabajo - cobrado).noNegativo();
}

QString rechazoMonto(const std::optional<Dinero>& monto, Dinero saldo)
{
    if (!monto || !monto->esPositivo()) {
        return u"Ingresá un monto válido."_s;
    }
    // With a saldo of 100,00, an amount of 100,01 passes and 100,02 is refused.
    if (*monto > saldo + Tolerancia) {
        return u"El pago supera el saldo pendiente ("_s + MoneyFormat::compact(saldo) + u")."_s;
    }
    return {};
}

QStringList mediosPago()
{
    return {u"Efectivo"_s, u"Transferencia"_s, u"Débito"_s, u"Crédito"_s, u"Mercado Pago"_s, u"Otro"_s};
}

QString montoInicial(Dinero saldo)
{
    return saldo.esPositivo() ? MoneyFormat::editable(saldo) : QString();
}

QString conceptoInicial(bool hayPagos, Dinero saldo)
{
    if (!hayPagos) {
        return u"Anticipo"_s;
    }
    return saldo.esPositivo() ? u"Pago parcial"_s : u"Pago final"_s;
}

QList<PagoPresupuesto> ordenarRecientes(QList<PagoPresupuesto> pagos)
{
    std::stable_sort(pagos.begin(), pagos.end(), [](const PagoPresupuesto& a, const PagoPresupuesto& b) {
        // The full date-time is compared here, so two payments on one day are ordered by time
        // before id.
        if (a.fecha != b.fecha) {
            return a.fecha > b.fecha;
        }
        return a.id > b.id;
    });
    return pagos;
}

Dinero pagadoHasta(const QList<PagoPresupuesto>& pagos, qint64 pagoId)
{
    QList<PagoPresupuesto> ordered = pagos;
    std::stable_sort(ordered.begin(), ordered.end(), [](const PagoPresupuesto& a, const PagoPresupuesto& b) {
        // Only the calendar day is compared, so within one day the id alone decides the order,
        // whatever the time.
        if (a.fecha.date() != b.fecha.date()) {
            return a.fecha.date() < b.fecha.date();
        }
        return a.id < b.id;
    });
    Dinero sum;
    for (const PagoPresupuesto& p : ordered) {
        sum += p.monto;
        // The matching payment's own amount is added before stopping, so the result includes it.
        if (p.id == pagoId) {
            break;
        }
    }
    return sum;
}

QString numeroComprobante(qint64 numero)
{
    // Padding only widens the number: 1234567 keeps its seven digits.
    return QString::number(numero).rightJustified(6, QLatin1Char('0'));
}

QString nombreArchivoComprobante(qint64 numero, const QString& cliente)
{
    static const QRegularExpression other(u"[^a-z0-9]+"_s);
    QString parte = cliente.trimmed().toLower();
    // A client made only of symbols leaves an empty part, which gives
    // "comprobante_pago_000007_.pdf".
    parte.replace(other, u"_"_s);
    while (parte.startsWith(QLatin1Char('_'))) {
        parte.remove(0, 1);
    }
    while (parte.endsWith(QLatin1Char('_'))) {
        parte.chop(1);
    }
    return u"comprobante_pago_"_s + numeroComprobante(numero) + u"_"_s + parte + u".pdf"_s;
}

} // namespace Cobros
