#pragma once

#include "models/presupuesto.h"

#include <QColor>
#include <QString>

class StatusChip;
class QWidget;

// How a quote status is drawn: orange pending, green accepted, red rejected, blue in progress,
// blue-grey finished; anything unknown like a pending one.
namespace EstadoLook {

QColor color(EstadoPresupuesto::Kind kind);
QString icon(EstadoPresupuesto::Kind kind);
// The chip of a stored status: its text as stored ("Pendiente" when blank), look from the
// lower-cased text. `trim` also trims before choosing the look (the client detail does).
StatusChip* chip(const QString& estado, bool trim = false, QWidget* parent = nullptr);

} // namespace EstadoLook
