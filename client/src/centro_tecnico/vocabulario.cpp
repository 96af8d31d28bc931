/*
 * Holds the fixed table of resource types and answers lookups on it, plus small text and colour
 * helpers for the library screens. Every per-type query goes through tipo(), which scans the table
 * in order and falls back to its last row, so an unknown code gets the "otro" label, group, icon
 * and colour. codigos() copies the table's codes once, in table order. VisualCategoria::para
 * chooses a look by matching keywords inside a lower-cased category name, and the remaining
 * helpers build brand initials, group resources by type, count them and colour contribution
 * states.
 */
#include "centro_tecnico/vocabulario.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// One row of the resource table: the code exchanged as text, the singular label, the plural group
// title, an icon name and the type's colour.
struct Tipo
{
    QString codigo;
    QString etiqueta;
    QString grupo;
    QString icono;
    QColor color;
};

const QList<Tipo>& tipos()
{
    // Built on first use as a function-local static. The row order is the order codigos() reports,
    // and the last row must stay "otro" because tipo() falls back to it.
    static const QList<Tipo> all = {
        {QStringLiteral("manual"), QStringLiteral("Manual"), QStringLiteral("Manuales"),
         QStringLiteral("picture_as_pdf"), QColor(0xEF5350)},
        {QStringLiteral("ficha_tecnica"), QStringLiteral("Ficha técnica"), QStringLiteral("Fichas técnicas"),
         QStringLiteral("description"), QColor(0x3E91FF)},
        {QStringLiteral("procedimiento"), QStringLiteral("Procedimiento"), QStringLiteral("Procedimientos"),
         QStringLiteral("format_list_numbered"), QColor(0x3E91FF)},
        {QStringLiteral("despiece"), QStringLiteral("Despiece"), QStringLiteral("Despieces"),
         QStringLiteral("account_tree"), QColor(0xFFA81C)},
        {QStringLiteral("repuesto"), QStringLiteral("Repuesto"), QStringLiteral("Repuestos"),
         QStringLiteral("settings"), QColor(0x42C96B)},
        {QStringLiteral("imagen"), QStringLiteral("Imagen"), QStringLiteral("Imágenes"), QStringLiteral("image"),
         QColor(0x22B8CF)},
        {QStringLiteral("video"), QStringLiteral("Video"), QStringLiteral("Videos"), QStringLiteral("play_circle_fill"),
         QColor(0x9B70FF)},
        {QStringLiteral("otro"), QStringLiteral("Otro"), QStringLiteral("Otros recursos"), QStringLiteral("folder"),
         QColor(0x3E91FF)},
    };
    return all;
}

const Tipo& tipo(const QString& codigo)
{
    for (const Tipo& t : tipos()) {
        if (t.codigo == codigo) {
            return t;
        }
    }
    // No match: the last row answers, so an empty or unrecognised code reads as "Otro" with the
    // folder icon.
    return tipos().constLast();
}

} // namespace

namespace TiposRecurso {

const QStringList& codigos()
{
    // Filled once from the table by an immediately invoked lambda; every later call returns the
    // same list.
    static const QStringList all = [] {
        QStringList list;
        for (const Tipo& t : tipos()) {
            list << t.codigo;
        }
        return list;
    }();
    return all;
}

QString etiqueta(const QString& codigo)
{
    return tipo(codigo).etiqueta;
}

QString tituloGrupo(const QString& codigo)
{
    return tipo(codigo).grupo;
}

QString icono(const QString& codigo)
{
    return tipo(codigo).icono;
}

QColor color(const QString& codigo)
{
    return tipo(codigo).color;
}

QString iconoBusqueda(const QString& codigo)
{
    // Among search hits procedures and unknown codes share the generic document icon.
    static const QStringList propios = {QStringLiteral("manual"), QStringLiteral("video"), QStringLiteral("imagen"),
                                        QStringLiteral("despiece"), QStringLiteral("repuesto")};
    // Codes outside the list get "description": ficha_tecnica already uses it in the table, so
    // only procedimiento, otro and unknown codes differ from icono() here.
    return propios.contains(codigo) ? tipo(codigo).icono : QStringLiteral("description");
}

} // namespace TiposRecurso

