/*
 * Drawing helpers shared by ticket card delegates: the list card frame with an optional accent
 * outline, a round counter, and a single text line elided to its box.
 */
#include "screens/soporte/ticket_card_painting.h"

#include "widgets/list_card.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

QRect TicketCardPainting::card(QPainter& p, const QStyleOptionViewItem& option, int gap, bool highlighted)
{
    const QRect card = paintListCard(p, option, gap);
    if (highlighted || (option.state & QStyle::State_HasFocus)) {
        p.setPen(QPen(Theme::main().accent, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 px so the 2 px pen stays inside the card's edge, with an 18 px corner radius.
        p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 18, 18);
    }
    return card;
}

void TicketCardPainting::counter(QPainter& p, const QRect& circle, qint64 value, bool strong)
{
    const Theme::Palette& pal = Theme::main();
    p.setPen(strong ? Qt::NoPen : QPen(pal.border, 1));
    p.setBrush(strong ? pal.accent : Theme::raised());
    p.drawEllipse(circle);
    p.setPen(strong ? QColor(Qt::white) : pal.textSecondary);
    // Counts above 99 collapse: 42 shows "42", 100 shows "99+".
    const QString text = value > 99 ? QStringLiteral("99+") : QString::number(value);
    // Circles at least 34 px tall get size 15 text, smaller ones size 11; the user card's 24 px
    // counter uses 11.
    p.setFont(Theme::font(circle.height() >= 34 ? 15 : 11, QFont::ExtraBold));
    p.drawText(circle, Qt::AlignCenter, text);
}

void TicketCardPainting::line(QPainter& p, const QRect& box, const QString& text)
{
    QString flat = text;
    // Line breaks become spaces so a multi-line message still fits one line before eliding.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(flat, Qt::ElideRight, box.width()));
}
