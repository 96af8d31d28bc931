#include "presupuestos/cobros.h"

#include "format/money_format.h"
#include "presupuestos/materiales.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Cobros {

namespace {

// One cent of tolerance: what was typed may round a little above the balance.
constexpr double kTolerancia = 0.01;

} // namespace

double totalTrabajo(const Presupuesto& presupuesto)
{
    return presupuesto.importePrincipal();
}

double cobrado(const QList<PagoPresupuesto>& pagos)
{
    double sum = 0.0;
    for (const PagoPresupuesto& p : pagos) {
        sum += p.monto;
    }
    return sum;
}

double saldo(double totalTrabajo, double cobrado)
{
    const double rest = totalTrabajo - cobrado;
    return rest > 0 ? rest : 0.0;
}

std::optional<double> leerMonto(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char('$') && c != QLatin1Char('.') && !c.isSpace()) {
            s.append(c);
        }
    }
    return Materiales::leerNumero(s);
}

QString rechazoMonto(const std::optional<double>& monto, double saldo)
{
    if (!monto || *monto <= 0) {
        return u"Ingresá un monto válido."_s;
    }
    if (*monto > saldo + kTolerancia) {
        return u"El pago supera el saldo pendiente ("_s + MoneyFormat::compact(saldo) + u")."_s;
    }
    return {};
}

QStringList mediosPago()
{
    return {u"Efectivo"_s, u"Transferencia"_s, u"Débito"_s, u"Crédito"_s, u"Mercado Pago"_s, u"Otro"_s};
}

QString montoInicial(double saldo)
{
    if (saldo <= 0) {
        return {};
    }
    return QString::number(static_cast<qint64>(std::round(saldo)));
}

QString conceptoInicial(bool hayPagos, double saldo)
{
    if (!hayPagos) {
        return u"Anticipo"_s;
    }
    return saldo > 0 ? u"Pago parcial"_s : u"Pago final"_s;
}

QList<PagoPresupuesto> ordenarRecientes(QList<PagoPresupuesto> pagos)
{
    std::stable_sort(pagos.begin(), pagos.end(), [](const PagoPresupuesto& a, const PagoPresupuesto& b) {
        if (a.fecha != b.fecha) {
            return a.fecha > b.fecha;
        }
        return a.id > b.id;
    });
    return pagos;
}

double pagadoHasta(const QList<PagoPresupuesto>& pagos, qint64 pagoId)
{
    QList<PagoPresupuesto> ordered = pagos;
    std::stable_sort(ordered.begin(), ordered.end(), [](const PagoPresupuesto& a, const PagoPresupuesto& b) {
        if (a.fecha.date() != b.fecha.date()) {
            return a.fecha.date() < b.fecha.date();
        }
        return a.id < b.id;
    });
    double sum = 0.0;
    for (const PagoPresupuesto& p : ordered) {
        sum += p.monto;
        if (p.id == pagoId) {
            break;
        }
    }
    return sum;
}

QString numeroComprobante(qint64 numero)
{
    return QString::number(numero).rightJustified(6, QLatin1Char('0'));
}

QString nombreArchivoComprobante(qint64 numero, const QString& cliente)
{
    static const QRegularExpression other(u"[^a-z0-9]+"_s);
    QString parte = cliente.trimmed().toLower();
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
