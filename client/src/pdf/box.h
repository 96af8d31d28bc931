#pragma once

#include "pdf/element.h"
#include "pdf/style.h"

#include <QPainterPath>
#include <QRectF>

namespace obr::pdf {

// A rectangle with fill, border, rounded corners and padding around one optional child. A box is
// never cut across pages: a body block that must be breakable is made of several boxes.
class Box : public Element
{
public:
    Box(BoxStyle style, ElementPtr child);

    const BoxStyle& style() const { return m_style; }

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    BoxStyle m_style;
    ElementPtr m_child;
    QPointF m_childOffset;
};

// The outline of rect with each corner rounded by its own radius (clamped to half the shorter side).
QPainterPath roundedRectPath(const QRectF& rect, const Corners& radius);

} // namespace obr::pdf
