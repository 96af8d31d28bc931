/*
 * Lays out and paints a Box. Layout fixes the outer size from the style's width and height, or
 * from the child plus padding. It lays the child out inside the padding and records where the
 * child goes according to the content alignment. Paint then draws the fill, the border and the
 * child at the recorded position. roundedRectPath builds the outline that both fill and border
 * use, clamping each corner's radius to half the shorter side.
 */
#include "pdf/box.h"

#include <QPainter>

namespace obr::pdf {

Box::Box(BoxStyle style, ElementPtr child)
    : m_style(std::move(style))
    , m_child(std::move(child))
{ }

qreal Box::naturalWidth()
{
    // A fixed style width wins outright; otherwise the padding is added to the child's natural
    // width, or stands alone when there is no child.
    if (m_style.width())
        return *m_style.width();
    return m_style.padding().horizontal() + (m_child ? m_child->naturalWidth() : 0);
}

QSizeF Box::doLayout(qreal width, qreal maxHeight)
{
    const qreal outerWidth = m_style.width() ? *m_style.width() : width;
    const qreal innerWidth = qMax<qreal>(0, outerWidth - m_style.padding().horizontal());
    // The child gets a height limit only when the box has a fixed height or the parent passed a
    // limit; in both cases the padding comes off first, never going below 0.
    qreal innerMaxHeight = kUnbounded;
    if (m_style.height())
        innerMaxHeight = qMax<qreal>(0, *m_style.height() - m_style.padding().vertical());
    else if (maxHeight < kUnbounded)
        innerMaxHeight = qMax<qreal>(0, maxHeight - m_style.padding().vertical());

    QSizeF childSize;
    if (m_child)
        childSize = m_child->layout(innerWidth, innerMaxHeight);
    // Without a fixed height the box wraps the child: a 40-point child with 6 points of padding
    // above and below gives 52.
    const qreal outerHeight = m_style.height() ? *m_style.height() : childSize.height() + m_style.padding().vertical();
    const qreal innerHeight = qMax<qreal>(0, outerHeight - m_style.padding().vertical());

    qreal dx = 0;
    if (m_style.contentAlign() & Qt::AlignHCenter)
        dx = (innerWidth - childSize.width()) / 2;
    else if (m_style.contentAlign() & Qt::AlignRight)
        dx = innerWidth - childSize.width();
    qreal dy = 0;
    if (m_style.contentAlign() & Qt::AlignVCenter)
        dy = (innerHeight - childSize.height()) / 2;
    else if (m_style.contentAlign() & Qt::AlignBottom)
        dy = innerHeight - childSize.height();
    // Offsets are clamped at 0, so a child wider or taller than the inside starts at the padding
    // instead of outside it.
    m_childOffset = QPointF(m_style.padding().left + qMax<qreal>(0, dx), m_style.padding().top + qMax<qreal>(0, dy));
    return {outerWidth, outerHeight};
}

void Box::paint(QPainter& painter, QPointF topLeft) const
{
    const QRectF outer(topLeft, size());
    const bool hasBorder = m_style.border().width > 0 && m_style.border().color.alpha() > 0;
    if (m_style.fill().isValid() && m_style.fill().alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_style.fill());
        if (m_style.radius().isZero())
            painter.drawRect(outer);
        else
            painter.drawPath(roundedRectPath(outer, m_style.radius()));
    }
    if (hasBorder) {
        // Stroked on the centre line of a rectangle inset by half the width, so it stays inside the box.
        const qreal half = m_style.border().width / 2;
        const QRectF line = outer.adjusted(half, half, -half, -half);
        const Corners& r = m_style.radius();
        // Radii shrink by the same half width so the stroke follows the fill's corners: a radius
        // of 8 with a 2-point border becomes 7.
        const Corners inset{qMax<qreal>(0, r.topLeft - half), qMax<qreal>(0, r.topRight - half),
                            qMax<qreal>(0, r.bottomRight - half), qMax<qreal>(0, r.bottomLeft - half)};
        QPen pen(m_style.border().color, m_style.border().width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRectPath(line, inset));
    }
    if (m_child)
        m_child->paint(painter, topLeft + m_childOffset);
}

QPainterPath roundedRectPath(const QRectF& rect, const Corners& radius)
{
    // For a 100×30 rect the limit is 15, so a radius of 20 is drawn as 15 and neighbouring corners
    // never overlap.
    const qreal limit = qMin(rect.width(), rect.height()) / 2;
    const auto clamp = [limit](qreal r) { return qBound<qreal>(0, r, limit); };
    const qreal tl = clamp(radius.topLeft);
    const qreal tr = clamp(radius.topRight);
    const qreal br = clamp(radius.bottomRight);
    const qreal bl = clamp(radius.bottomLeft);

    QPainterPath path;
    // The path starts where the top-left arc ends and goes clockwise. Each arcTo sweeps a negative
    // 90 degrees, and a zero radius skips its arc, leaving a sharp corner.
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace obr::pdf
