/*
 * Reads quotes from the backend, derives the amounts screens show, and builds the full and
 * status-only save bodies; it also maps status texts to the five kinds. fromApiMap reads dates
 * through readBackendDate, whose fast path and per-thread offset cache sit in front of
 * DateFormat::parseBackend. listFromApi passes one `now` to every quote, so each unreadable date
 * gets the same fallback instant.
 */
#include "models/presupuesto.h"

#include "api/json_readers.h"
#include "format/date_format.h"

#include <QHash>
#include <optional>

namespace EstadoPresupuesto {

QStringList labels()
{
    return {QStringLiteral("Pendiente"), QStringLiteral("Aceptado"), QStringLiteral("Rechazado"),
            QStringLiteral("En ejecución"), QStringLiteral("Finalizado")};
}

QString label(Kind kind)
{
    // Indexes labels() by the enum's value, so the two must stay in the same order.
    return labels().at(int(kind));
}

Kind kindOf(const QString& estado)
{
    const QString s = estado.toLower();
    if (s == QLatin1String("aceptado")) {
        return Kind::Aceptado;
    }
    if (s == QLatin1String("rechazado")) {
        return Kind::Rechazado;
    }
    if (s == QStringLiteral("en ejecución") || s == QLatin1String("en ejecucion")) {
        return Kind::EnEjecucion;
    }
    if (s == QLatin1String("finalizado")) {
        return Kind::Finalizado;
    }
    return Kind::Pendiente;
}

QString chipText(const QString& estado)
{
    // Only a blank status is replaced; any other text shows as stored, case and spaces included.
    return estado.trimmed().isEmpty() ? QStringLiteral("Pendiente") : estado;
}

} // namespace EstadoPresupuesto

