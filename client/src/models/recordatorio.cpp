/*
 * Converts between the backend's JSON for one reminder and the Reminder value. fromJson reads
 * every key as text through JsonRead and falls back to a default for anything missing or
 * unreadable, and toJson writes the stored keys back as text. The remaining methods derive display
 * values from the fields. Dates go through readDate, which passes trimmed text to
 * DateFormat::parseBackend and yields nothing for a missing or null key.
 */
#include "models/recordatorio.h"

#include "api/json_readers.h"
#include "format/date_format.h"

namespace {

std::optional<QDateTime> readDate(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return DateFormat::parseBackend(JsonRead::text(value).trimmed());
}

} // namespace

Reminder Reminder::fromJson(const QJsonObject& json, const QDateTime& now)
{
    Reminder r;
    bool ok = false;
    const qint64 id = JsonRead::text(json.value(QLatin1String("id"))).trimmed().toLongLong(&ok);
    // An id that does not read as a whole number becomes 0, the value for a record not stored yet.
    r.id = ok ? id : 0;
    const QJsonValue cliente = json.value(QLatin1String("cliente_id"));
    if (!cliente.isUndefined() && !cliente.isNull()) {
        // A cliente_id that is present but unreadable leaves clienteId empty, as a missing one
        // does.
        const qint64 clienteId = JsonRead::text(cliente).trimmed().toLongLong(&ok);
        if (ok) {
            r.clienteId = clienteId;
        }
    }
    r.clienteNombre = JsonRead::text(json.value(QLatin1String("cliente_nombre")));
    r.titulo = JsonRead::text(json.value(QLatin1String("titulo")));
    r.descripcion = JsonRead::text(json.value(QLatin1String("descripcion")));
    r.fecha = readDate(json.value(QLatin1String("fecha"))).value_or(now);
    // A day without a time is that day in local time, not UTC midnight moved to another day.
    if (r.fecha.timeSpec() != Qt::LocalTime) {
        // The date-and-time constructor gives local time with the same calendar day and clock
        // reading.
        r.fecha = QDateTime(r.fecha.date(), r.fecha.time());
    }
    r.hora = JsonRead::text(json.value(QLatin1String("hora")));
    r.estado = JsonRead::text(json.value(QLatin1String("estado")), Pendiente);
    r.createdAt = readDate(json.value(QLatin1String("created_at")));
    r.updatedAt = readDate(json.value(QLatin1String("updated_at")));
    return r;
}

QJsonObject Reminder::toJson() const
{
    // An id of 0 and an empty clienteId are sent as empty strings rather than left out.
    return QJsonObject{
        {QStringLiteral("id"), id == 0 ? QString() : QString::number(id)},
        {QStringLiteral("cliente_id"), clienteId ? QString::number(*clienteId) : QString()},
        {QStringLiteral("cliente_nombre"), clienteNombre},
        {QStringLiteral("titulo"), titulo},
        {QStringLiteral("descripcion"), descripcion},
        {QStringLiteral("fecha"), fechaIso()},
        {QStringLiteral("hora"), hora},
        {QStringLiteral("estado"), estado},
    };
}

Reminder Reminder::copyWith(const QString& nuevoEstado) const
{
    Reminder r = *this;
    r.estado = nuevoEstado;
    return r;
}

QString Reminder::fechaIso() const
{
    const QDate d = fecha.date();
    // Zero-padded, so 5 March 2025 gives "2025-03-05"; the time of fecha is dropped.
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QTime> Reminder::horaComoTiempo() const
{
    const QStringList parts = hora.split(QLatin1Char(':'));
    if (parts.size() < 2) {
        return std::nullopt;
    }
    const int h = parts.at(0).trimmed().toInt();
    const int m = parts.at(1).trimmed().toInt();
    const QTime t(h, m);
    // Parts that are not numbers read as 0. An hour or minute out of range, as in "25:70", gives
    // 00:00 rather than nothing.
    return t.isValid() ? std::optional(t) : std::optional(QTime(0, 0));
}
