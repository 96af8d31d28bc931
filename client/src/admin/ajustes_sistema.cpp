/*
 * Converts the platform settings between their JSON form and the AjustesSistema struct. Switches
 * are accepted as booleans or as text, and two checks give the form's error text for the version
 * and URL fields.
 */
#include "admin/ajustes_sistema.h"

#include "api/json_readers.h"

#include <QUrl>

namespace {
// Unlike ActividadAdmin::texto, this one does not trim. Null or missing values give the fallback.
QString texto(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? fallback : JsonRead::text(v);
}
} // namespace

AjustesSistema AjustesSistema::leer(const QJsonObject& s)
{
    AjustesSistema a;
    // Passing the default as the fallback keeps "1.0.0+5" when the key is missing; the other texts
    // become "".
    a.appVersion = texto(s, "app_version", a.appVersion);
    // A missing switch reads as false.
    a.forceUpdate = flag(s.value(QLatin1String("force_update")));
    a.releaseNotes = texto(s, "release_notes");
    a.downloadPage = texto(s, "download_page");
    a.androidUrl = texto(s, "android_url");
    a.windowsUrl = texto(s, "windows_url");
    a.maintenanceMode = flag(s.value(QLatin1String("maintenance_mode")));
    a.maintenanceMessage = texto(s, "maintenance_message");
    return a;
}

QJsonObject AjustesSistema::escribir() const
{
    QJsonObject o;
    o.insert(QStringLiteral("app_version"), appVersion.trimmed());
    o.insert(QStringLiteral("android_url"), androidUrl.trimmed());
    o.insert(QStringLiteral("windows_url"), windowsUrl.trimmed());
    o.insert(QStringLiteral("download_page"), downloadPage.trimmed());
    o.insert(QStringLiteral("release_notes"), releaseNotes.trimmed());
    o.insert(QStringLiteral("maintenance_message"), maintenanceMessage.trimmed());
    o.insert(QStringLiteral("force_update"), forceUpdate);
    o.insert(QStringLiteral("maintenance_mode"), maintenanceMode);
    return o;
}

bool AjustesSistema::flag(const QJsonValue& value)
{
    // Only booleans and strings are read, so a numeric 1 is false. " TRUE " is true.
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isString()) {
        const QString t = value.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true");
    }
    return false;
}

QString AjustesSistema::validarVersion(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("Campo obligatorio") : QString();
}

QString AjustesSistema::validarUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        return QStringLiteral("Ingresá una URL válida");
    }
    return {};
}
