/*
 * Builds a QListView for cards inside a scrolling page. Uniform item sizes let the view measure
 * one row for all of them. The frame, scroll bars and selection are off. Mouse tracking lets the
 * delegate see hover without a pressed button.
 */
#include "widgets/card_list_view.h"

#include <QListView>

QListView* cardListView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, const QString& objectName,
                        QWidget* parent)
{
    auto* view = new QListView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setUniformItemSizes(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setMouseTracking(true);
    view->viewport()->setCursor(Qt::PointingHandCursor);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    return view;
}
