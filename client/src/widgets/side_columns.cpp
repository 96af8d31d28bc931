/*
 * Re-lays one box layout so a fixed-width side widget sits right of the main widget, or above it
 * at full width. Both widgets are removed first, so the call can be repeated to switch modes
 * without adding them twice.
 */
#include "widgets/side_columns.h"

#include <QBoxLayout>
#include <QWidget>

void arrangeSideColumns(QBoxLayout* columns, QWidget* main, int mainStretch, QWidget* side, int sideWidth,
                        bool sideBySide)
{
    columns->removeWidget(main);
    columns->removeWidget(side);
    if (sideBySide) {
        columns->setDirection(QBoxLayout::LeftToRight);
        side->setFixedWidth(sideWidth);
        columns->addWidget(main, mainStretch);
        columns->addWidget(side, 0);
    } else {
        columns->setDirection(QBoxLayout::TopToBottom);
        // Resetting both bounds undoes the fixed width that side-by-side mode set.
        side->setMinimumWidth(0);
        side->setMaximumWidth(QWIDGETSIZE_MAX);
        columns->addWidget(side);
        columns->addWidget(main);
    }
}
