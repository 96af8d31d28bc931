#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A modal dialog drawn inside the window: a dimmed backdrop and a centred card with a title,
// an optional message, a body for extra content and a row of buttons. It does not block: the
// choice arrives through finished() ("" when dismissed by the backdrop or Escape). Enter
// presses the focused button, or else the dialog's action (the last button that is not "Cancel").
class OverlayDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Role { Cancel, Primary, Danger };

    OverlayDialog(QWidget* anchor, const QString& title, const QString& message = {});

    QVBoxLayout* body() const { return m_body; }
    // A button that closes the dialog with its text as the choice; with closes false it only clicks,
    // for forms that check what was typed before closing.
    QPushButton* addButton(const QString& text, Role role, bool closes = true);
    // The same for a button made elsewhere (one with a busy state, say).
    QPushButton* addButton(QPushButton* button, Role role, bool closes = true);
    // The card is at most 460 wide unless told otherwise.
    void setPanelWidth(int width);
    // Forms keep what was typed: a click on the backdrop does not close them (Escape still does).
    void setDismissOnBackdrop(bool dismiss) { m_dismissOnBackdrop = dismiss; }
    QWidget* panel() const;
    // A dialog that is not dismissible closes only through its buttons: not by Escape, not by the
    // backdrop, and the keyboard cannot reach the window behind it.
    void setDismissible(bool dismissible);
    bool isDismissible() const { return m_dismissible; }
    void open();

    // The standard confirmation: "Cancelar" and the danger or primary action.
    static OverlayDialog* confirm(QWidget* anchor, const QString& title, const QString& message, const QString& action,
                                  Role role = Role::Danger);

Q_SIGNALS:
    void finished(const QString& choice);

public Q_SLOTS:
    void choose(const QString& choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();

    QFrame* m_panel;
    QVBoxLayout* m_body;
    QHBoxLayout* m_buttons;
    QPointer<QPushButton> m_default;
    bool m_done = false;
    bool m_placing = false;
    bool m_dismissible = true;
    int m_panelWidth = 460;
    bool m_dismissOnBackdrop = true;
};
