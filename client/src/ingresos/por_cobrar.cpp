/*
 * Decides which quotes are receivables and builds their rows from Cobros' total, collected amount
 * and balance, then supplies the ordering, the totals, the texts and the checks of the collection
 * form. rechazo and concepto share Cobros::Tolerancia, so an amount accepted up to one tolerance
 * above the balance is labelled "Pago final".
 */
#include "ingresos/por_cobrar.h"

#include "format/date_format.h"
#include "format/money_format.h"
#include "presupuestos/cobros.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace PorCobrar {

bool sePuedeCobrar(const Presupuesto& presupuesto)
{
    const QString estado = presupuesto.estado.trimmed().toLower();
    if (estado == "rechazado"_L1 || estado == "rechazada"_L1) {
        return false;
    }
    // A quote with neither a positive total nor positive labour has nothing to collect.
    return presupuesto.total.esPositivo() || presupuesto.manoObra.esPositivo();
}

std::optional<Pendiente> fila(const Presupuesto& presupuesto, const QList<PagoPresupuesto>& pagos)
{
    Pendiente p{presupuesto, Cobros::totalTrabajo(presupuesto), Cobros::cobrado(pagos), {}};
    p.saldo = Cobros::saldo(p.total, p.cobrado);
    // Only an exact zero balance drops the row; a balance of any other value, whatever its sign,
    // keeps it.
    if (p.saldo.esCero()) {
        return std::nullopt;
    }
    return p;
}

void ordenar(QList<Pendiente>& filas)
{
    // stable_sort keeps the incoming order among quotes with equal balances.
    std::stable_sort(filas.begin(), filas.end(),
                     [](const Pendiente& a, const Pendiente& b) { return a.saldo > b.saldo; });
}

Dinero saldoTotal(const QList<Pendiente>& filas)
{
    Dinero suma;
    for (const Pendiente& p : filas) {
        suma += p.saldo;
    }
    return suma;
}

Dinero cobradoTotal(const QList<Pendiente>& filas)
{
    Dinero suma;
    for (const Pendiente& p : filas) {
        suma += p.cobrado;
    }
    return suma;
}

QString dinero(Dinero monto)
{
    return MoneyFormat::spacedSign(monto);
}

QString fecha(const QDate& dia)
{
    return DateFormat::dayMonthYear(dia);
}

QString cliente(const Presupuesto& presupuesto)
{
    const QString nombre = presupuesto.clienteNombre.trimmed();
    return nombre.isEmpty() ? u"Cliente sin nombre"_s : nombre;
}

QString numero(const Presupuesto& presupuesto)
{
    const QString n = presupuesto.numero.trimmed();
    return n.isEmpty() ? u"Presupuesto sin número"_s : n;
}

QString montoInicial(Dinero saldo)
{
    return MoneyFormat::editable(saldo);
}

QString rechazo(const std::optional<Dinero>& monto, Dinero saldo)
{
    // An amount that could not be read (nullopt) and one of zero or less get the same message.
    if (!monto || !monto->esPositivo()) {
        return u"Ingresá un monto válido."_s;
    }
    // An amount is rejected only when it is above the balance plus the tolerance.
    if (*monto > saldo + Cobros::Tolerancia) {
        return u"El pago supera el saldo pendiente ("_s + dinero(saldo) + u")."_s;
    }
    return {};
}

QString concepto(Dinero monto, Dinero saldo)
{
    // With saldo 1.500, an amount of 1.500 minus the tolerance already counts as the final
    // payment.
    return monto + Cobros::Tolerancia >= saldo ? u"Pago final"_s : u"Pago parcial"_s;
}

} // namespace PorCobrar
