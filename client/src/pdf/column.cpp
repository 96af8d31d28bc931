/*
 * Stacks children vertically. Layout measures the fixed children first, then shares what a bounded
 * height leaves among the flexible ones by their flex, and records each child's top in m_offsets.
 * Both paint and split read those offsets, so they rely on a prior layout. split walks the offsets
 * to the first child that overflows and builds two new columns from the children on either side of
 * the cut.
 */
#include "pdf/column.h"

#include <memory>

namespace obr::pdf {

Column::Column(std::vector<ElementPtr> children, qreal spacing)
    : m_spacing(spacing)
{
    // Null children are dropped here, so every later loop may dereference each entry.
    for (auto& child : children)
        if (child)
            m_children.push_back(std::move(child));
}

qreal Column::naturalWidth()
{
    qreal widest = 0;
    for (const auto& child : m_children)
        widest = qMax(widest, child->naturalWidth());
    return widest;
}

QSizeF Column::doLayout(qreal width, qreal maxHeight)
{
    const qreal spacing = m_spacing * qMax<qsizetype>(0, qsizetype(m_children.size()) - 1);
    std::vector<qreal> heights(m_children.size(), 0);
    qreal used = spacing;
    int flexTotal = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Flex counts only under a height limit; with an unbounded height a flexible child is laid
        // out at its own height like any other.
        if (const int flex = m_children[i]->flex(); flex > 0 && maxHeight < kUnbounded) {
            flexTotal += flex;
            continue;
        }
        heights[i] = m_children[i]->layout(width).height();
        used += heights[i];
    }
    if (flexTotal > 0) {
        // Example: with maxHeight 300, fixed children and spacing using 200, and flexes 1 and 3,
        // the flexible children get 25 and 75.
        const qreal remaining = qMax<qreal>(0, maxHeight - used);
        for (size_t i = 0; i < m_children.size(); ++i)
            if (const int flex = m_children[i]->flex(); flex > 0)
                heights[i] = m_children[i]->layout(width, remaining * flex / flexTotal).height();
    }

    // Spacing goes only between children: three 20-point children with spacing 5 give offsets 0,
    // 25 and 50 and a height of 70.
    m_offsets.assign(m_children.size(), 0);
    qreal y = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_offsets[i] = y;
        y += heights[i] + (i + 1 < m_children.size() ? m_spacing : 0);
    }
    return {width, y};
}

void Column::paint(QPainter& painter, QPointF topLeft) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->paint(painter, topLeft + QPointF(0, m_offsets[i]));
}

std::optional<Split> Column::split(qreal availableHeight, bool atPageTop)
{
    const qreal width = laidOutWidth();
    for (size_t i = 0; i < m_children.size(); ++i) {
        const qreal top = m_offsets[i];
        const qreal bottom = top + m_children[i]->size().height();
        // Children that end within the available height stay in the head; the first one that does
        // not marks the cut.
        if (bottom <= availableHeight + kFitEpsilon)
            continue;

        std::vector<ElementPtr> head(m_children.begin(), m_children.begin() + qsizetype(i));
        std::vector<ElementPtr> tail;
        // Only the first child shares the column's place at the top of a page.
        const bool childAtPageTop = atPageTop && i == 0;
        // The straddling child is cut when it allows cutting, or when it is kept together but is
        // the first child at a page top; otherwise it moves whole to the tail.
        if (!m_children[i]->keepsTogether() || childAtPageTop) {
            m_children[i]->layout(width);
            if (auto part = m_children[i]->split(availableHeight - top, childAtPageTop)) {
                head.push_back(part->head);
                if (part->tail)
                    tail.push_back(part->tail);
            } else {
                tail.push_back(m_children[i]);
            }
        } else {
            tail.push_back(m_children[i]);
        }
        tail.insert(tail.end(), m_children.begin() + qsizetype(i) + 1, m_children.end());
        // Nothing goes before the cut, so the column as a whole cannot be cut here.
        if (head.empty())
            return std::nullopt;
        ElementPtr tailColumn = tail.empty() ? nullptr : std::make_shared<Column>(std::move(tail), m_spacing);
        return Split{std::make_shared<Column>(std::move(head), m_spacing), tailColumn};
    }
    // Every child fits, so there is nothing to cut.
    return std::nullopt;
}

} // namespace obr::pdf
