/*
 * Paints the brand tile centred in its fixed-size widget: stacked shadow layers first, then the
 * gradient rounded square, then the white icon glyph.
 */
#include "screens/auth/logo_mark.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

LogoMark::LogoMark(const QString& icon, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
{
    // Room around the tile for its shadow.
    setFixedSize(size + 24, size + 24);
}

void LogoMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile is centred and then lifted 4 px, leaving more room below it for the shadow.
    const QRectF tile((width() - m_size) / 2.0, (height() - m_size) / 2.0 - 4, m_size, m_size);
    const qreal radius = m_size * 0.28;
    // Soft shadow: a few widening translucent layers.
    for (int i = 6; i >= 1; --i) {
        QColor shadow = Theme::main().accent;
        shadow.setAlphaF(0.05f);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        // Layer i reaches 1.5·i px past each side and starts 6−i px below the tile's top, so for i
        // = 6 it runs from the top to 18 px below the tile; the overlapping layers darken towards
        // the tile.
        p.drawRoundedRect(tile.adjusted(-i * 1.5, -i * 1.0 + 6, i * 1.5, i * 2.0 + 6), radius + i, radius + i);
    }
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0.0, Theme::main().accent);
    fill.setColorAt(1.0, Theme::purple());
    QPainterPath path;
    path.addRoundedRect(tile, radius, radius);
    p.fillPath(path, fill);
    p.setPen(Qt::white);
    // The glyph is half the tile size.
    p.setFont(Icons::font(int(m_size * 0.5)));
    p.drawText(tile, Qt::AlignCenter, Icons::glyph(m_icon));
}
