/*
 * Lays children out left to right in two passes. Children that are not expanded first take their
 * natural widths, clamped to what is still free. Flex children then split the remainder in
 * proportion to their factors. Each child is then laid out at its width, the row takes the tallest
 * child's height, and per-child offsets from the cross alignment are stored for paint.
 */
#include "pdf/row.h"

namespace obr::pdf {

Row::Row(std::vector<ElementPtr> children, qreal spacing, CrossAlign align)
    : m_spacing(spacing)
    , m_align(align)
{
    // Null children are dropped here, so later loops never test for null.
    for (auto& child : children)
        if (child)
            m_children.push_back(std::move(child));
}

qreal Row::naturalWidth()
{
    qreal total = 0;
    for (const auto& child : m_children)
        total += child->naturalWidth();
    return total + m_spacing * qMax<qsizetype>(0, qsizetype(m_children.size()) - 1);
}

QSizeF Row::doLayout(qreal width, qreal maxHeight)
{
    const qreal spacing = m_spacing * qMax<qsizetype>(0, qsizetype(m_children.size()) - 1);
    std::vector<qreal> widths(m_children.size(), 0);
    qreal used = spacing;
    int flexTotal = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const int flex = m_children[i]->flex();
        if (flex > 0) {
            flexTotal += flex;
            continue;
        }
        // Clamped to the width minus what earlier children and all the gaps already use, so a
        // child late in an overfull row can get 0.
        widths[i] = qBound<qreal>(0, m_children[i]->naturalWidth(), width - used);
        used += widths[i];
    }
    const qreal remaining = qMax<qreal>(0, width - used);
    // With 100 points left and flexes 1 and 3, the shares are 25 and 75. remaining is never
    // negative, so flex children in an overfull row get 0.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (const int flex = m_children[i]->flex(); flex > 0)
            widths[i] = remaining * flex / flexTotal;

    qreal height = 0;
    std::vector<qreal> heights(m_children.size(), 0);
    for (size_t i = 0; i < m_children.size(); ++i) {
        heights[i] = m_children[i]->layout(widths[i], maxHeight).height();
        height = qMax(height, heights[i]);
    }

    m_offsets.assign(m_children.size(), QPointF());
    qreal x = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        qreal y = 0;
        if (m_align == CrossAlign::Center)
            y = (height - heights[i]) / 2;
        else if (m_align == CrossAlign::End)
            y = height - heights[i];
        m_offsets[i] = QPointF(x, y);
        x += widths[i] + m_spacing;
    }
    return {width, height};
}

void Row::paint(QPainter& painter, QPointF topLeft) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->paint(painter, topLeft + m_offsets[i]);
}

} // namespace obr::pdf
