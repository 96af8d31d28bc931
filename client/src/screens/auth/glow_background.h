#pragma once

#include <QWidget>

// The dark backdrop of the splash, sign-in and registration screens: a radial wash and two
// large soft glows in the top-right and bottom-left corners.
class GlowBackground : public QWidget
{
    Q_OBJECT
public:
    explicit GlowBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
