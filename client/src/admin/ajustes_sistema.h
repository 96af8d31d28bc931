#pragma once

#include <QJsonObject>
#include <QString>

// The platform-wide settings as the settings form edits them.
struct AjustesSistema
{
    QString appVersion = QStringLiteral("1.0.0+5");
    bool forceUpdate = false;
    QString releaseNotes;
    QString downloadPage;
    QString androidUrl;
    QString windowsUrl;
    bool maintenanceMode = false;
    QString maintenanceMessage;

    // Missing keys keep the defaults above.
    static AjustesSistema leer(const QJsonObject& settings);
    // What is sent back: every text trimmed, the two switches as booleans.
    QJsonObject escribir() const;

    // true, the text 1 or the text true in any case.
    static bool flag(const QJsonValue& value);
    // "Campo obligatorio" for a blank version, else "".
    static QString validarVersion(const QString& text);
    // "" for a blank address or an http/https one, else "Ingresá una URL válida".
    static QString validarUrl(const QString& text);
};
