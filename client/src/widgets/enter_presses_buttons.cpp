/*
 * Registers an application-wide filter that turns Return or keypad Enter, with no other modifier,
 * into a click on the focused, enabled push or tool button, and consumes the key. Auto-repeats,
 * checkable buttons and buttons whose window is a QDialog get the key untouched.
 */
#include "widgets/enter_presses_buttons.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class EnterPressesButtons : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
            return false;
        }
        // Masking out KeypadModifier lets keypad Enter count while Shift or Ctrl with Enter does
        // not; auto-repeat is skipped so holding the key clicks once.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) {
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
            return false;
        }
        if (!button->hasFocus() || !button->isEnabled() || button->isCheckable()
            || qobject_cast<QDialog*>(button->window())) {
            return false;
        }
        button->click();
        return true;
    }
};

} // namespace

void installEnterPressesButtons(QApplication& app)
{
    app.installEventFilter(new EnterPressesButtons(&app));
}
