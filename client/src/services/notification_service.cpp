/*
 * Schedules desktop notifications for agenda reminders. synchronizeAgenda turns the reminders into
 * a time-sorted list of entries with plan, and arm starts one single-shot timer for the earliest
 * entry. When the timer fires, tick shows and removes every entry that is due, then arms the timer
 * again for the rest. The notifier and clock are process-wide defaults that setPlatform can swap,
 * and both planning and firing read the time from that same clock.
 */
#include "services/notification_service.h"

#include "platform/clock.h"
#include "platform/desktop_notifier.h"

#include <QTimer>
#include <algorithm>

namespace {

// Function-local statics are built on first use and live for the whole process. The service keeps
// plain pointers to them, so setPlatform with null can return to them at any time.
DesktopNotifier* systemNotifier()
{
    static DbusDesktopNotifier notifier;
    return &notifier;
}

Clock* systemClock()
{
    static SystemClock clock;
    return &clock;
}

// Builds a first line of "Hoy" or "Hoy a las HH:mm", adds the trimmed client name after " · " when
// there is one, then puts the trimmed description on its own line. For example, a reminder whose
// time parses to 09:30, with a client name and no description, gives the single line "Hoy a las
// 09:30 · " followed by the name.
QString bodyOf(const Reminder& r)
{
    QStringList parts;
    const QString hora = r.hora.trimmed();
    parts.append(hora.isEmpty() ? QStringLiteral("Hoy") : QStringLiteral("Hoy a las ") + r.horaComoTiempo()
                                                                                                 .value_or(QTime(0, 0))
                                                                                                 .toString(QStringLiteral("HH:mm")));
    if (!r.clienteNombre.trimmed().isEmpty()) {
        parts.append(r.clienteNombre.trimmed());
    }
    QString text = parts.join(QStringLiteral(" · "));
    if (!r.descripcion.trimmed().isEmpty()) {
        text += QLatin1Char('\n') + r.descripcion.trimmed();
    }
    return text;
}

} // namespace

// The constructor is private, so this function-local static is the only instance; C++ builds it
// once, on the first call.
NotificationService& NotificationService::instance()
{
    static NotificationService service;
    return service;
}

// The timer is parented to the service, so Qt deletes it with the service. It is single-shot
// because arm works out each wait anew.
NotificationService::NotificationService()
    : m_notifier(systemNotifier())
    , m_clock(systemClock())
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_timer, &QTimer::timeout, this, &NotificationService::tick);
}

// Only later calls to tick and arm use the new seams. A timer that is already running keeps its
// current wait.
void NotificationService::setPlatform(DesktopNotifier* notifier, Clock* clock)
{
    m_notifier = notifier ? notifier : systemNotifier();
    m_clock = clock ? clock : systemClock();
}

// Sets the flag and returns a future that is already finished, so callers can chain on it as they
// would on real setup work.
QFuture<void> NotificationService::initialize()
{
    m_initialized = true;
    return QtFuture::makeReadyFuture();
}

// A blank hora and an hora that does not parse both fall back to 08:00. The time is taken from
// fecha's date only, so any time part inside fecha is dropped.
QDateTime NotificationService::momentOf(const Reminder& reminder)
{
    const QTime at = reminder.hora.trimmed().isEmpty() ? QTime(8, 0) : reminder.horaComoTiempo().value_or(QTime(8, 0));
    return QDateTime(reminder.fecha.date(), at);
}

// Keeps only pending reminders strictly after now, so a reminder due exactly at now gets no entry.
// stable_sort keeps reminders with the same time in their input order.
QList<NotificationService::Entry> NotificationService::plan(const QList<Reminder>& reminders, const QDateTime& now)
{
    QList<Entry> entries;
    for (const Reminder& r : reminders) {
        const QDateTime when = momentOf(r);
        // Done and cancelled work never calls for attention; what has passed already did.
        if (!r.estaPendiente() || when <= now) {
            continue;
        }
        const QString title = r.titulo.trimmed().isEmpty() ? QStringLiteral("Recordatorio") : r.titulo.trimmed();
        entries.append({when, title, bodyOf(r), r.id});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.when < b.when; });
    return entries;
}

// The old schedule is dropped as a whole, including entries that have not been shown yet.
QFuture<void> NotificationService::synchronizeAgenda(const QList<Reminder>& reminders)
{
    m_schedule = plan(reminders, m_clock->now());
    arm();
    return QtFuture::makeReadyFuture();
}

QFuture<void> NotificationService::sendTestNotification()
{
    m_notifier->show(QStringLiteral("Obranova"), QStringLiteral("Las notificaciones de la agenda funcionan."));
    return QtFuture::makeReadyFuture();
}

// The schedule is sorted, so the loop can stop at the first entry still ahead. Several overdue
// entries, for example after a resume, are shown one after another.
void NotificationService::tick()
{
    const QDateTime now = m_clock->now();
    while (!m_schedule.isEmpty() && m_schedule.first().when <= now) {
        const Entry due = m_schedule.takeFirst();
        m_notifier->show(due.title, due.body);
    }
    arm();
}

// The timer is stopped first so an earlier timeout cannot fire as well. Example: an entry 90
// minutes away is clamped to 3,600,000 ms. tick then finds nothing due and arms again for the
// remaining 30 minutes. An entry already past gives 0, so tick runs on the next pass of the event
// loop.
void NotificationService::arm()
{
    m_timer->stop();
    if (m_schedule.isEmpty()) {
        return;
    }
    // Re-checked at least hourly, so a suspended machine or a changed clock catches up soon.
    const qint64 wait = std::clamp<qint64>(m_clock->now().msecsTo(m_schedule.first().when), 0, 3600 * 1000);
    m_timer->start(int(wait));
}
