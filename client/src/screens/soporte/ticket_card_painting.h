#pragma once

#include <QRect>

class QPainter;
class QString;
class QStyleOptionViewItem;

// What the user's ticket cards and support's inbox cards paint alike.
namespace TicketCardPainting {

// The list card, its border in the accent when `highlighted` (unread messages) or focused.
QRect card(QPainter& painter, const QStyleOptionViewItem& option, int gap, bool highlighted);
// A round counter: the accent filled when `strong`, muted otherwise.
void counter(QPainter& painter, const QRect& circle, qint64 value, bool strong);
// One line of text cut with an ellipsis to the box (line breaks read as blanks).
void line(QPainter& painter, const QRect& box, const QString& text);

} // namespace TicketCardPainting
