#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One of the signed-in user's contributions, as "Mis aportes" lists it.
struct CentroTecnicoAporte
{
    QString titulo;
    QString descripcion;
    QString marcaNombre; // empty when the contribution proposed a new brand
    QString marcaSugerida;
    QString modeloNombre;
    QString modeloSugerido;
    QString estado; // lower-cased; "pendiente" when the answer has none
    QString motivoAdmin;

    QString marcaMostrada() const { return marcaNombre.isEmpty() ? marcaSugerida : marcaNombre; }
    QString modeloMostrado() const { return modeloNombre.isEmpty() ? modeloSugerido : modeloNombre; }

    static CentroTecnicoAporte fromJson(const QJsonObject& json);
};

// What creating a contribution sends. A brand or model to be proposed has no id.
struct NuevoAporte
{
    qint64 categoriaId = 0;
    std::optional<qint64> marcaId;
    std::optional<qint64> modeloId;
    QString marcaSugerida;
    QString modeloSugerido;
    QString tipo;
    QString titulo;
    QString descripcion;
    QString archivoUrl;
    QString mimeType;
    qint64 tamanoBytes = 0;

    // Texts trimmed; an absent id goes as null.
    QJsonObject toJson() const;
};
