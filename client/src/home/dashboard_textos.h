#pragma once

#include "models/recordatorio.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What the home page computes from its four loads.
namespace DashboardTextos {

// The next pending reminder from today on (earliest date and time, then time text), if any.
std::optional<Reminder> proximoTrabajo(const QList<Reminder>& reminders, const QDate& today);
// "Hoy · 14:30 · Juan Pérez": the day ("Hoy", "Mañana" or "25/12"), the time and the client.
QString lineaProximo(const Reminder& reminder, const QDate& today);

// The thirty tips, and the one of a day: days since the 1st of January, modulo 30.
const QStringList& consejos();
QString consejoDelDia(const QDate& date);

// The "Facturado" figure from the month's `ingresos`, with its cents when it has some; else $0.
QString facturado(const QVariant& ingresos);

// The activity bars' heights for a bar area `areaHeight` high: every bar at least 28.
QList<int> alturasBarras(const QList<qint64>& values, int areaHeight);

} // namespace DashboardTextos
