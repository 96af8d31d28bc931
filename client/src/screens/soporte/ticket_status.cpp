/*
 * Maps a status to its chip text, icon and color; only the exact values "cerrado" and "respondido"
 * are matched, and any other value reads as open.
 */
#include "screens/soporte/ticket_status.h"

#include "widgets/theme.h"

using namespace Qt::Literals::StringLiterals;

TicketStatus::Look TicketStatus::of(const QString& status)
{
    if (status == u"cerrado"_s) {
        return {u"Cerrado"_s, u"lock"_s, Theme::blueGrey()};
    }
    if (status == u"respondido"_s) {
        return {u"Respondido"_s, u"check_circle"_s, Theme::green()};
    }
    return {u"Abierto"_s, u"schedule"_s, Theme::orange()};
}
