/*
 * Builds the same scrolling ticket page as the list page helper above and sizes the list the same
 * way, but sets up the QListView here directly. The view has no frame, scroll bars or selection, a
 * transparent background, uniform row sizes and a pointing cursor, so it reads as a column of
 * cards inside the page's scroll area, which also receives its wheel events.
 */
#include "screens/support/ticket_list_page.h"

#include "widgets/scroll_column.h"
#include "widgets/scroll_forwarding.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int MaxContentWidth = 980;
}

TicketListPage makeTicketListPage(QAbstractItemModel* model, QAbstractItemDelegate* delegate, int bottomRoom)
{
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 8, 20, bottomRoom}, 12);
    TicketListPage list{page.scroll, page.content, page.column, new QListView(page.content)};
    QListView* view = list.view;
    view->setObjectName(QStringLiteral("ticketList"));
    view->setModel(model);
    view->setItemDelegate(delegate);
    // Lets the view take one row's size for every row, which matches delegates that give all rows
    // the same height.
    view->setUniformItemSizes(true);
    view->setFrameShape(QFrame::NoFrame);
    // Both scroll bars stay off because fitTicketList gives the view the full height of its rows
    // and the page does the scrolling.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing is ever selected; the current index set by fitTicketList still drives keyboard
    // navigation and the focus outline.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse tracking lets hover state reach the delegate's option while the pointer moves over
    // cards.
    view->setMouseTracking(true);
    view->setFocusPolicy(Qt::StrongFocus);
    view->viewport()->setCursor(Qt::PointingHandCursor);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    forwardWheelTo(view, page.scroll);
    page.column->addWidget(view);
    page.column->addStretch(1);
    return list;
}

void fitTicketList(QListView* view, int rowHeight)
{
    const int rows = view->model()->rowCount();
    // For example 5 rows of 112 px give a fixed 560 px view; with 0 rows the view is hidden.
    view->setFixedHeight(rows * rowHeight);
    view->setVisible(rows > 0);
    if (rows > 0 && !view->currentIndex().isValid()) {
        view->setCurrentIndex(view->model()->index(0, 0));
    }
}
