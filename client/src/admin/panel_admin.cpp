/*
 * Works out the administration hub from the optional user record and the optional statistics
 * object. esSuperAdmin decides which card list modulos returns. valor, entero and badge turn
 * statistics into the alert card's subtitle, badge and tone. Without statistics, every number
 * reads as 0.
 */
#include "admin/panel_admin.h"

#include "api/json_readers.h"
#include "models/user_record.h"

#include <cmath>

namespace PanelAdmin {

bool esSuperAdmin(const std::optional<QJsonObject>& user, const std::optional<QJsonObject>& stats)
{
    // Statistics being present at all, even as an empty object, is enough.
    return (user && UserRecord::isSuperAdmin(*user)) || stats.has_value();
}

QString nombreVisible(const std::optional<QJsonObject>& user)
{
    if (user) {
        const QString name = UserRecord::name(*user);
        if (!name.isEmpty()) {
            return name;
        }
        const QString email = UserRecord::email(*user);
        // An e-mail starting with "@" has no usable local part and falls through to
        // "Administrador".
        const qsizetype at = email.indexOf(QLatin1Char('@'));
        if (at > 0) {
            return email.left(at);
        }
    }
    return QStringLiteral("Administrador");
}

QString valor(const std::optional<QJsonObject>& stats, const char* key)
{
    if (!stats) {
        return QStringLiteral("0");
    }
    const QJsonValue v = stats->value(QLatin1String(key));
    // Null, or text that trims to empty, shows as "0".
    const QString t = v.isNull() ? QString() : JsonRead::text(v).trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

qint64 entero(const std::optional<QJsonObject>& stats, const char* key)
{
    if (!stats) {
        return 0;
    }
    const QJsonValue v = stats->value(QLatin1String(key));
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole doubles only: 3.0 gives 3 and 2.5 gives 0. Strings are trimmed, so " 7 " gives 7.
        return d == std::floor(d) ? qint64(d) : 0;
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString badge(qint64 n)
{
    if (n <= 0) {
        return {};
    }
    // For example, 42 gives "42", 100 or more gives "99+", and 0 or a negative number gives "".
    return n >= 100 ? QStringLiteral("99+") : QString::number(n);
}

namespace {
Tarjeta tarjeta(Modulo modulo, const QString& icono, const QString& titulo, const QString& subtitulo,
                const QString& badge = {})
{
    return Tarjeta{modulo, icono, titulo, subtitulo, badge, Tono::Azul};
}
} // namespace

QList<Tarjeta> modulos(bool superAdmin, const std::optional<QJsonObject>& stats)
{
    const Tarjeta centro = tarjeta(Modulo::CentroTecnico, QStringLiteral("menu_book"), QStringLiteral("Centro Técnico"),
                                   QStringLiteral("Categorías, marcas, modelos y manuales"));
    // Ordinary admins get three cards; the Usuarios and Soporte subtitles differ from the super
    // admin's.
    if (!superAdmin) {
        return {
            tarjeta(Modulo::Usuarios, QStringLiteral("manage_accounts"), QStringLiteral("Usuarios"),
             QStringLiteral("Suspender o reactivar cuentas")),
            centro,
            tarjeta(Modulo::Soporte, QStringLiteral("support_agent"), QStringLiteral("Soporte"),
             QStringLiteral("Responder consultas de usuarios")),
        };
    }
    const qint64 pending = entero(stats, "alerts_pending");
    Tarjeta alertas = tarjeta(Modulo::Alertas, QStringLiteral("notifications_active"), QStringLiteral("Alertas"),
                    pending == 0 ? QStringLiteral("Todo en orden") : valor(stats, "alerts_pending") + QStringLiteral(" activas"),
                    badge(entero(stats, "alerts_unread")));
    // Any critical alert wins over warnings and makes the card red; warnings alone make it orange.
    alertas.tono = entero(stats, "alerts_critical") >= 1  ? Tono::Rojo
                   : entero(stats, "alerts_warning") >= 1 ? Tono::Naranja
                                                          : Tono::Azul;
    // The super administrator's eight cards, with the alerts card sixth.
    return {
        tarjeta(Modulo::Usuarios, QStringLiteral("manage_accounts"), QStringLiteral("Usuarios"),
         QStringLiteral("Cuentas activas, suspendidas y perfiles")),
        tarjeta(Modulo::Eliminaciones, QStringLiteral("person_remove"), QStringLiteral("Eliminación de cuentas"),
         QStringLiteral("Solicitudes pendientes y borrado definitivo")),
        centro,
        tarjeta(Modulo::Soporte, QStringLiteral("support_agent"), QStringLiteral("Soporte"),
         QStringLiteral("Consultas y mensajes de usuarios")),
        tarjeta(Modulo::Ia, QStringLiteral("auto_awesome"), QStringLiteral("Inteligencia artificial"),
         QStringLiteral("Uso, costos y errores")),
        alertas,
        tarjeta(Modulo::Actividad, QStringLiteral("history"), QStringLiteral("Actividad"),
         QStringLiteral("Historial administrativo")),
        tarjeta(Modulo::Configuracion, QStringLiteral("settings"), QStringLiteral("Configuración"),
         QStringLiteral("Registros, versiones y descargas")),
    };
}

} // namespace PanelAdmin
