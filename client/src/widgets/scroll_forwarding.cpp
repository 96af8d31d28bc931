/*
 * Sends wheel events from an inner scroll area's viewport to an outer area's viewport, through an
 * event filter owned by the inner area.
 */
#include "widgets/scroll_forwarding.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

class WheelForwarder : public QObject
{
public:
    WheelForwarder(QAbstractScrollArea* inner, QAbstractScrollArea* outer)
        : QObject(inner)
        , m_outer(outer)
    { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once the outer area is destroyed the QPointer turns null, and the inner list scrolls
        // itself again.
        if (event->type() == QEvent::Wheel && m_outer) {
            QCoreApplication::sendEvent(m_outer->viewport(), event);
            // Returning true stops the inner list from scrolling as well.
            return true;
        }
        return false;
    }

private:
    QPointer<QAbstractScrollArea> m_outer;
};

} // namespace

void forwardWheelTo(QAbstractScrollArea* inner, QAbstractScrollArea* outer)
{
    inner->viewport()->installEventFilter(new WheelForwarder(inner, outer));
}
