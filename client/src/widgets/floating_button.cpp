/*
 * Sets the button to its size hint, 24 px in from its parent's bottom-right corner, and raises it
 * above its siblings; the button needs a parent.
 */
#include "widgets/floating_button.h"

#include <QWidget>

void placeFloating(QWidget* button)
{
    constexpr int Margin = 24;
    const QWidget* host = button->parentWidget();
    const QSize size = button->sizeHint();
    button->setGeometry(host->width() - size.width() - Margin, host->height() - size.height() - Margin, size.width(),
                        size.height());
    button->raise();
}
