#pragma once

#include "pdf/element.h"
#include "pdf/style.h"

#include <vector>

namespace obr::pdf {

// Children side by side. A child that is not expanded gets its natural width (as much as is left);
// expanded children share what remains by their flex factors. spacing separates two children; align
// places children shorter than the row. A row is never cut across pages.
class Row : public Element
{
public:
    Row(std::vector<ElementPtr> children, qreal spacing = 0, CrossAlign align = CrossAlign::Start);

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    std::vector<ElementPtr> m_children;
    qreal m_spacing;
    CrossAlign m_align;
    std::vector<QPointF> m_offsets;
};

} // namespace obr::pdf
