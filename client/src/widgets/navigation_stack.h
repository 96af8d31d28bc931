#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <functional>
#include <vector>

class QKeyEvent;
class QMouseEvent;

// Screens stacked on top of each other. A pushed screen can hand a result back to whoever
// opened it (a screen that changed data closes with true and its opener reloads).
class NavigationStack : public QStackedWidget
{
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const QVariant&)>;

    explicit NavigationStack(QWidget* parent = nullptr);

    // The nearest stack holding `widget`.
    static NavigationStack* of(const QWidget* widget);

    // `onResult` runs when the screen is popped, as long as `context` still exists.
    void push(QWidget* screen, QObject* context = nullptr, ResultHandler onResult = {});
    // Closes the top screen with a result; the first screen stays.
    bool pop(const QVariant& result = {});
    // Replaces the top screen: the replaced one is gone and back cannot return to it.
    void replace(QWidget* screen);
    // Clears the stack and leaves `screen` as its only screen.
    void resetTo(QWidget* screen);

    // The user's way back (Escape, the mouse's back button, a back arrow): pops the top screen,
    // first asking when it is a form with unsaved work. False when there is nothing to go back to.
    bool goBack();

    int depth() const { return count(); }
    QWidget* top() const { return currentWidget(); }
    QList<QWidget*> screens() const;

Q_SIGNALS:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Opener
    {
        bool bound = false; // a context was given: the handler lives only as long as it
        QPointer<QObject> context;
        ResultHandler handler;
    };
    std::vector<Opener> m_openers; // one per screen, parallel to the stacked widgets
};
