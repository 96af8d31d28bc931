/*
 * Reads the catalogue of the technical centre from JSON: categories, brands, models and resources.
 * Every field goes through CentroTecnicoLectura's readers. Model years below 1 are kept as absent,
 * and periodo turns whichever years are present into the text shown for a model.
 */
#include "models/centro_tecnico_catalogo.h"

#include "models/centro_tecnico_lectura.h"

using CentroTecnicoLectura::asInt;
using CentroTecnicoLectura::asString;

namespace {
std::optional<qint64> anio(const QJsonValue& value)
{
    const qint64 y = asInt(value);
    // A year of 0 or below reads as absent, so periodo leaves it out.
    return y >= 1 ? std::optional<qint64>(y) : std::nullopt;
}
} // namespace

CentroTecnicoCategoria CentroTecnicoCategoria::fromJson(const QJsonObject& json)
{
    // Positional fill in member order: id, nombre, slug, descripcion.
    return {asInt(json.value(QLatin1String("id"))), asString(json.value(QLatin1String("nombre"))),
            asString(json.value(QLatin1String("slug"))), asString(json.value(QLatin1String("descripcion")))};
}

CentroTecnicoMarca CentroTecnicoMarca::fromJson(const QJsonObject& json)
{
    // Positional fill: id, nombre, then total_modelos.
    return {asInt(json.value(QLatin1String("id"))), asString(json.value(QLatin1String("nombre"))),
            asInt(json.value(QLatin1String("total_modelos")))};
}

CentroTecnicoModelo CentroTecnicoModelo::fromJson(const QJsonObject& json)
{
    CentroTecnicoModelo m;
    m.id = asInt(json.value(QLatin1String("id")));
    m.nombre = asString(json.value(QLatin1String("nombre")));
    m.tipoEquipo = asString(json.value(QLatin1String("tipo_equipo")));
    m.combustible = asString(json.value(QLatin1String("combustible")));
    m.anioDesde = anio(json.value(QLatin1String("anio_desde")));
    m.anioHasta = anio(json.value(QLatin1String("anio_hasta")));
    m.totalRecursos = asInt(json.value(QLatin1String("total_recursos")));
    m.totalCodigosError = asInt(json.value(QLatin1String("total_codigos_error")));
    return m;
}

QString CentroTecnicoModelo::periodo() const
{
    if (anioDesde && anioHasta) {
        // Both years present give a range joined by an en dash, "1998–2005".
        return QString::number(*anioDesde) + QStringLiteral("–") + QString::number(*anioHasta);
    }
    if (anioDesde) {
        // Only the first year gives "Desde 1998".
        return QStringLiteral("Desde ") + QString::number(*anioDesde);
    }
    if (anioHasta) {
        // Only the last year gives "Hasta 2005".
        return QStringLiteral("Hasta ") + QString::number(*anioHasta);
    }
    // No years at all give an empty text.
    return {};
}

CentroTecnicoRecurso CentroTecnicoRecurso::fromJson(const QJsonObject& json)
{
    CentroTecnicoRecurso r;
    r.tipo = asString(json.value(QLatin1String("tipo")));
    r.titulo = asString(json.value(QLatin1String("titulo")));
    r.descripcion = asString(json.value(QLatin1String("descripcion")));
    r.archivoUrl = asString(json.value(QLatin1String("archivo_url")));
    // `contenido` is read as text like the other fields.
    r.contenido = asString(json.value(QLatin1String("contenido")));
    r.versionDocumento = asString(json.value(QLatin1String("version_documento")));
    r.idioma = asString(json.value(QLatin1String("idioma")));
    return r;
}
