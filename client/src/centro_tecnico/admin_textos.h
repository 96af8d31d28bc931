#pragma once

#include "centro_tecnico/ct_entity_type.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// How the library administration reads and shows the plain JSON objects it manages:
// flags, numbers, colours, icons, years, card lines and the filters on the device.
namespace AdminCt {

// Integer readers of these screens: the value's text form as a decimal integer, 0 otherwise.
qint64 entero(const QJsonValue& value);
// The text form of a value (null or missing: empty; 12 -> "12").
QString texto(const QJsonValue& value);

// The flag readers, one per screen as each reads its own (see the .cpp).
bool activoCategoriaLista(const QJsonObject& o);
bool activoCategoriaDialogo(const QJsonObject& o);
bool activoMarca(const QJsonObject& o, bool trimmed = true);
bool flagModelo(const QJsonObject& o, const QString& key, bool fallback);
// Resources, error codes and tags: a boolean as is; "1" or "true" in any case; else false.
bool flagCrud(const QJsonObject& o, const QString& key, bool fallback);

// Category icons and colours.
const QStringList& iconosCategoria();
QString iconoCategoria(const QString& icono); // a name of the table, else "folder_rounded"
QString glifoCategoria(const QString& icono); // the icon font's name without "_rounded"
const QStringList& coloresCategoria();
QColor hexColor(const QJsonValue& value);
// The palette colour a category's dialog starts with: its upper-cased value when in the palette.
QString colorInicial(const QJsonValue& value);

// "2010 – 2018", "Desde 2010", "Hasta 2018" or "Años no especificados".
QString textoAnios(const QJsonObject& modelo);

// Whether the trimmed, lower-cased filter is in the text of any of `keys` (all values when empty).
bool coincide(const QJsonObject& o, const QStringList& keys, const QString& filtro);
QList<QJsonObject> filtrar(const QList<QJsonObject>& lista, const QStringList& keys, const QString& filtro);

// The generic screen of resources, error codes and tags.
struct TipoCrud
{
    QString titulo;
    QString encabezado;
    QString icono;
    QString nuevo;
    QString editar;
};
TipoCrud tipoCrud(CtEntityType tipo);
QString primeraLinea(CtEntityType tipo, const QJsonObject& o);
QString segundaLinea(CtEntityType tipo, const QJsonObject& o);
// The resource types in the order the administration form offers them.
const QStringList& tiposFormulario();

// A contribution as the review shows it.
struct AporteVista
{
    qint64 id = 0;
    QString estado; // lower-cased
    QString titulo;
    QString marca;
    QString modelo;
    bool marcaNueva = false;
    bool modeloNuevo = false;
    QString linea; // "<categoría> • <marca> • <modelo>"
    QString autor; // "Aportado por <nombre> (<email>)"
    QString descripcion; // empty when blank
    QString archivoUrl;

    static AporteVista de(const QJsonObject& o);
};
int contarEstado(const QList<QJsonObject>& aportes, const QString& estado);

} // namespace AdminCt
