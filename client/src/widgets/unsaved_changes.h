#pragma once

#include <QString>
#include <functional>

class QWidget;

// A form that can tell whether leaving it now would throw typed work away. The form takes a
// snapshot of its fields once they hold what it opened with; anything typed since is unsaved.
class UnsavedChanges
{
public:
    virtual ~UnsavedChanges() = default;
    virtual bool hasUnsavedChanges() const = 0;

protected:
    // The text of every line and text field under `form`, in order.
    static QString fieldSnapshot(const QWidget* form);
};

// Whether `screen` is a form holding unsaved work.
bool hasUnsavedChanges(const QWidget* screen);

// Runs `leave` at once when nothing in `screens` holds unsaved work; otherwise asks over `anchor`
// first and runs it only when the user chooses to discard. `stay` runs when they keep editing.
void leaveAfterConfirming(QWidget* anchor, const QList<QWidget*>& screens, const std::function<void()>& leave,
                          const std::function<void()>& stay = {});
