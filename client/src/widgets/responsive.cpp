/*
 * Emits a signal when a widget's width crosses a breakpoint, and shrinks a preferred window size
 * to fit the screen.
 */
#include "widgets/responsive.h"

#include <QGuiApplication>
#include <QScreen>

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
        // Only crossings emit, and resizes on the same side stay silent: with breakpoint 900,
        // going from 899 to 900 emits true.
        if (wide != m_wide) {
            m_wide = wide;
            Q_EMIT wideChanged(wide);
        }
    }
    return QObject::eventFilter(watched, event);
}

QSize fitToScreen(const QWidget* widget, QSize preferred)
{
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return preferred;
    }
    // A margin for the window's frame and title bar.
    const QSize available = screen->availableGeometry().size() - QSize(24, 48);
    // The widget's minimum size wins over the screen limit.
    return preferred.boundedTo(available).expandedTo(widget ? widget->minimumSize() : QSize());
}
