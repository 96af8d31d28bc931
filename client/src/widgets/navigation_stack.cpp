/*
 * Keeps screens in a QStackedWidget alongside a vector of openers, one per widget and in the same
 * order, so that pop can hand a result to whoever pushed the top screen. push, pop, replace and
 * resetTo each keep the two in step and emit changed(). goBack routes Escape, the mouse back
 * button and back arrows through the unsaved-changes check before popping.
 */
#include "widgets/navigation_stack.h"

#include "widgets/unsaved_changes.h"

#include <QKeyEvent>
#include <QMouseEvent>

NavigationStack::NavigationStack(QWidget* parent)
    : QStackedWidget(parent)
{ }

NavigationStack* NavigationStack::of(const QWidget* widget)
{
    // Starts at the parent, so passing a stack itself yields the stack that encloses it; null when
    // there is none.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(w)) {
            return stack;
        }
    }
    return nullptr;
}

void NavigationStack::push(QWidget* screen, QObject* context, ResultHandler onResult)
{
    addWidget(screen);
    // `bound` records whether a context was given. A handler whose context later dies is skipped,
    // while one pushed without a context always runs.
    m_openers.push_back(Opener{context != nullptr, context, std::move(onResult)});
    setCurrentWidget(screen);
    screen->setFocus();
    Q_EMIT changed();
}

bool NavigationStack::pop(const QVariant& result)
{
    // The root screen is never popped.
    if (count() <= 1) {
        return false;
    }
    QWidget* screen = widget(count() - 1);
    // The opener is moved out before the widget goes, so the handler outlives the screen.
    Opener opener = std::move(m_openers.back());
    m_openers.pop_back();
    removeWidget(screen);
    // Deferred deletion lets a pop started from code running inside the screen return before the
    // screen is destroyed.
    screen->deleteLater();
    setCurrentIndex(count() - 1);
    Q_EMIT changed();
    // The handler runs last, after changed(), so it already sees the screen below as the top.
    if (opener.handler && (!opener.bound || opener.context)) {
        opener.handler(result);
    }
    return true;
}

void NavigationStack::replace(QWidget* screen)
{
    // On an empty stack, replace is a plain push.
    if (count() == 0) {
        push(screen);
        return;
    }
    QWidget* old = widget(count() - 1);
    Opener opener = std::move(m_openers.back());
    // The vector keeps its size, and the old opener is put back for the new screen: the new screen
    // reports its result to whoever pushed the replaced one.
    m_openers.back() = Opener{};
    removeWidget(old);
    old->deleteLater();
    addWidget(screen);
    m_openers.back() = std::move(opener);
    setCurrentWidget(screen);
    screen->setFocus();
    Q_EMIT changed();
}

void NavigationStack::resetTo(QWidget* screen)
{
    // Removes screens from the top down, deleting each one later.
    while (count() > 0) {
        QWidget* old = widget(count() - 1);
        removeWidget(old);
        old->deleteLater();
    }
    m_openers.clear();
    push(screen);
}

QList<QWidget*> NavigationStack::screens() const
{
    QList<QWidget*> all;
    for (int i = 0; i < count(); ++i) {
        all.append(widget(i));
    }
    return all;
}

bool NavigationStack::goBack()
{
    if (count() <= 1) {
        return false;
    }
    QPointer<QWidget> screen = top();
    // The screen is held in a QPointer, so if it is deleted while the question is open it reads as
    // null.
    leaveAfterConfirming(this, {screen.data()}, [this, screen] {
        // The screen may have closed itself while the question was open.
        if (screen && screen == top()) {
            pop();
        }
    });
    return true;
}

void NavigationStack::keyPressEvent(QKeyEvent* event)
{
    // Unhandled by the screen: Escape goes back here, or on an enclosing stack when this one is at its root.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && goBack()) {
        event->accept();
        return;
    }
    // Ignored events go on to the parent widget, which may be an enclosing stack.
    event->ignore();
}

void NavigationStack::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton && goBack()) {
        event->accept();
        return;
    }
    event->ignore();
}
