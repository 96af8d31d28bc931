#pragma once

#include <QWidget>

class QFrame;
class QVBoxLayout;

// A modal sheet that rises from the bottom of the window over a dimmed backdrop, with a drag
// handle on top. Clicking the backdrop or pressing Escape closes it.
class BottomSheet : public QWidget
{
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* anchor);

    QVBoxLayout* body() const { return m_body; }
    void open();

Q_SIGNALS:
    void closed();

public Q_SLOTS:
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QFrame* m_panel;
    QVBoxLayout* m_body;
};
