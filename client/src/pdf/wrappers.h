#pragma once

#include "pdf/element.h"

#include <Qt>

namespace obr::pdf {

// Takes a share of the space left in a row (width) or in a column of bounded height (height); in the
// body of a document, of the space left on the page (so what follows sits at the bottom).
class Expanded : public Element
{
public:
    Expanded(ElementPtr child, int flex);

    int flex() const override { return m_flex; }
    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    ElementPtr m_child;
    int m_flex;
};

// Takes the full width offered and places its child, at the child's natural width, to the left,
// centre or right.
class Align : public Element
{
public:
    Align(ElementPtr child, Qt::Alignment alignment);

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    ElementPtr m_child;
    Qt::Alignment m_alignment;
    qreal m_dx = 0;
};

// A block the page flow never cuts: when it does not fit on the current page it starts the next one.
// Only a block taller than a whole page is cut after all (or clipped, when its content cannot be cut).
class KeepTogether : public Element
{
public:
    explicit KeepTogether(ElementPtr child);

    bool keepsTogether() const override { return true; }
    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    std::optional<Split> split(qreal availableHeight, bool atPageTop) override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    ElementPtr m_child;
};

} // namespace obr::pdf
