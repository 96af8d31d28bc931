#pragma once

#include <QObject>
#include <QShortcut>
#include <QWidget>

// The desktop's pull-to-refresh: F5 and Ctrl+R reload `screen` while the focus is in it (so a
// hidden screen under a pushed one never reloads).
template <typename Slot>
void addRefreshKeys(QWidget* screen, Slot slot)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto* shortcut = new QShortcut(keys, screen);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, screen, slot);
    }
}
