#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The records of the library's catalogue as the user side reads them. Every field goes
// through the library's lenient readers; keys not listed are ignored.

struct CentroTecnicoCategoria
{
    qint64 id = 0;
    QString nombre;
    QString slug;
    QString descripcion;

    static CentroTecnicoCategoria fromJson(const QJsonObject& json);
};

struct CentroTecnicoMarca
{
    qint64 id = 0;
    QString nombre;
    qint64 totalModelos = 0;

    static CentroTecnicoMarca fromJson(const QJsonObject& json);
};

struct CentroTecnicoModelo
{
    qint64 id = 0;
    QString nombre;
    QString tipoEquipo;
    QString combustible;
    std::optional<qint64> anioDesde; // a year below 1 is no year
    std::optional<qint64> anioHasta;
    qint64 totalRecursos = 0;
    qint64 totalCodigosError = 0;

    // "2005–2012", "Desde 2005", "Hasta 2012", or empty without years.
    QString periodo() const;

    static CentroTecnicoModelo fromJson(const QJsonObject& json);
};

struct CentroTecnicoRecurso
{
    QString tipo;
    QString titulo;
    QString descripcion;
    QString archivoUrl;
    QString contenido;
    QString versionDocumento;
    QString idioma;

    static CentroTecnicoRecurso fromJson(const QJsonObject& json);
};
