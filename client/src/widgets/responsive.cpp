#include "widgets/responsive.h"

#include <QEvent>

BreakpointWatcher::BreakpointWatcher(QWidget* target, int breakpoint)
    : QObject(target)
    , m_target(target)
    , m_breakpoint(breakpoint)
    , m_wide(Breakpoints::isWide(target->width(), breakpoint))
{
    target->installEventFilter(this);
}

bool BreakpointWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && event->type() == QEvent::Resize) {
        const bool wide = Breakpoints::isWide(m_target->width(), m_breakpoint);
        if (wide != m_wide) {
            m_wide = wide;
            Q_EMIT wideChanged(wide);
        }
    }
    return QObject::eventFilter(watched, event);
}
