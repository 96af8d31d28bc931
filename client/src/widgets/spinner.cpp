/*
 * Spins a 100-degree arc over a faint full ring. A looping animation runs from 0 to 360 every 900
 * ms, but only while the widget is shown, and each step stores the angle and repaints.
 */
#include "widgets/spinner.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(int size, QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
    , m_color(Theme::main().accent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setStartValue(0);
    m_animation->setEndValue(360);
    m_animation->setDuration(900);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toInt();
        update();
    });
}

void Spinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a ninth of the width, never under 2 pixels; insetting the rectangle by it
    // keeps the stroke inside the widget.
    const int w = std::max(2, width() / 9);
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    QColor track = m_color;
    track.setAlphaF(0.2f);
    p.setPen(QPen(track, w));
    p.drawEllipse(r);
    p.setPen(QPen(m_color, w, Qt::SolidLine, Qt::RoundCap));
    // Qt arcs take sixteenths of a degree, and a negated start angle makes the arc turn clockwise.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent*)
{
    m_animation->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_animation->stop();
}
