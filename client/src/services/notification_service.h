#pragma once

#include <QFuture>

// Local notifications. On the desktop there is no notification facility to drive, so every
// operation completes at once; callers still wait for them.
class NotificationService
{
public:
    static NotificationService& instance();

    QFuture<void> initialize();
    QFuture<void> synchronizeAgenda();
    QFuture<void> sendTestNotification();

    bool isInitialized() const { return m_initialized; }

private:
    NotificationService() = default;
    bool m_initialized = false;
};
