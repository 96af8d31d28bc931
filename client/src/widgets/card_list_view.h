#pragma once

#include <QString>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QWidget;

// A list of painted cards inside a page that scrolls as a whole: no frame, no scroll bars and no
// selection look of its own, the hand over the cards. Callers size it to its rows.
QListView* cardListView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, const QString& objectName,
                        QWidget* parent);
