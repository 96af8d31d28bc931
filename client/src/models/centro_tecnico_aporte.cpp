/*
 * Reads one of the user's contributions from the server's answer and serialises a new one for its
 * creation request. fromJson normalises `estado`; toJson trims the free texts and sends absent ids
 * as null.
 */
#include "models/centro_tecnico_aporte.h"

#include "models/centro_tecnico_lectura.h"

using CentroTecnicoLectura::asString;

CentroTecnicoAporte CentroTecnicoAporte::fromJson(const QJsonObject& json)
{
    CentroTecnicoAporte a;
    a.titulo = asString(json.value(QLatin1String("titulo")));
    a.descripcion = asString(json.value(QLatin1String("descripcion")));
    a.marcaNombre = asString(json.value(QLatin1String("marca_nombre")));
    a.marcaSugerida = asString(json.value(QLatin1String("marca_sugerida")));
    a.modeloNombre = asString(json.value(QLatin1String("modelo_nombre")));
    a.modeloSugerido = asString(json.value(QLatin1String("modelo_sugerido")));
    a.estado = asString(json.value(QLatin1String("estado"))).toLower();
    // Lower-casing happens first, so "Aprobado" compares equal to "aprobado".
    if (a.estado.isEmpty()) {
        a.estado = QStringLiteral("pendiente");
    }
    a.motivoAdmin = asString(json.value(QLatin1String("motivo_admin")));
    return a;
}

QJsonObject NuevoAporte::toJson() const
{
    // QJsonValue holds numbers as double, so the ids and `tamano_bytes` are converted to double
    // before they are sent.
    const auto id = [](const std::optional<qint64>& v) { return v ? QJsonValue(double(*v)) : QJsonValue(); };
    // `categoria_id` is always sent, even when it is 0. `tipo` is the only text sent without
    // trimming.
    return {{QStringLiteral("categoria_id"), double(categoriaId)},
            {QStringLiteral("marca_id"), id(marcaId)},
            {QStringLiteral("modelo_id"), id(modeloId)},
            {QStringLiteral("marca_sugerida"), marcaSugerida.trimmed()},
            {QStringLiteral("modelo_sugerido"), modeloSugerido.trimmed()},
            {QStringLiteral("tipo"), tipo},
            {QStringLiteral("titulo"), titulo.trimmed()},
            {QStringLiteral("descripcion"), descripcion.trimmed()},
            {QStringLiteral("archivo_url"), archivoUrl.trimmed()},
            {QStringLiteral("mime_type"), mimeType.trimmed()},
            {QStringLiteral("tamano_bytes"), double(tamanoBytes)}};
}
