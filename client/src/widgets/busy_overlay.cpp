/*
 * Covers its target with a child overlay kept at the target's full rect: the constructor and
 * setBusy size it, and the event filter follows resizes. setBusy(true) shows and raises it above
 * the target's other children and paints the theme background at 60% opacity around a centred 36
 * px spinner; isBusy() is its visibility.
 */
#include "widgets/busy_overlay.h"

#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

BusyOverlay::BusyOverlay(QWidget* target)
    : QWidget(target)
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(new Spinner(36, this), 0, Qt::AlignCenter);
    target->installEventFilter(this);
    setGeometry(target->rect());
    hide();
}

void BusyOverlay::setBusy(bool busy)
{
    if (busy) {
        setGeometry(parentWidget()->rect());
        show();
        raise();
    } else {
        hide();
    }
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor veil = Theme::main().background;
    veil.setAlphaF(0.6f);
    p.fillRect(rect(), veil);
}
