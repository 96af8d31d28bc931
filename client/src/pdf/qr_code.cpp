/*
 * Turns text into a QR module grid with the qrcodegen library and paints it as one filled vector
 * path. The matrix is built once in the constructor and kept. Paint divides the side by the symbol
 * size plus both quiet zones to get the module edge. It then merges each row's consecutive dark
 * modules into a single rectangle.
 */
#include "pdf/qr_code.h"

#include <QPainter>
#include <QPainterPath>
#include <qrcodegen.hpp>

namespace obr::pdf {

QrMatrix qrMatrix(const QString& text)
{
    QrMatrix matrix;
    try {
        const QByteArray utf8 = text.toUtf8();
        const auto code = qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::LOW);
        matrix.size = code.getSize();
        matrix.dark.resize(size_t(matrix.size) * size_t(matrix.size));
        for (int y = 0; y < matrix.size; ++y)
            for (int x = 0; x < matrix.size; ++x)
                matrix.dark[size_t(y) * size_t(matrix.size) + size_t(x)] = code.getModule(x, y);
    } catch (const qrcodegen::data_too_long&) {
        return {};
    }
    return matrix;
}

QrCode::QrCode(QString text, qreal side, QColor color, int quietZone)
    : m_text(std::move(text))
    , m_side(qMax<qreal>(0, side))
    , m_color(std::move(color))
    , m_quietZone(qMax(0, quietZone))
    , m_matrix(qrMatrix(m_text))
{ }

void QrCode::paint(QPainter& painter, QPointF topLeft) const
{
    if (m_matrix.size == 0)
        return;
    // Side 100 for a 21-module symbol with quietZone 2 gives 100 / 25 = 4 points per module.
    const qreal module = m_side / (m_matrix.size + 2 * m_quietZone);
    const QPointF origin = topLeft + QPointF(module * m_quietZone, module * m_quietZone);
    // One path of horizontal runs: few operators in the PDF, and no hairline seams between modules
    // since the viewer fills the whole symbol at once.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < m_matrix.size; ++y) {
        int x = 0;
        while (x < m_matrix.size) {
            if (!m_matrix.at(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            // Extends the run to the last consecutive dark module, so x ends on the first light
            // module or the row end.
            while (x < m_matrix.size && m_matrix.at(x, y))
                ++x;
            path.addRect(QRectF(origin.x() + start * module, origin.y() + y * module, (x - start) * module, module));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawPath(path);
}

} // namespace obr::pdf