namespace {

// Reads `count` decimal digits from `from`, or -1 at the first non-digit; the caller keeps the
// range inside `s`.
int digits(const QString& s, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// The backend writes every date as "yyyy-MM-dd HH:mm:ss". Reading thousands of them through the
// general parser and the system's time zone rules dominated loading a long list, so that exact form
// is read here directly, with the local UTC offset looked up once per day and hour. Anything else
// goes through the general parser.
std::optional<QDateTime> readBackendDate(const QString& text)
{
    // Length and separator positions are checked first, so every digits() call stays inside the
    // text; a "T" between date and time is accepted too.
    if (text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && (text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T')) && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':')) {
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
        if (date.isValid() && time.isValid()) {
            // One cache per thread, so parallel loaders share nothing; it gains an entry per
            // distinct hour and is never emptied.
            static thread_local QHash<qint64, int> offsets;
            // Julian day times 24 plus the hour is unique per calendar hour: day 2,460,000 at 13h
            // gives 59,040,013.
            const qint64 hourKey = date.toJulianDay() * 24 + time.hour();
            auto it = offsets.constFind(hourKey);
            if (it == offsets.constEnd()) {
                // The offset at the start of the hour stands for every minute of that hour.
                it = offsets.insert(hourKey, QDateTime(date, QTime(time.hour(), 0)).offsetFromUtc());
            }
            // A fixed UTC offset, not the local zone, is attached to the result.
            return QDateTime(date, time, Qt::OffsetFromUTC, *it);
        }
    }
    // Any other form, or a fixed-form text with an invalid date or time, goes to the general
    // parser.
    return DateFormat::parseBackend(text);
}

QDateTime readFecha(const QJsonObject& json, const QDateTime& now)
{
    // created_at is used only when fecha is missing or null; a present fecha that does not parse
    // gives `now`.
    QJsonValue value = json.value(QLatin1String("fecha"));
    if (value.isUndefined() || value.isNull()) {
        value = json.value(QLatin1String("created_at"));
    }
    if (const auto parsed = readBackendDate(JsonRead::text(value))) {
        return *parsed;
    }
    return now;
}

} // namespace

Presupuesto Presupuesto::fromApiMap(const QJsonObject& json, const QDateTime& now)
{
    using namespace JsonRead;
    Presupuesto p;
    // Identifiers go through JsonRead::text, the free texts below through strictText.
    p.id = text(json.value(QLatin1String("id")));
    p.numero = text(json.value(QLatin1String("numero")));
    p.clienteId = text(json.value(QLatin1String("cliente_id")));
    p.clienteNombre = strictText(json.value(QLatin1String("cliente_nombre")));
    p.trabajo = strictText(json.value(QLatin1String("trabajo")));
    p.materiales = strictText(json.value(QLatin1String("materiales")));
    p.observaciones = strictText(json.value(QLatin1String("observaciones")));
    p.manoObra = Dinero::leerJson(json.value(QLatin1String("mano_obra")));
    p.total = Dinero::leerJson(json.value(QLatin1String("total")));
    p.costoMateriales = Dinero::leerJson(json.value(QLatin1String("costo_materiales")));
    p.costoAyudante = Dinero::leerJson(json.value(QLatin1String("costo_ayudante")));
    p.costoCombustible = Dinero::leerJson(json.value(QLatin1String("costo_combustible")));
    p.costoPeajes = Dinero::leerJson(json.value(QLatin1String("costo_peajes")));
    p.costoComidas = Dinero::leerJson(json.value(QLatin1String("costo_comidas")));
    p.costoOtros = Dinero::leerJson(json.value(QLatin1String("costo_otros")));
    p.estado = strictText(json.value(QLatin1String("estado")), QStringLiteral("Pendiente"));
    p.fecha = readFecha(json, now);
    return p;
}

QList<Presupuesto> Presupuesto::listFromApi(const QJsonValue& presupuestos, const QDateTime& now)
{
    // Any non-array, null included, throws; an empty array gives an empty list.
    if (!presupuestos.isArray()) {
        throw JsonRead::TypeError("presupuestos is not a list");
    }
    const QJsonArray array = presupuestos.toArray();
    QList<Presupuesto> list;
    list.reserve(array.size());
    for (const QJsonValue& item : array) {
        if (!item.isObject()) {
            throw JsonRead::TypeError("a quote is not an object");
        }
        list.append(fromApiMap(item.toObject(), now));
    }
    return list;
}

QString Presupuesto::numeroVisible() const
{
    // Blank means empty after trimming; a non-blank numero is returned untrimmed.
    return numero.trimmed().isEmpty() ? id : numero;
}

Dinero Presupuesto::importePrincipal() const
{
    // A total of 0 or below falls back to manoObra: total 0 with manoObra 15.000 gives 15.000.
    return total.esPositivo() ? total : manoObra;
}

Dinero Presupuesto::totalCostos() const
{
    return costoMateriales + costoAyudante + costoCombustible + costoPeajes + costoComidas + costoOtros;
}

bool Presupuesto::isPendiente() const
{
    return estado.toLower() == QLatin1String("pendiente");
}

bool Presupuesto::isAceptado() const
{
    return estado.toLower() == QLatin1String("aceptado");
}

// Only the three free texts are trimmed; ids, number, client name and status go as stored.
QJsonObject Presupuesto::toSaveJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("cliente_id"), clienteId},
        {QStringLiteral("cliente_nombre"), clienteNombre},
        {QStringLiteral("numero"), numero},
        {QStringLiteral("trabajo"), trabajo.trimmed()},
        {QStringLiteral("materiales"), materiales.trimmed()},
        {QStringLiteral("observaciones"), observaciones.trimmed()},
        {QStringLiteral("mano_obra"), manoObra.aJson()},
        {QStringLiteral("total"), total.aJson()},
        {QStringLiteral("costo_materiales"), costoMateriales.aJson()},
        {QStringLiteral("costo_ayudante"), costoAyudante.aJson()},
        {QStringLiteral("costo_combustible"), costoCombustible.aJson()},
        {QStringLiteral("costo_peajes"), costoPeajes.aJson()},
        {QStringLiteral("costo_comidas"), costoComidas.aJson()},
        {QStringLiteral("costo_otros"), costoOtros.aJson()},
        {QStringLiteral("estado"), estado},
    };
}

// Unlike toSaveJson, the texts are sent untrimmed, exactly as loaded.
QJsonObject Presupuesto::toEstadoJson(const QString& nuevoEstado) const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("cliente_id"), clienteId},
        {QStringLiteral("cliente_nombre"), clienteNombre},
        {QStringLiteral("numero"), numero},
        {QStringLiteral("trabajo"), trabajo},
        {QStringLiteral("materiales"), materiales},
        {QStringLiteral("observaciones"), observaciones},
        {QStringLiteral("mano_obra"), manoObra.aJson()},
        {QStringLiteral("total"), total.aJson()},
        {QStringLiteral("estado"), nuevoEstado},
    };
}
