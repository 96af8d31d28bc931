/*
 * Maps a status kind to a colour and an icon name, and builds a StatusChip from stored status text
 * by classifying it with EstadoPresupuesto::kindOf.
 */
#include "screens/presupuestos/estado_look.h"

#include "widgets/status_chip.h"
#include "widgets/theme.h"

namespace EstadoLook {

QColor color(EstadoPresupuesto::Kind kind)
{
    using K = EstadoPresupuesto::Kind;
    switch (kind) {
    case K::Pendiente:
        return Theme::orange();
    case K::Aceptado:
        return Theme::green();
    case K::Rechazado:
        return Theme::danger();
    case K::EnEjecucion:
        return Theme::main().accent;
    case K::Finalizado:
        return Theme::blueGrey();
    }
    // Reached only if kind holds a value outside the listed enumerators; it falls back to the
    // pending colour.
    return Theme::orange();
}

QString icon(EstadoPresupuesto::Kind kind)
{
    using K = EstadoPresupuesto::Kind;
    switch (kind) {
    case K::Pendiente:
        return QStringLiteral("pending_actions");
    case K::Aceptado:
        return QStringLiteral("check_circle");
    case K::Rechazado:
        return QStringLiteral("cancel");
    case K::EnEjecucion:
        return QStringLiteral("engineering");
    case K::Finalizado:
        return QStringLiteral("done_all");
    }
    // Same fallback for icons: an unlisted kind gets the pending icon.
    return QStringLiteral("pending_actions");
}

StatusChip* chip(const QString& estado, bool trim, QWidget* parent)
{
    // When trim is false, the text goes unchanged to both kindOf and chipText, stray spaces
    // included.
    const QString shown = trim ? estado.trimmed() : estado;
    const EstadoPresupuesto::Kind kind = EstadoPresupuesto::kindOf(shown);
    return new StatusChip(EstadoPresupuesto::chipText(shown), icon(kind), color(kind), parent);
}

} // namespace EstadoLook
