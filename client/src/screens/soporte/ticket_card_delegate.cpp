/*
 * Paints one user ticket card from the TicketListModel behind the index, not from its data roles.
 * It draws the card frame (outlined while the user has unread answers), a chat avatar centred on
 * the left, the status chip in the top right with the unread counter below it, and up to three
 * one-line texts in the space between them. The painter state is saved first and restored at the
 * end so pen, brush and font do not carry over to the next row.
 */
#include "screens/soporte/ticket_card_delegate.h"

#include "screens/soporte/ticket_card_painting.h"
#include "screens/soporte/ticket_list_model.h"
#include "screens/soporte/ticket_status.h"
#include "widgets/icons.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"

#include <QPainter>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int Gap = 10;
constexpr int Pad = 16;
constexpr int Avatar = 46;
constexpr int Counter = 24;
} // namespace

void TicketCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TicketListModel*>(index.model());
    // An index from any other model paints nothing.
    if (!model) {
        return;
    }
    const SupportTicket& t = model->ticket(index.row());
    const bool unread = t.unreadUser > 0;
    const Theme::Palette& pal = Theme::main();
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Every position below is measured from this card rect, which the frame helper returns after
    // applying the Gap.
    const QRect card = TicketCardPainting::card(p, option, Gap, unread);

    // Centred vertically on the card, Pad in from its left edge.
    const QRect avatar(card.left() + Pad, card.center().y() - Avatar / 2, Avatar, Avatar);
    QColor wash = pal.accent;
    wash.setAlphaF(unread ? 0.3f : 0.16f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawEllipse(avatar);
    p.setPen(unread ? QColor(Qt::white) : pal.accent);
    p.setFont(Icons::font(24));
    p.drawText(avatar, Qt::AlignCenter, Icons::glyph(u"chat"_s));

    const TicketStatus::Look look = TicketStatus::of(t.status);
    const QSize chip = StatusChip::sizeFor(look.text);
    // The chip is right-aligned Pad in from the card's right edge and 18 px below its top.
    const QPoint chipAt(card.right() - Pad - chip.width(), card.top() + 18);
    StatusChip::paint(p, chipAt, look.text, look.icon, look.color);
    if (unread) {
        // The counter sits 10 px under the chip, right-aligned with it.
        const QRect circle(card.right() - Pad - Counter, chipAt.y() + chip.height() + 10, Counter, Counter);
        TicketCardPainting::counter(p, circle, t.unreadUser, true);
    }

    const int left = avatar.right() + 14;
    const int right = chipAt.x() - 12;
    // Text fills the space from 14 px after the avatar to 12 px before the chip; when a wide chip
    // leaves a negative span, the width clamps to 0 and the lines elide to nothing.
    const int width = std::max(0, right - left);
    p.setFont(Theme::font(12, QFont::DemiBold));
    p.setPen(pal.textSecondary);
    TicketCardPainting::line(p, QRect(left, card.top() + 14, width, 18), t.number() + u" · "_s + t.category);
    p.setFont(Theme::font(16, QFont::Bold));
    p.setPen(pal.text);
    TicketCardPainting::line(p, QRect(left, card.top() + 34, width, 24), t.subject);
    // The third line is drawn only when there is a last message, leaving the lower part of the
    // card blank otherwise.
    if (!t.lastMessage.isEmpty()) {
        p.setFont(Theme::font(13));
        p.setPen(pal.textSecondary);
        TicketCardPainting::line(p, QRect(left, card.top() + 62, width, 20), t.lastMessage);
    }
    p.restore();
}
