/*
 * Computes a month's real income figures on the client from raw quote objects and their payments,
 * then writes them over a copy of the backend's month summary. CobrosReales::sumar is fed one
 * quote at a time and builds collected amounts keyed by "YYYY-MM" plus the total still owed.
 * sumarCostos adds the six private cost fields of the quotes dated in one month. corregir combines
 * both, for the requested month and the one before it, into income, costs, profit, margin and the
 * profit comparison. completar only fills keys that are still absent, so it can run after corregir
 * or instead of it.
 */
#include "ingresos/ingresos_aritmetica.h"

#include "api/json_readers.h"
#include "format/date_format.h"

#include <QMetaType>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace IngresosAritmetica {

namespace {

// `fecha`, or `created_at` only when `fecha` is missing or null (an empty `fecha` stays empty).
QString fechaTexto(const QJsonObject& presupuesto)
{
    QJsonValue fecha = presupuesto.value("fecha"_L1);
    if (fecha.isUndefined() || fecha.isNull()) {
        fecha = presupuesto.value("created_at"_L1);
    }
    // Trimmed, so surrounding spaces cannot defeat the prefix check in esDelMes.
    return JsonRead::text(fecha).trimmed();
}

bool esDelMes(const QString& fecha, int year, int month)
{
    // The text's own year and month decide, as written, without any time-zone conversion.
    if (fecha.startsWith(periodoKey(year, month))) {
        return true;
    }
    // Any other layout goes through the backend date parser; a text that does not parse belongs to
    // no month.
    const auto parsed = DateFormat::parseBackend(fecha);
    return parsed && parsed->date().year() == year && parsed->date().month() == month;
}

} // namespace

double leerNumero(const QVariant& value)
{
    // Numeric variants convert directly. Every other type goes through its text, so a bool or an
    // invalid variant reads as 0.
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
    // Texts such as "inf" or "nan" parse but are not finite, so they also read as 0.
    return ok && std::isfinite(d) ? d : 0.0;
}

Dinero leerDinero(const QVariant& value)
{
    // An amount the client stored as Dinero comes back unchanged.
    if (value.typeId() == qMetaTypeId<Dinero>()) {
        return value.value<Dinero>();
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numbers are wrapped in a QJsonValue so they are read into cents the same way as any JSON
        // amount.
        return Dinero::leerJson(QJsonValue(value.toDouble()));
    default:
        break;
    }
    // Texts go through desdeDecimal; a text it cannot read gives a zero amount.
    return Dinero::desdeDecimal(value.toString()).value_or(Dinero());
}

QString periodoKey(int year, int month)
{
    // Year padded to four digits and month to two: (2025, 3) gives "2025-03" and (987, 11) gives
    // "0987-11", matching the prefix check in esDelMes.
    return u"%1-%2"_s.arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QVariantMap CostosMes::toMap() const
{
    // `total` is written from total(), the sum of the six fields, so the map's parts always add up
    // to it.
    return {{u"materiales"_s, QVariant::fromValue(materiales)},
            {u"ayudante"_s, QVariant::fromValue(ayudante)},
            {u"combustible"_s, QVariant::fromValue(combustible)},
            {u"peajes"_s, QVariant::fromValue(peajes)},
            {u"comidas"_s, QVariant::fromValue(comidas)},
            {u"otros"_s, QVariant::fromValue(otros)},
            {u"total"_s, QVariant::fromValue(total())},
            {u"presupuestos_computados"_s, presupuestosComputados}};
}

void CobrosReales::sumar(const QJsonObject& presupuesto, const QList<PagoPresupuesto>& pagos)
{
    // The job's amount, as the payments' balance takes it: `total`, else the older labour field.
    Dinero total = Dinero::leerJson(presupuesto.value("total"_L1));
    // A zero or negative `total` falls back to `mano_obra`.
    if (!total.esPositivo()) {
        total = Dinero::leerJson(presupuesto.value("mano_obra"_L1));
    }
    // With payments the quote's `estado` is not checked at all: what was paid counts even on a
    // quote that is not accepted.
    if (!pagos.isEmpty()) {
        Dinero pagado;
        for (const auto& pago : pagos) {
            // Each payment counts in the year and month of its own date, not the quote's.
            porPeriodo[periodoKey(pago.fecha.date().year(), pago.fecha.date().month())] += pago.monto;
            pagado += pago.monto;
        }
        // An over-payment owes nothing; it never lowers what other quotes owe.
        pendiente += (total - pagado).noNegativo();
        return;
    }
    // Without payments only "aceptado" or "finalizado" count, in any case and spacing, and nothing
    // is added to `pendiente`.
    const QString estado = JsonRead::text(presupuesto.value("estado"_L1)).trimmed().toLower();
    if (estado != "aceptado"_L1 && estado != "finalizado"_L1) {
        return;
    }
    // The whole amount goes to the month of `fecha`, or `created_at`; an unparsable date counts
    // the quote in no month.
    if (const auto fecha = DateFormat::parseBackend(fechaTexto(presupuesto))) {
        porPeriodo[periodoKey(fecha->date().year(), fecha->date().month())] += total;
    }
}

// Takes month before year, the opposite order to periodoKey and corregir.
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
        const Dinero materiales = Dinero::leerJson(p.value("costo_materiales"_L1));
        const Dinero ayudante = Dinero::leerJson(p.value("costo_ayudante"_L1));
        const Dinero combustible = Dinero::leerJson(p.value("costo_combustible"_L1));
        const Dinero peajes = Dinero::leerJson(p.value("costo_peajes"_L1));
        const Dinero comidas = Dinero::leerJson(p.value("costo_comidas"_L1));
        const Dinero otros = Dinero::leerJson(p.value("costo_otros"_L1));
        c.materiales += materiales;
        c.ayudante += ayudante;
        c.combustible += combustible;
        c.peajes += peajes;
        c.comidas += comidas;
        c.otros += otros;
        // Negative costs still enter the sums, but a quote is counted only when its six costs add
        // up to more than zero.
        if ((materiales + ayudante + combustible + peajes + comidas + otros).esPositivo()) {
            ++c.presupuestosComputados;
        }
    }
    return c;
}

