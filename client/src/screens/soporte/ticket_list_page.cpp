/*
 * Builds the scrolling page that holds a ticket list and sizes that list to all its rows. The list
 * comes from cardListView and is added before a stretch; wheel events over it are sent to the
 * page's scroll area, since the page and not the list scrolls.
 */
#include "screens/soporte/ticket_list_page.h"

#include "widgets/card_list_view.h"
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
    TicketListPage list{page.scroll, page.content, page.column,
                        cardListView(model, delegate, QStringLiteral("ticketList"), page.content)};
    QListView* view = list.view;
    view->setFocusPolicy(Qt::StrongFocus);
    forwardWheelTo(view, page.scroll);
    page.column->addWidget(view);
    page.column->addStretch(1);
    return list;
}

void fitTicketList(QListView* view, int rowHeight)
{
    const int rows = view->model()->rowCount();
    // The view gets the full height of its rows, for example 3 rows of 112 px give 336 px, so it
    // never scrolls on its own.
    view->setFixedHeight(rows * rowHeight);
    view->setVisible(rows > 0);
    // The first card becomes current only when none is yet, giving keyboard focus a starting card
    // without moving an existing choice after a reload.
    if (rows > 0 && !view->currentIndex().isValid()) {
        view->setCurrentIndex(view->model()->index(0, 0));
    }
}
