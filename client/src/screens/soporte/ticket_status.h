#pragma once

#include <QColor>
#include <QString>

// How a ticket's status is shown: "cerrado" grey, "respondido" green, anything else orange.
namespace TicketStatus {

struct Look
{
    QString text;
    QString icon;
    QColor color;
};

Look of(const QString& status);

} // namespace TicketStatus
