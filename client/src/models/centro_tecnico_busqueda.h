#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

struct CentroTecnicoResultadoModelo
{
    qint64 id = 0;
    QString nombre;
    QString tipoEquipo;
    QString combustible;
    qint64 totalRecursos = 0;
    QString marcaNombre;
    QString categoriaNombre;

    static CentroTecnicoResultadoModelo fromJson(const QJsonObject& json);
};

struct CentroTecnicoResultadoRecurso
{
    QString tipo;
    QString titulo;
    QString archivoUrl;
    QString modeloNombre;
    QString marcaNombre;

    static CentroTecnicoResultadoRecurso fromJson(const QJsonObject& json);
};

struct CentroTecnicoResultadoCodigo
{
    QString codigo;
    QString titulo;
    QString descripcion;
    QString modeloNombre;
    QString marcaNombre;

    static CentroTecnicoResultadoCodigo fromJson(const QJsonObject& json);
};

// What the global search found, in three groups already ordered by the server.
struct CentroTecnicoBusqueda
{
    QList<CentroTecnicoResultadoModelo> modelos;
    QList<CentroTecnicoResultadoRecurso> recursos;
    QList<CentroTecnicoResultadoCodigo> codigosError;

    int total() const { return int(modelos.size() + recursos.size() + codigosError.size()); }
    bool isEmpty() const { return total() == 0; }

    // The result with nothing in it, shared by the service and the library screen.
    static const CentroTecnicoBusqueda& vacia();
    static CentroTecnicoBusqueda fromJson(const QJsonObject& json);
};
