#pragma once

#include <QLineEdit>
#include <QWidget>

class QToolButton;

// A labelled input with a leading icon; a password field gets an eye button that shows or
// hides what was typed.
class TextField : public QWidget
{
    Q_OBJECT
public:
    TextField(const QString& label, const QString& icon, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setText(const QString& text) { m_edit->setText(text); }

    void makePassword();
    bool isObscured() const { return m_edit->echoMode() == QLineEdit::Password; }
    QToolButton* revealButton() const { return m_reveal; }
    void setObscured(bool obscured);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeReveal();

    QLineEdit* m_edit;
    QToolButton* m_reveal = nullptr;
};
