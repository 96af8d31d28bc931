#pragma once

#include "pdf/element.h"

namespace obr::pdf {

// Fixed empty space. In the page flow a spacer that does not fit ends the page and is not carried
// over, so the next page does not start with a gap.
class Spacer : public Element
{
public:
    Spacer(qreal width, qreal height);

    qreal naturalWidth() override { return m_width; }
    void paint(QPainter&, QPointF) const override { }
    std::optional<Split> split(qreal availableHeight, bool atPageTop) override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    qreal m_width;
    qreal m_height;
};

} // namespace obr::pdf
