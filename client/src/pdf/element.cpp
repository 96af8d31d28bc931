/*
 * Holds what every element shares. layout caches its result by width and height limit, the default
 * split refuses to cut, and measureDevice provides one image whose dpi works out to 1440.
 */
#include "pdf/element.h"

#include <QImage>

namespace obr::pdf {

Element::~Element() = default;

QSizeF Element::layout(qreal width, qreal maxHeight)
{
    width = qMax<qreal>(0, width);
    // The cache starts at -1, so the first call always lays out.
    if (width != m_width || maxHeight != m_maxHeight) {
        m_width = width;
        m_maxHeight = maxHeight;
        m_size = doLayout(width, maxHeight);
    }
    return m_size;
}

std::optional<Split> Element::split(qreal, bool)
{
    return std::nullopt;
}

QPaintDevice* measureDevice()
{
    // QImage reports qRound(dotsPerMeter * 0.0254) as its dpi.
    static QImage device = [] {
        const int dotsPerMeter = qRound(72 * kTextScale / 0.0254);
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace obr::pdf
