/*
 * Measures and paints a pill-shaped chip, 26 pixels high, holding an icon glyph followed by bold
 * 12-pixel text. sizeFor and paint are static, so a delegate can draw the same chip without a
 * widget. The widget only stores text, icon and colour and calls paint, centred vertically in its
 * own height.
 */
#include "widgets/status_chip.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int Height = 26;
constexpr int IconSize = 15;
constexpr int PadLeft = 8;
constexpr int PadRight = 10;
constexpr int Gap = 5;

QFont chipFont()
{
    return Theme::font(12, QFont::Bold);
}
} // namespace

StatusChip::StatusChip(const QString& text, const QString& icon, const QColor& color, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set(text, icon, color);
}

void StatusChip::set(const QString& text, const QString& icon, const QColor& color)
{
    m_text = text;
    m_icon = icon;
    m_color = color;
    setAccessibleName(text);
    // The size hint depends on the text, so layouts must be told to ask again.
    updateGeometry();
    update();
}

QSize StatusChip::sizeFor(const QString& text)
{
    const QFontMetrics fm(chipFont());
    // For text 40 pixels wide: 8 + 15 + 5 + 40 + 10 = 78 by 26.
    return QSize(PadLeft + IconSize + Gap + fm.horizontalAdvance(text) + PadRight, Height);
}

QSize StatusChip::sizeHint() const
{
    return sizeFor(m_text);
}

QRect StatusChip::paint(QPainter& p, const QPoint& topLeft, const QString& text, const QString& icon,
                        const QColor& color)
{
    const QRect area(topLeft, sizeFor(text));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor wash = color;
    wash.setAlphaF(0.16f);
    QColor edge = color;
    edge.setAlphaF(0.35f);
    p.setPen(QPen(edge, 1));
    p.setBrush(wash);
    // The half-pixel inset keeps the 1-pixel edge sharp, and a radius of half the height makes
    // fully round ends.
    p.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), Height / 2.0, Height / 2.0);
    p.setPen(color);
    p.setFont(Icons::font(IconSize));
    p.drawText(QRect(area.left() + PadLeft, area.top(), IconSize, Height), Qt::AlignCenter, Icons::glyph(icon));
    p.setFont(chipFont());
    p.drawText(QRect(area.left() + PadLeft + IconSize + Gap, area.top(), area.width(), Height),
               Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
    return area;
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QPoint(0, (height() - Height) / 2), m_text, m_icon, m_color);
}
