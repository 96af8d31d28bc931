/*
 * Derives what the agenda screens show from a list of reminders: their order, counts, filtering by
 * status and text, date, time and badge texts, and the prefilled reminders made from a quote or a
 * client. Callers order the list with ordenar and pass the result to filtrar, which keeps the
 * order it receives. Every function is free and stateless, and today and now come from the caller.
 */
#include "agenda/agenda.h"

#include "models/cliente.h"
#include "models/presupuesto.h"

#include <algorithm>
#include <optional>

namespace Agenda {

QList<Reminder> ordenar(const QList<Reminder>& reminders)
{
    QList<Reminder> sorted = reminders;
    // The sort is stable, so reminders with equal fecha and hora keep their input order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Reminder& a, const Reminder& b) {
        if (a.fecha != b.fecha) {
            return a.fecha > b.fecha;
        }
        // hora is compared as text, so "14:00" sorts above "09:00" and an empty time sorts below
        // any other.
        return a.hora > b.hora;
    });
    return sorted;
}

Contadores contar(const QList<Reminder>& reminders, const QDate& today)
{
    Contadores c;
    c.total = int(reminders.size());
    for (const Reminder& r : reminders) {
        c.pendientes += r.estaPendiente();
        c.completados += r.estaHecho();
        // Each bool adds as 0 or 1. hoy compares only the date part of fecha.
        c.hoy += r.fecha.date() == today;
    }
    return c;
}

QList<Reminder> filtrar(const QList<Reminder>& ordered, const QString& estado, const QString& busqueda)
{
    const QString texto = busqueda.trimmed().toLower();
    const bool todos = estado == QStringLiteral("todos");
    QList<Reminder> kept;
    for (const Reminder& r : ordered) {
        // The reminder's status is lower-cased but estado is compared as given, so estado must
        // already be lower case to match.
        if (!todos && r.estado.toLower() != estado) {
            continue;
        }
        // A reminder stays if the text appears in any one of the three fields.
        if (!texto.isEmpty() && !r.titulo.toLower().contains(texto) && !r.clienteNombre.toLower().contains(texto)
            && !r.descripcion.toLower().contains(texto)) {
            continue;
        }
        kept.append(r);
    }
    return kept;
}

QString fechaTexto(const QDate& date, const QDate& today)
{
    // daysTo gives date minus today: tomorrow gives 1, yesterday gives -1, and any other distance
    // shows the full date.
    switch (today.daysTo(date)) {
    case 0:
        return QStringLiteral("Hoy");
    case 1:
        return QStringLiteral("Mañana");
    case -1:
        return QStringLiteral("Ayer");
    default:
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    }
}

QString horaTexto(const QString& hora)
{
    if (hora.isEmpty()) {
        return QStringLiteral("Sin hora");
    }
    const QStringList parts = hora.split(QLatin1Char(':'));
    // Only the first two parts are kept, so "14:30:00" gives "14:30". A time without ":" passes
    // unchanged.
    return parts.size() >= 2 ? parts.at(0) + QLatin1Char(':') + parts.at(1) : hora;
}

QString horaApi(const std::optional<QTime>& time)
{
    return time ? time->toString(QStringLiteral("HH:mm")) : QString();
}

Insignia insignia(const QString& estado)
{
    const QString e = estado.toLower();
    if (e == Reminder::Hecho) {
        return {QStringLiteral("Completado"), QStringLiteral("check_circle"), Insignia::Tono::Verde};
    }
    if (e == Reminder::Cancelado) {
        return {QStringLiteral("Cancelado"), QStringLiteral("cancel"), Insignia::Tono::Rojo};
    }
    // Any status other than done or cancelled, unknown ones included, shows as pending.
    return {QStringLiteral("Pendiente"), QStringLiteral("pending"), Insignia::Tono::Naranja};
}

QString cantidad(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" recordatorio") : QStringLiteral(" recordatorios"));
}

namespace {
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Surrounding blanks are ignored: " 42 " gives 42. Text that is not a whole number, empty text
    // included, gives no value, so "abc" gives none.
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

Reminder desdePresupuesto(const Presupuesto& p, const QDateTime& now)
{
    Reminder r;
    r.clienteId = wholeNumber(p.clienteId);
    r.clienteNombre = p.clienteNombre;
    // A blank job gets a fixed title; otherwise the trimmed job is used.
    r.titulo = p.trabajo.trimmed().isEmpty() ? QStringLiteral("Trabajo programado") : p.trabajo.trimmed();
    QStringList lines;
    if (!p.numero.trimmed().isEmpty()) {
        lines.append(QStringLiteral("Presupuesto: ") + p.numero.trimmed());
    }
    if (!p.observaciones.trimmed().isEmpty()) {
        lines.append(p.observaciones.trimmed());
    }
    // Description lines appear only for non-blank fields, so with neither field the description is
    // empty.
    r.descripcion = lines.join(QLatin1Char('\n'));
    r.fecha = now;
    return r;
}

Reminder desdeCliente(const Cliente& c, const QDateTime& now)
{
    Reminder r;
    r.clienteId = wholeNumber(c.id);
    r.clienteNombre = c.nombreCompleto();
    r.titulo = QStringLiteral("Visita a ")
               + (c.nombreCompleto().trimmed().isEmpty() ? QStringLiteral("cliente") : c.nombreCompleto());
    QStringList lines;
    if (!c.telefono.trimmed().isEmpty()) {
        // The blank test uses the trimmed phone, but the phone is added as stored.
        lines.append(QStringLiteral("Teléfono: ") + c.telefono);
    }
    if (!c.localidad.trimmed().isEmpty()) {
        lines.append(QStringLiteral("Localidad: ") + c.localidad);
    }
    r.descripcion = lines.join(QLatin1Char('\n'));
    r.fecha = now;
    return r;
}

} // namespace Agenda
