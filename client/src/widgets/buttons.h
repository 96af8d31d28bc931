#pragma once

#include <QPushButton>
#include <QToolButton>

class Spinner;

// The house buttons. Style variants come from the theme's style sheet.
namespace Buttons {
QPushButton* outlined(const QString& text, const QString& icon = {}, QWidget* parent = nullptr);
QPushButton* text(const QString& text, QWidget* parent = nullptr);
// The filled main action of a page, with a white icon and the pointing cursor.
QPushButton* primary(const QString& text, const QString& icon, QWidget* parent = nullptr);
QToolButton* icon(const QString& icon, const QString& toolTip, const QColor& color, QWidget* parent = nullptr);
} // namespace Buttons

// The main action of a form. While busy it shows its busy text beside a small spinner and is
// disabled.
class PrimaryButton : public QPushButton
{
    Q_OBJECT
public:
    PrimaryButton(const QString& text, const QString& icon, QWidget* parent = nullptr);

    void setBusy(bool busy, const QString& busyText);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QString m_idleText;
    QIcon m_icon;
    Spinner* m_spinner;
    bool m_busy = false;
};
