#include "ingresos/ingresos_aritmetica.h"

#include "api/json_readers.h"
#include "format/date_format.h"

#include <QMetaType>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace IngresosAritmetica {

namespace {

// Money amounts below half a cent are rounding noise, not a change.
constexpr double kBanda = 0.005;

// `fecha`, or `created_at` only when `fecha` is missing or null (an empty `fecha` stays empty).
QString fechaTexto(const QJsonObject& presupuesto)
{
    QJsonValue fecha = presupuesto.value("fecha"_L1);
    if (fecha.isUndefined() || fecha.isNull()) {
        fecha = presupuesto.value("created_at"_L1);
    }
    return JsonRead::text(fecha).trimmed();
}

bool esDelMes(const QString& fecha, int year, int month)
{
    // The text's own year and month decide, as written, without any time-zone conversion.
    if (fecha.startsWith(periodoKey(year, month))) {
        return true;
    }
    const auto parsed = DateFormat::parseBackend(fecha);
    return parsed && parsed->date().year() == year && parsed->date().month() == month;
}

} // namespace

double leerNumero(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QString periodoKey(int year, int month)
{
    return u"%1-%2"_s.arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QVariantMap CostosMes::toMap() const
{
    return {{u"materiales"_s, materiales},   {u"ayudante"_s, ayudante},
            {u"combustible"_s, combustible}, {u"peajes"_s, peajes},
            {u"comidas"_s, comidas},         {u"otros"_s, otros},
            {u"total"_s, total()},           {u"presupuestos_computados"_s, presupuestosComputados}};
}

void CobrosReales::sumar(const QJsonObject& presupuesto, const QList<PagoPresupuesto>& pagos)
{
    // The job's amount, as the payments' balance takes it: `total`, else the older labour field.
    double total = JsonRead::decimal(presupuesto.value("total"_L1));
    if (!(total > 0)) {
        total = JsonRead::decimal(presupuesto.value("mano_obra"_L1));
    }
    if (!pagos.isEmpty()) {
        double pagado = 0;
        for (const auto& pago : pagos) {
            porPeriodo[periodoKey(pago.fecha.date().year(), pago.fecha.date().month())] += pago.monto;
            pagado += pago.monto;
        }
        // An over-payment owes nothing; it never lowers what other quotes owe.
        if (total - pagado > 0) {
            pendiente += total - pagado;
        }
        return;
    }
    const QString estado = JsonRead::text(presupuesto.value("estado"_L1)).trimmed().toLower();
    if (estado != "aceptado"_L1 && estado != "finalizado"_L1) {
        return;
    }
    if (const auto fecha = DateFormat::parseBackend(fechaTexto(presupuesto))) {
        porPeriodo[periodoKey(fecha->date().year(), fecha->date().month())] += total;
    }
}

CostosMes sumarCostos(const QJsonArray& presupuestos, int month, int year)
{
    CostosMes c;
    for (const QJsonValue& element : presupuestos) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject p = element.toObject();
        if (!esDelMes(fechaTexto(p), year, month)) {
            continue;
        }
        const double materiales = JsonRead::decimal(p.value("costo_materiales"_L1));
        const double ayudante = JsonRead::decimal(p.value("costo_ayudante"_L1));
        const double combustible = JsonRead::decimal(p.value("costo_combustible"_L1));
        const double peajes = JsonRead::decimal(p.value("costo_peajes"_L1));
        const double comidas = JsonRead::decimal(p.value("costo_comidas"_L1));
        const double otros = JsonRead::decimal(p.value("costo_otros"_L1));
        c.materiales += materiales;
        c.ayudante += ayudante;
        c.combustible += combustible;
        c.peajes += peajes;
        c.comidas += comidas;
        c.otros += otros;
        if (materiales + ayudante + combustible + peajes + comidas + otros > 0) {
            ++c.presupuestosComputados;
        }
    }
    return c;
}

void corregir(QVariantMap& resumen, int year, int month, const CobrosReales& cobros, const QJsonArray& presupuestos)
{
    const int yearAnterior = month == 1 ? year - 1 : year;
    const int mesAnterior = month == 1 ? 12 : month - 1;

    const double ingresos = cobros.totalMes(year, month);
    resumen[u"ingresos"_s] = ingresos;
    resumen[u"cobrado"_s] = ingresos;
    resumen[u"pendiente_cobro"_s] = cobros.pendiente;
    const QVariant backend = resumen.value(u"comparacion_mes_anterior"_s);
    QVariantMap comparacion = backend.typeId() == QMetaType::QVariantMap ? backend.toMap() : QVariantMap();
    comparacion[u"ingresos_mes_anterior"_s] = cobros.totalMes(yearAnterior, mesAnterior);
    resumen[u"comparacion_mes_anterior"_s] = comparacion;

    const CostosMes costos = sumarCostos(presupuestos, month, year);
    const CostosMes costosAnteriores = sumarCostos(presupuestos, mesAnterior, yearAnterior);

    const double g0 = leerNumero(resumen.value(u"ingresos"_s));
    const double i0 = leerNumero(comparacion.value(u"ingresos_mes_anterior"_s));
    const double anterior = i0 - costosAnteriores.total();
    const double ganancia = g0 - costos.total();
    const double diferencia = ganancia - anterior;

    double porcentaje = 0;
    QString tendencia;
    if (anterior != 0) {
        // Against the magnitude, so a loss turning into a profit reads as a rise.
        porcentaje = diferencia / std::abs(anterior) * 100;
        tendencia = diferencia > kBanda ? u"subio"_s : diferencia < -kBanda ? u"bajo"_s : u"igual"_s;
    } else {
        tendencia = ganancia != 0 ? u"sin_referencia"_s : u"igual"_s;
    }

    resumen[u"costos"_s] = costos.toMap();
    resumen[u"ganancia"_s] = ganancia;
    resumen[u"margen"_s] = g0 > 0 ? ganancia / g0 * 100 : 0.0;
    resumen[u"comparacion_ganancia_mes_anterior"_s] = QVariantMap{{u"ganancia_mes_anterior"_s, anterior},
                                                                  {u"diferencia"_s, diferencia},
                                                                  {u"porcentaje"_s, porcentaje},
                                                                  {u"tendencia"_s, tendencia}};
}

void completar(QVariantMap& resumen)
{
    if (!resumen.contains(u"costos"_s)) {
        resumen[u"costos"_s] = CostosMes().toMap();
    }
    const double ingresos = leerNumero(resumen.value(u"ingresos"_s));
    const double costos = leerNumero(resumen.value(u"costos"_s).toMap().value(u"total"_s));
    if (!resumen.contains(u"ganancia"_s)) {
        resumen[u"ganancia"_s] = ingresos - costos;
    }
    if (!resumen.contains(u"margen"_s)) {
        resumen[u"margen"_s] = ingresos > 0 ? (ingresos - costos) / ingresos * 100 : 0.0;
    }
}

} // namespace IngresosAritmetica
