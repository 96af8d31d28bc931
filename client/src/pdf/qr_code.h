#pragma once

#include "pdf/element.h"

#include <QColor>
#include <QString>
#include <vector>

namespace obr::pdf {

// The modules of a QR symbol, row by row; size 0 when the text is too long for any QR version.
struct QrMatrix
{
    int size = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};

// Encodes text as UTF-8 at the lowest error correction level that still fits the smallest version,
// raised as far as that version allows.
QrMatrix qrMatrix(const QString& text);

// A square QR code drawn as vector squares, so it stays sharp at any print resolution. The frame holds
// the symbol plus quietZone modules of blank space on each side; the surroundings may provide that
// space instead.
class QrCode : public Element
{
public:
    QrCode(QString text, qreal side, QColor color = Qt::black, int quietZone = 0);

    // What was given to the encoder.
    const QString& text() const { return m_text; }
    const QrMatrix& matrix() const { return m_matrix; }

    qreal naturalWidth() override { return m_side; }
    void paint(QPainter& painter, QPointF topLeft) const override;

protected:
    QSizeF doLayout(qreal, qreal) override { return {m_side, m_side}; }

private:
    QString m_text;
    qreal m_side;
    QColor m_color;
    int m_quietZone;
    QrMatrix m_matrix;
};

} // namespace obr::pdf
