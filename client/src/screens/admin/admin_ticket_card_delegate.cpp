/*
 * Paints one row of the admin ticket list from the TicketListModel behind the index. It draws the
 * card first, then the unread counter circle on the left, the status chip at the top right, and
 * three text lines between them. The subject stops before the chip, while the second and third
 * lines run to the card's right padding. The painter state is saved and restored around all of it.
 */
#include "screens/admin/admin_ticket_card_delegate.h"

#include "screens/soporte/ticket_card_painting.h"
#include "screens/soporte/ticket_list_model.h"
#include "screens/soporte/ticket_status.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QPainter>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int Gap = 10;
constexpr int Pad = 16;
constexpr int Counter = 40;
} // namespace

void AdminTicketCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    // A row from any other model paints nothing at all.
    const auto* model = qobject_cast<const TicketListModel*>(index.model());
    if (!model) {
        return;
    }
    const SupportTicket& t = model->ticket(index.row());
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = TicketCardPainting::card(p, option, Gap, false);

    const QRect circle(card.left() + Pad, card.center().y() - Counter / 2, Counter, Counter);
    TicketCardPainting::counter(p, circle, t.unreadAdmin, t.unreadAdmin >= 1);

    const TicketStatus::Look look = TicketStatus::of(t.status);
    const QSize chip = StatusChip::sizeFor(look.text);
    const QPoint chipAt(card.right() - Pad - chip.width(), card.top() + 16);
    StatusChip::paint(p, chipAt, look.text, look.icon, look.color);

    const int left = circle.right() + 14;
    // The subject ends 12 px before the chip. The width is clamped at 0 so a narrow card, where
    // the chip reaches past the counter, gives an empty rect instead of a negative width.
    const int width = std::max(0, chipAt.x() - 12 - left);
    const int fullWidth = std::max(0, card.right() - Pad - left);
    p.setFont(Theme::font(16, QFont::Bold));
    p.setPen(pal.text);
    TicketCardPainting::line(p, QRect(left, card.top() + 14, width, 24), t.subject);
    p.setFont(Theme::font(13));
    p.setPen(pal.textSecondary);
    TicketCardPainting::line(p, QRect(left, card.top() + 42, fullWidth, 20), t.userName + u" · "_s + t.category);
    TicketCardPainting::line(p, QRect(left, card.top() + 62, fullWidth, 20), t.lastMessage);
    p.restore();
}
