#pragma once

#include "models/centro_tecnico_catalogo.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The library's shared vocabulary: resource types with their labels, group titles,
// icons and colours, the look of a category, brand initials and contribution states.
namespace TiposRecurso {

// The eight codes in the order the forms offer them.
const QStringList& codigos();
QString etiqueta(const QString& codigo); // "Ficha técnica"; an unknown code reads "Otro"
QString tituloGrupo(const QString& codigo); // "Fichas técnicas"; an unknown code "Otros recursos"
QString icono(const QString& codigo); // as grouped on a model's page
QColor color(const QString& codigo);
QString iconoBusqueda(const QString& codigo); // as listed among the search results

} // namespace TiposRecurso

// The icon and colour a category wears on every screen below it, chosen from its name.
struct VisualCategoria
{
    QString icono;
    QColor color;

    static VisualCategoria para(const QString& nombreCategoria);
};

// Resources grouped by type, groups in order of first appearance, resources in the order received.
struct GrupoRecursos
{
    QString tipo;
    QList<CentroTecnicoRecurso> recursos;
};

namespace CentroTecnicoTextos {

QString iniciales(const QString& nombreMarca); // "Peisa" -> "PE", "Gas Sur" -> "GS", blank -> "?"
QList<GrupoRecursos> agrupados(const QList<CentroTecnicoRecurso>& recursos);
QString cantidadRecursos(qint64 n); // "1 recurso", "3 recursos"
// The description, "Versión <v>" and the language, those not empty, joined by " • ".
QString detalleManual(const CentroTecnicoRecurso& manual);
QColor colorEstado(const QString& estado); // aprobado green, rechazado red, anything else amber

} // namespace CentroTecnicoTextos
