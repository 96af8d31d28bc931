#pragma once

#include <QRect>

class QPainter;
class QStyleOptionViewItem;

// The rounded card every long list paints per row (model/view delegates): a gap between rows,
// the border and fill lifting on hover. Returns the card's rectangle for the contents.
QRect paintListCard(QPainter& painter, const QStyleOptionViewItem& option, int gap);
