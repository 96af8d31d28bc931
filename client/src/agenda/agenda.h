#pragma once

#include "models/recordatorio.h"

struct Cliente;
struct Presupuesto;

#include <QDate>
#include <QList>
#include <QString>

// What the agenda screens compute from the reminders: order, counters, filter and texts.
namespace Agenda {

// Newest date first (date and time of `fecha`); within the same moment the time text compared
// as text, larger first, so 14:00 precedes 09:00 and no time comes last.
QList<Reminder> ordenar(const QList<Reminder>& reminders);

struct Contadores
{
    int total = 0;
    int pendientes = 0;
    int completados = 0;
    int hoy = 0; // dated today, whatever the status
};
Contadores contar(const QList<Reminder>& reminders, const QDate& today);

// `estado` is "todos" or one of the statuses; `busqueda` is matched against the title, the
// client's name and the description, trimmed and in any case. The order is kept.
QList<Reminder> filtrar(const QList<Reminder>& ordered, const QString& estado, const QString& busqueda);

// "Hoy", "Mañana", "Ayer" or "05/03/2025".
QString fechaTexto(const QDate& date, const QDate& today);
// "Sin hora", the first two parts of a time with ":" ("14:30:00" shows 14:30), anything else as is.
QString horaTexto(const QString& hora);
// The form's time as the backend stores it: "08:05", or "" without a time.
QString horaApi(const std::optional<QTime>& time);

// The status badge: its text, icon name, and whether green (done), red (cancelled) or orange.
struct Insignia
{
    QString texto;
    QString icono;
    enum class Tono { Verde, Rojo, Naranja } tono;
};
Insignia insignia(const QString& estado);

// "recordatorio" for 1, "recordatorios" otherwise, after the number.
QString cantidad(int count);

// The new reminders the quote detail ("Programar") and the client list ("Agendar visita") open the
// form with, dated `now`, without a time, pending.
Reminder desdePresupuesto(const Presupuesto& presupuesto, const QDateTime& now);
Reminder desdeCliente(const Cliente& cliente, const QDateTime& now);

} // namespace Agenda
