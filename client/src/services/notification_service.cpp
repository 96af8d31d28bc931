#include "services/notification_service.h"

#include <QFuture>

NotificationService& NotificationService::instance()
{
    static NotificationService service;
    return service;
}

QFuture<void> NotificationService::initialize()
{
    m_initialized = true;
    return QtFuture::makeReadyFuture();
}

QFuture<void> NotificationService::synchronizeAgenda()
{
    return QtFuture::makeReadyFuture();
}

QFuture<void> NotificationService::sendTestNotification()
{
    return QtFuture::makeReadyFuture();
}
