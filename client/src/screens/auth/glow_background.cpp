/*
 * Paints the auth backdrop on every paint: a radial wash from the card colour to the background,
 * then two translucent corner glows drawn by the local helper.
 */
#include "screens/auth/glow_background.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

// Alpha fades from strength at the centre, to 35% of it at 0.55 of the radius, to zero at the
// edge.
void glow(QPainter& p, const QPointF& centre, qreal radius, QColor colour, qreal strength)
{
    QRadialGradient g(centre, radius);
    colour.setAlphaF(float(strength));
    g.setColorAt(0.0, colour);
    colour.setAlphaF(float(strength * 0.35));
    g.setColorAt(0.55, colour);
    colour.setAlphaF(0.0f);
    g.setColorAt(1.0, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

} // namespace

GlowBackground::GlowBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GlowBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme::Palette& pal = Theme::main();
    QRadialGradient wash(QPointF(width() * 0.5, height() * 0.35), std::max(width(), height()) * 0.9);
    wash.setColorAt(0.0, pal.card);
    wash.setColorAt(1.0, pal.background);
    p.fillRect(rect(), wash);
    // The glow radius follows the larger side: 1000 px gives 380, 400 px rises to the 220 floor,
    // and 2000 px stops at 520.
    const qreal r = std::clamp(std::max(width(), height()) * 0.38, 220.0, 520.0);
    glow(p, QPointF(width() - r * 0.25, r * 0.2), r, pal.accent, 0.30);
    glow(p, QPointF(r * 0.2, height() - r * 0.25), r * 0.9, Theme::purple(), 0.24);
}
