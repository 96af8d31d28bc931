#pragma once

#include "pdf/element.h"
#include "pdf/style.h"

#include <vector>

namespace obr::pdf {

// Children one under the other, each given the full width. In the page flow a column is cut between
// two children (or inside the child that straddles the page end, when that child can be cut); wrap it
// in KeepTogether to keep it whole. With a bounded height, expanded children share the height left.
class Column : public Element
{
public:
    Column(std::vector<ElementPtr> children, qreal spacing = 0);

    const std::vector<ElementPtr>& children() const { return m_children; }

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    std::optional<Split> split(qreal availableHeight, bool atPageTop) override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    std::vector<ElementPtr> m_children;
    qreal m_spacing;
    std::vector<qreal> m_offsets;
};

} // namespace obr::pdf
