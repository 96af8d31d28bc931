/*
 * Paints one list row as a rounded card, inset by half the gap above and below, with the accent
 * border and the raised fill while hovered.
 */
#include "widgets/list_card.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

QRect paintListCard(QPainter& painter, const QStyleOptionViewItem& option, int gap)
{
    const Theme::Palette& pal = Theme::main();
    const QRect card = option.rect.adjusted(0, gap / 2, -1, -gap / 2);
    const bool hover = option.state & QStyle::State_MouseOver;
    painter.setPen(QPen(hover ? pal.accent : pal.border, 1));
    painter.setBrush(hover ? Theme::raised() : pal.card);
    // The half-pixel inset puts the 1px border on whole pixels instead of blurring it across two.
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    return card;
}
