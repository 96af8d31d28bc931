#pragma once

#include <QWidget>

// Covers a widget with a translucent layer and a spinner while it is busy, swallowing input.
class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit BusyOverlay(QWidget* target);
    void setBusy(bool busy);
    bool isBusy() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
