/*
 * Decodes image bytes into a QImage with a size cap, and places it as a page element that keeps
 * its proportions inside a frame. Layout picks the frame: the fixed one if given, otherwise the
 * width offered with a height taken from the image's aspect ratio. Paint centres the picture in
 * that frame through fittedRect. When the source has more pixels than print resolution needs,
 * paint draws a downscaled copy that is kept between paints.
 */
#include "pdf/image.h"

#include <QPainter>

namespace obr::pdf {

namespace {

// 300 dots per inch: what paper shows, and no more.
constexpr qreal kPixelsPerPoint = 300.0 / 72.0;

} // namespace

QImage decodeImage(const QByteArray& bytes, int maxSide)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    // A maxSide of 0 or less turns the cap off; a 4000×3000 photo with maxSide 1024 becomes
    // 1024×768.
    if (maxSide > 0 && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

Image::Image(QImage image, std::optional<QSizeF> frame)
    : m_image(std::move(image))
    , m_frame(frame)
{ }

qreal Image::naturalWidth()
{
    if (m_frame)
        return m_frame->width();
    return m_image.isNull() ? 0 : m_image.width();
}

QSizeF Image::doLayout(qreal width, qreal maxHeight)
{
    if (m_frame)
        return *m_frame;
    if (m_image.isNull() || m_image.width() == 0)
        return {width, 0};
    // The height follows the aspect ratio: width 200 for a 400×100 image gives 50. It is then
    // clipped to maxHeight, and fittedRect shrinks the picture to fit the clipped frame.
    const qreal height = width * m_image.height() / m_image.width();
    return {width, qMin(height, maxHeight)};
}

QRectF Image::fittedRect(QSizeF frame) const
{
    if (m_image.isNull() || frame.isEmpty())
        return {};
    const QSizeF fitted = QSizeF(m_image.size()).scaled(frame, Qt::KeepAspectRatio);
    return {QPointF((frame.width() - fitted.width()) / 2, (frame.height() - fitted.height()) / 2), fitted};
}

void Image::paint(QPainter& painter, QPointF topLeft) const
{
    const QRectF target = fittedRect(size());
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize needed = (target.size() * kPixelsPerPoint).toSize();
    // The original is drawn when either side is already no larger than 300 dpi needs, so the
    // picture is never enlarged for print.
    if (m_image.width() <= needed.width() || m_image.height() <= needed.height()) {
        painter.drawImage(target.translated(topLeft), m_image);
        return;
    }
    // The same element paints every page's header: scaled once, it is embedded once.
    if (m_printed.size() != needed) {
        // Rescaled only when the painted size differs from the cached copy.
        m_printed = m_image.scaled(needed, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawImage(target.translated(topLeft), m_printed);
}

} // namespace obr::pdf
