#pragma once

#include "pdf/element.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <optional>

namespace obr::pdf {

// Decodes image file bytes (PNG, JPEG, WebP... whatever Qt reads). Pictures larger than maxSide
// pixels are scaled down first: a phone photo used as a logo would otherwise be embedded whole.
// Null when the bytes are not an image. Decode once and reuse the QImage in every page header, so the
// PDF embeds it once.
QImage decodeImage(const QByteArray& bytes, int maxSide = 1024);

// An image scaled to fit its frame (up or down, keeping its proportions) and centred in it. The frame
// is the given size, or else the width offered with the image's proportions. A null image paints
// nothing but still takes its frame, so a missing picture never moves the rest of the page.
class Image : public Element
{
public:
    Image(QImage image, std::optional<QSizeF> frame = std::nullopt);

    const QImage& image() const { return m_image; }

    // Where the picture lands inside a frame of the given size placed at the origin.
    QRectF fittedRect(QSizeF frame) const;

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    QImage m_image;
    std::optional<QSizeF> m_frame;
    // The picture at print resolution for the size it is painted at, made on first paint: a large
    // logo in a small box would otherwise be embedded (and compressed) whole.
    mutable QImage m_printed;
};

} // namespace obr::pdf
