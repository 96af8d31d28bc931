/*
 * Sends desktop notifications through the freedesktop Notifications service on the session bus,
 * when the build has D-Bus support. Without that support, available() reports false and show()
 * ignores its arguments. show() checks availability first, then sends a Notify call without
 * waiting for a reply.
 */
#include "platform/desktop_notifier.h"

#include <QGuiApplication>
#include <QVariantMap>

#if OBRANOVA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace {
#if OBRANOVA_HAVE_DBUS
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
#endif
} // namespace

bool DbusDesktopNotifier::available() const
{
#if OBRANOVA_HAVE_DBUS
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // A bus that is not connected, a missing bus interface and an unregistered service all count
    // as unavailable.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(Service).value();
#else
    return false;
#endif
}

void DbusDesktopNotifier::show(const QString& title, const QString& body)
{
#if OBRANOVA_HAVE_DBUS
    if (!available()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // A reminder stays until the user dismisses it: it is the reason the app notifies at all.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
                            {QStringLiteral("desktop-entry"), QStringLiteral("obranova")}};
    // The arguments follow the Notify signature: application name, replaces-id 0 (a new
    // notification), icon name, summary, body, no actions, hints and an expire timeout of 0.
    call << QGuiApplication::applicationDisplayName() << uint(0) << QStringLiteral("appointment-soon") << title
         << body << QStringList{} << hints << int(0);
    // NoBlock sends without waiting, so the id the service returns is never read.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
#else
    Q_UNUSED(title);
    Q_UNUSED(body);
#endif
}
