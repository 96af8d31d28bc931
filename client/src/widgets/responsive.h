#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The width breakpoints at which layouts switch between their wide and compact forms.
namespace Breakpoints {
constexpr int Desktop = 900; // main window: sidebar from here, bottom bar below
constexpr int AuthTwoColumns = 820; // sign-in and registration: brand panel beside the card
constexpr int RecoveryTwoColumns = 780;

// Wide from the breakpoint itself on.
constexpr bool isWide(int width, int breakpoint)
{
    return width >= breakpoint;
}
} // namespace Breakpoints

// `preferred`, made smaller where needed to fit the available area of the screen `widget` is on
// (the primary screen before it is shown), whatever the scale: nothing essential below the edge.
QSize fitToScreen(const QWidget* widget, QSize preferred);

// Watches a widget's width and reports when it crosses a breakpoint (and once at start).
class BreakpointWatcher : public QObject
{
    Q_OBJECT
public:
    BreakpointWatcher(QWidget* target, int breakpoint);
    bool isWide() const { return m_wide; }

Q_SIGNALS:
    void wideChanged(bool wide);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_target;
    int m_breakpoint;
    bool m_wide;
};
