#include "widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>

namespace {

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !guarded(widget)) {
            return false;
        }
        if (event->type() == QEvent::Polish) {
            // A wheel must not hand them focus either (WheelFocus would).
            if (widget->focusPolicy() == Qt::WheelFocus) {
                widget->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (widget->hasFocus()) {
            return false;
        }
        // Hand the wheel to the nearest enclosing area that can scroll that way. (Qt does not
        // pass a re-sent wheel event on to parents, so the walk is done here.)
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const bool vertical = std::abs(wheel->angleDelta().y()) >= std::abs(wheel->angleDelta().x());
        for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(w);
            const QScrollBar* bar = area ? (vertical ? area->verticalScrollBar() : area->horizontalScrollBar()) : nullptr;
            if (bar && bar->maximum() > bar->minimum()) {
                QCoreApplication::sendEvent(area->viewport(), event);
                break;
            }
        }
        return true;
    }

private:
    static bool guarded(const QWidget* widget)
    {
        // A slider that is a scroll bar is the scrolling itself.
        return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
            || (qobject_cast<const QAbstractSlider*>(widget) && !widget->inherits("QScrollBar"));
    }
};

} // namespace

void installWheelGuard(QApplication& app)
{
    app.installEventFilter(new WheelGuard(&app));
}
