#pragma once

#include "models/recordatorio.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>

class Clock;
class DesktopNotifier;
class QTimer;

// The agenda's desktop notifications. While the app runs, every pending reminder notifies once at
// its time, or at 08:00 of its day when it has none. One process-wide instance; each agenda load
// replaces the whole schedule. Where the desktop has no notification facility nothing is shown,
// and every operation still completes.
class NotificationService : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QDateTime when;
        QString title;
        QString body;
        qint64 reminderId = 0;
    };

    static NotificationService& instance();

    QFuture<void> initialize();
    // Replaces the schedule with the pending reminders still ahead of now.
    QFuture<void> synchronizeAgenda(const QList<Reminder>& reminders);
    QFuture<void> sendTestNotification();

    bool isInitialized() const { return m_initialized; }
    const QList<Entry>& schedule() const { return m_schedule; }

    // The platform seams; the service does not own them. Null restores the real ones.
    void setPlatform(DesktopNotifier* notifier, Clock* clock);
    // Shows whatever is due by the clock's now and sets the timer for the next one.
    void tick();

    // When a reminder notifies: its day at its time, or at 08:00 without one. Pure.
    static QDateTime momentOf(const Reminder& reminder);
    // What a set of reminders schedules after `now`, earliest first. Pure.
    static QList<Entry> plan(const QList<Reminder>& reminders, const QDateTime& now);

private:
    NotificationService();
    void arm();

    bool m_initialized = false;
    DesktopNotifier* m_notifier;
    Clock* m_clock;
    QTimer* m_timer;
    QList<Entry> m_schedule;
};