void corregir(QVariantMap& resumen, int year, int month, const CobrosReales& cobros, const QJsonArray& presupuestos)
{
    // January looks back to December of the year before: (2025, 1) compares with (2024, 12).
    const int yearAnterior = month == 1 ? year - 1 : year;
    const int mesAnterior = month == 1 ? 12 : month - 1;

    const Dinero ingresos = cobros.totalMes(year, month);
    // `ingresos` and `cobrado` both become the money collected in the month.
    resumen[u"ingresos"_s] = QVariant::fromValue(ingresos);
    resumen[u"cobrado"_s] = QVariant::fromValue(ingresos);
    resumen[u"pendiente_cobro"_s] = QVariant::fromValue(cobros.pendiente);
    const QVariant backend = resumen.value(u"comparacion_mes_anterior"_s);
    // A backend comparison map keeps its other keys and only `ingresos_mes_anterior` is replaced;
    // anything but a map is started fresh.
    QVariantMap comparacion = backend.typeId() == QMetaType::QVariantMap ? backend.toMap() : QVariantMap();
    const Dinero ingresosAnteriores = cobros.totalMes(yearAnterior, mesAnterior);
    comparacion[u"ingresos_mes_anterior"_s] = QVariant::fromValue(ingresosAnteriores);
    resumen[u"comparacion_mes_anterior"_s] = comparacion;

    const CostosMes costos = sumarCostos(presupuestos, month, year);
    const CostosMes costosAnteriores = sumarCostos(presupuestos, mesAnterior, yearAnterior);

    // The previous month's profit is built by the same rules as this month's.
    const Dinero anterior = ingresosAnteriores - costosAnteriores.total();
    const Dinero ganancia = ingresos - costos.total();
    const Dinero diferencia = ganancia - anterior;

    // Compared in whole cents, as the backend does: equal profits are "igual", never a rounding
    // residue blown up into a percentage, and a month without profit to compare with says so.
    double porcentaje = 0;
    QString tendencia;
    if (!anterior.esCero()) {
        // Against the magnitude, so a loss turning into a profit reads as a rise.
        porcentaje = Dinero::porcentaje(diferencia, anterior.absoluto());
        tendencia = diferencia.esPositivo() ? u"subio"_s : diferencia.esNegativo() ? u"bajo"_s : u"igual"_s;
    } else {
        // With no previous profit, porcentaje stays 0: "igual" when this month's profit is zero as
        // well, else "sin_referencia".
        tendencia = ganancia.esCero() ? u"igual"_s : u"sin_referencia"_s;
    }

    resumen[u"costos"_s] = costos.toMap();
    resumen[u"ganancia"_s] = QVariant::fromValue(ganancia);
    // Without positive income the margin is 0.
    resumen[u"margen"_s] = ingresos.esPositivo() ? Dinero::porcentaje(ganancia, ingresos) : 0.0;
    resumen[u"comparacion_ganancia_mes_anterior"_s]
        = QVariantMap{{u"ganancia_mes_anterior"_s, QVariant::fromValue(anterior)},
                      {u"diferencia"_s, QVariant::fromValue(diferencia)},
                      {u"porcentaje"_s, porcentaje},
                      {u"tendencia"_s, tendencia}};
}

void completar(QVariantMap& resumen)
{
    // A backend `costos` is left as it is, even when its parts differ from its `total`.
    if (!resumen.contains(u"costos"_s)) {
        resumen[u"costos"_s] = CostosMes().toMap();
    }
    const Dinero ingresos = leerDinero(resumen.value(u"ingresos"_s));
    // A `costos` value that is not a map gives an empty map here, so its total reads as 0.
    const Dinero costos = leerDinero(resumen.value(u"costos"_s).toMap().value(u"total"_s));
    // Keys the backend or corregir already set are never recomputed.
    if (!resumen.contains(u"ganancia"_s)) {
        resumen[u"ganancia"_s] = QVariant::fromValue(ingresos - costos);
    }
    if (!resumen.contains(u"margen"_s)) {
        resumen[u"margen"_s] = ingresos.esPositivo() ? Dinero::porcentaje(ingresos - costos, ingresos) : 0.0;
    }
}

} // namespace IngresosAritmetica
