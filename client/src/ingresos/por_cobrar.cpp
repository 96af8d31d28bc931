#include "ingresos/por_cobrar.h"

#include "format/date_format.h"
#include "presupuestos/cobros.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PorCobrar {

namespace {

// Less than a cent still owed is rounding, not a debt.
constexpr double kSaldoMinimo = 0.009;
// One cent of tolerance either way, compared in whole cents so 999,99 + 0,01 is exactly 1000.
constexpr qint64 kToleranciaCentavos = 1;

qint64 centavos(double monto)
{
    return std::isfinite(monto) ? std::llround(monto * 100.0) : 0;
}

} // namespace

bool sePuedeCobrar(const Presupuesto& presupuesto)
{
    const QString estado = presupuesto.estado.trimmed().toLower();
    if (estado == "rechazado"_L1 || estado == "rechazada"_L1) {
        return false;
    }
    return presupuesto.total > 0 || presupuesto.manoObra > 0;
}

std::optional<Pendiente> fila(const Presupuesto& presupuesto, const QList<PagoPresupuesto>& pagos)
{
    Pendiente p{presupuesto, Cobros::totalTrabajo(presupuesto), Cobros::cobrado(pagos), 0};
    p.saldo = p.total - p.cobrado;
    if (!(p.saldo > kSaldoMinimo)) {
        return std::nullopt;
    }
    return p;
}

void ordenar(QList<Pendiente>& filas)
{
    std::stable_sort(filas.begin(), filas.end(),
                     [](const Pendiente& a, const Pendiente& b) { return a.saldo > b.saldo; });
}

double saldoTotal(const QList<Pendiente>& filas)
{
    double suma = 0;
    for (const Pendiente& p : filas) {
        suma += p.saldo;
    }
    return suma;
}

double cobradoTotal(const QList<Pendiente>& filas)
{
    double suma = 0;
    for (const Pendiente& p : filas) {
        suma += p.cobrado;
    }
    return suma;
}

QString dinero(double monto)
{
    const qint64 centavos = std::isfinite(monto) ? std::llround(std::fabs(monto) * 100.0) : 0;
    const QString pesos = QString::number(centavos / 100);
    QString agrupado;
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        if (i > 0 && (pesos.size() - i) % 3 == 0) {
            agrupado.append(QLatin1Char('.'));
        }
        agrupado.append(pesos.at(i));
    }
    if (centavos % 100 != 0) {
        agrupado += u","_s + u"%1"_s.arg(centavos % 100, 2, 10, QLatin1Char('0'));
    }
    return (monto < 0 && centavos > 0 ? u"- $ "_s : u"$ "_s) + agrupado;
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

QString montoInicial(double saldo)
{
    const qint64 centavos = std::llround(saldo * 100.0);
    if (centavos % 100 == 0) {
        return QString::number(centavos / 100);
    }
    return u"%1,%2"_s.arg(centavos / 100).arg(std::abs(centavos % 100), 2, 10, QLatin1Char('0'));
}

double leerMonto(const QString& texto)
{
    QString s = texto.trimmed();
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double monto = s.toDouble(&ok);
    return ok && std::isfinite(monto) ? monto : 0.0;
}

QString rechazo(double monto, double saldo)
{
    if (!(monto > 0)) {
        return u"Ingresá un monto válido."_s;
    }
    if (centavos(monto) > centavos(saldo) + kToleranciaCentavos) {
        return u"El pago supera el saldo pendiente ("_s + dinero(saldo) + u")."_s;
    }
    return {};
}

QString concepto(double monto, double saldo)
{
    return centavos(monto) + kToleranciaCentavos >= centavos(saldo) ? u"Pago final"_s : u"Pago parcial"_s;
}

} // namespace PorCobrar
