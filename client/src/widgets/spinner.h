/*
 * Declares a fixed-size spinner whose animation runs only between its show and hide events.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A small rotating arc: "something is loading".
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int size = 22, QWidget* parent = nullptr);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_animation;
    QColor m_color;
    // Start of the arc in degrees, 0 to 360.
    int m_angle = 0;
};