VisualCategoria VisualCategoria::para(const QString& nombreCategoria)
{
    // The first word the name contains wins: "Calderas a gas" is a boiler, not gas.
    static const QList<std::pair<QString, VisualCategoria>> filas = {
        {QStringLiteral("caldera"), {QStringLiteral("heat_pump"), QColor(0xEF5350)}},
        {QStringLiteral("termotanque"), {QStringLiteral("hot_tub"), QColor(0x22B8CF)}},
        {QStringLiteral("gas"), {QStringLiteral("local_fire_department"), QColor(0xFF8A3D)}},
        {QStringLiteral("agua"), {QStringLiteral("water_drop"), QColor(0x4D8DFF)}},
        {QStringLiteral("bomba"), {QStringLiteral("water"), QColor(0x38BDF8)}},
        {QStringLiteral("aire"), {QStringLiteral("ac_unit"), QColor(0x22D3EE)}},
        {QStringLiteral("electric"), {QStringLiteral("electrical_services"), QColor(0xFFC857)}},
    };
    // Lower-casing makes the match ignore case, as the keywords are lower case; it is a plain
    // substring test with no accent folding, so "Eléctricos" does not match "electric".
    const QString nombre = nombreCategoria.toLower();
    for (const auto& [palabra, visual] : filas) {
        if (nombre.contains(palabra)) {
            return visual;
        }
    }
    // No keyword in the name: the generic book icon in the default blue.
    return {QStringLiteral("menu_book"), QColor(0x3E91FF)};
}

namespace CentroTecnicoTextos {

QString iniciales(const QString& nombreMarca)
{
    // Splitting on runs of whitespace with SkipEmptyParts drops blank pieces, so "  Gas   Sur "
    // gives the two words "Gas" and "Sur".
    const QStringList palabras
        = nombreMarca.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // An empty or blank name yields no words and the placeholder "?".
    if (palabras.isEmpty() || palabras.first().isEmpty()) {
        return QStringLiteral("?");
    }
    if (palabras.size() == 1) {
        // One word gives its first two letters, or a single letter when the word has only one
        // character.
        return palabras.first().left(2).toUpper();
    }
    return (palabras.first().left(1) + palabras.last().left(1)).toUpper();
}

QList<GrupoRecursos> agrupados(const QList<CentroTecnicoRecurso>& recursos)
{
    QList<GrupoRecursos> grupos;
    for (const CentroTecnicoRecurso& r : recursos) {
        // Linear search over the groups built so far, comparing the type text exactly; an unseen
        // type opens a new group at the end, which keeps groups in order of first appearance.
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const GrupoRecursos& g) { return g.tipo == r.tipo; });
        if (it == grupos.end()) {
            grupos.append({r.tipo, {r}});
        } else {
            it->recursos.append(r);
        }
    }
    return grupos;
}

QString cantidadRecursos(qint64 n)
{
    // Only exactly 1 takes the singular; 0 reads "0 recursos".
    return n == 1 ? QStringLiteral("1 recurso") : QString::number(n) + QStringLiteral(" recursos");
}

QString detalleManual(const CentroTecnicoRecurso& manual)
{
    QStringList partes;
    if (!manual.descripcion.isEmpty()) {
        partes << manual.descripcion;
    }
    if (!manual.versionDocumento.isEmpty()) {
        partes << QStringLiteral("Versión ") + manual.versionDocumento;
    }
    if (!manual.idioma.isEmpty()) {
        partes << manual.idioma;
    }
    // Empty fields are skipped so no separator is doubled; when all three are empty the result is
    // an empty string.
    return partes.join(QStringLiteral(" • "));
}

QColor colorEstado(const QString& estado)
{
    if (estado == QStringLiteral("aprobado")) {
        return QColor(0x22C55E);
    }
    if (estado == QStringLiteral("rechazado")) {
        return QColor(0xEF4444);
    }
    // Any other state, an empty one or a differently cased word included, gets amber.
    return QColor(0xF59E0B);
}

} // namespace CentroTecnicoTextos
