/*
 * Builds the global search result from the server's JSON. Each of the three groups is read by
 * mapList with its element type's fromJson, and every field goes through CentroTecnicoLectura's
 * readers. vacia hands out one shared empty result instead of building a new one each time.
 */
#include "models/centro_tecnico_busqueda.h"

#include "models/centro_tecnico_lectura.h"

using CentroTecnicoLectura::asInt;
using CentroTecnicoLectura::asString;

namespace {
// A member that should be an object but is not counts as an empty object.
QString nombreDe(const QJsonValue& value)
{
    // toObject gives an empty object for any other value, so its `nombre` is read as an absent
    // member.
    return asString(value.toObject().value(QLatin1String("nombre")));
}
} // namespace

CentroTecnicoResultadoModelo CentroTecnicoResultadoModelo::fromJson(const QJsonObject& json)
{
    CentroTecnicoResultadoModelo m;
    m.id = asInt(json.value(QLatin1String("id")));
    m.nombre = asString(json.value(QLatin1String("nombre")));
    m.tipoEquipo = asString(json.value(QLatin1String("tipo_equipo")));
    m.combustible = asString(json.value(QLatin1String("combustible")));
    m.totalRecursos = asInt(json.value(QLatin1String("total_recursos")));
    // The brand and the category arrive as nested objects, and only their `nombre` is kept.
    m.marcaNombre = nombreDe(json.value(QLatin1String("marca")));
    m.categoriaNombre = nombreDe(json.value(QLatin1String("categoria")));
    return m;
}

CentroTecnicoResultadoRecurso CentroTecnicoResultadoRecurso::fromJson(const QJsonObject& json)
{
    // The brace list fills the members in declaration order (tipo, titulo, archivoUrl,
    // modeloNombre, marcaNombre), so reordering the struct swaps fields without any compile error.
    return {asString(json.value(QLatin1String("tipo"))), asString(json.value(QLatin1String("titulo"))),
            asString(json.value(QLatin1String("archivo_url"))), asString(json.value(QLatin1String("modelo_nombre"))),
            asString(json.value(QLatin1String("marca_nombre")))};
}

CentroTecnicoResultadoCodigo CentroTecnicoResultadoCodigo::fromJson(const QJsonObject& json)
{
    // Same positional fill: codigo, titulo, descripcion, modeloNombre, marcaNombre.
    return {asString(json.value(QLatin1String("codigo"))), asString(json.value(QLatin1String("titulo"))),
            asString(json.value(QLatin1String("descripcion"))), asString(json.value(QLatin1String("modelo_nombre"))),
            asString(json.value(QLatin1String("marca_nombre")))};
}

const CentroTecnicoBusqueda& CentroTecnicoBusqueda::vacia()
{
    // A function-local static is built once, on the first call, and every caller gets a reference
    // to that same object.
    static const CentroTecnicoBusqueda empty;
    return empty;
}

CentroTecnicoBusqueda CentroTecnicoBusqueda::fromJson(const QJsonObject& json)
{
    using CentroTecnicoLectura::mapList;
    CentroTecnicoBusqueda b;
    // Each group is read independently of the other two.
    b.modelos = mapList(json.value(QLatin1String("modelos")), &CentroTecnicoResultadoModelo::fromJson);
    b.recursos = mapList(json.value(QLatin1String("recursos")), &CentroTecnicoResultadoRecurso::fromJson);
    b.codigosError = mapList(json.value(QLatin1String("codigos_error")), &CentroTecnicoResultadoCodigo::fromJson);
    return b;
}
