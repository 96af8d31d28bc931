#pragma once

#include <QJsonObject>
#include <QString>

// The technician's company profile, printed on every document. Ten texts, never null: what the
// backend leaves out is the empty string.
struct EmpresaConfig
{
    QString nombreComercial;
    QString responsable;
    QString telefono;
    QString whatsapp;
    QString email;
    QString direccion;
    QString matricula;
    QString web;
    QString instagram;
    // A web address returned by the backend, or a path on the local disk after a failed upload.
    QString logoUrl;

    // Absent or null keys read as ""; any other value that is not text throws JsonRead::TypeError
    // and the whole profile is refused.
    static EmpresaConfig fromJson(const QJsonObject& json);
    // The ten keys, all texts, as stored (the save screen trims before building the record).
    QJsonObject toJson() const;

    // Documents print the company card only for a profile with a trade name.
    bool estaConfigurada() const { return !nombreComercial.trimmed().isEmpty(); }

    EmpresaConfig withLogoUrl(const QString& url) const
    {
        EmpresaConfig copy = *this;
        copy.logoUrl = url;
        return copy;
    }

    bool operator==(const EmpresaConfig&) const = default;
};
