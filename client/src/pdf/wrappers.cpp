/*
 * Three single-child wrappers that pass width queries, layout and painting through to their child,
 * each adding one behaviour: Expanded reports a flex share and stretches to a bounded height,
 * Align shifts its child horizontally within the offered width, and KeepTogether declines to be
 * cut unless it already starts a page. With a null child, each paints nothing and reports a
 * natural width of 0. Align computes its offset in doLayout, so paint depends on a layout having
 * run first.
 */
#include "pdf/wrappers.h"

namespace obr::pdf {

// A flex of zero or below becomes 1, so an Expanded always takes some share of the space left.
Expanded::Expanded(ElementPtr child, int flex)
    : m_child(std::move(child))
    , m_flex(qMax(1, flex))
{ }

qreal Expanded::naturalWidth()
{
    return m_child ? m_child->naturalWidth() : 0;
}

QSizeF Expanded::doLayout(qreal width, qreal maxHeight)
{
    // Example: with maxHeight 500 and a child 120 tall, the result is the full width by 500; with
    // an unbounded height it is the full width by 120.
    const QSizeF childSize = m_child ? m_child->layout(width, maxHeight) : QSizeF();
    // Given a bounded height the expanded element fills it; otherwise it is as tall as its content.
    return {width, maxHeight < kUnbounded ? qMax(maxHeight, childSize.height()) : childSize.height()};
}

void Expanded::paint(QPainter& painter, QPointF topLeft) const
{
    if (m_child)
        m_child->paint(painter, topLeft);
}

Align::Align(ElementPtr child, Qt::Alignment alignment)
    : m_child(std::move(child))
    , m_alignment(alignment)
{ }

qreal Align::naturalWidth()
{
    return m_child ? m_child->naturalWidth() : 0;
}

QSizeF Align::doLayout(qreal width, qreal maxHeight)
{
    if (!m_child)
        return {width, 0};
    // The child is laid out no wider than its natural width, which leaves room to shift it.
    // Example: with width 400 and natural width 250, HCenter gives m_dx 75 and Right gives 150.
    const QSizeF childSize = m_child->layout(qMin(width, m_child->naturalWidth()), maxHeight);
    m_dx = 0;
    if (m_alignment & Qt::AlignHCenter)
        m_dx = (width - childSize.width()) / 2;
    else if (m_alignment & Qt::AlignRight)
        m_dx = width - childSize.width();
    // Clamping to 0 keeps a child that came out wider than the offered width from being pushed
    // left of topLeft.
    m_dx = qMax<qreal>(0, m_dx);
    return {width, childSize.height()};
}

void Align::paint(QPainter& painter, QPointF topLeft) const
{
    if (m_child)
        m_child->paint(painter, topLeft + QPointF(m_dx, 0));
}

KeepTogether::KeepTogether(ElementPtr child)
    : m_child(std::move(child))
{ }

qreal KeepTogether::naturalWidth()
{
    return m_child ? m_child->naturalWidth() : 0;
}

QSizeF KeepTogether::doLayout(qreal width, qreal maxHeight)
{
    return m_child ? m_child->layout(width, maxHeight) : QSizeF(width, 0);
}

void KeepTogether::paint(QPainter& painter, QPointF topLeft) const
{
    if (m_child)
        m_child->paint(painter, topLeft);
}

std::optional<Split> KeepTogether::split(qreal availableHeight, bool atPageTop)
{
    // Only a block that starts a page and still does not fit (taller than a page) is cut.
    if (!m_child || !atPageTop)
        return std::nullopt;
    // The child is laid out again with the width and height this wrapper last received, so its
    // split works from a current layout.
    m_child->layout(laidOutWidth(), laidOutMaxHeight());
    return m_child->split(availableHeight, true);
}

} // namespace obr::pdf
