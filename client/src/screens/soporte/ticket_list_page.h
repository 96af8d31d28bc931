#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The loaded page of a ticket list: a scrolling column whose list of cards is laid out at its
// full height (the page scrolls, not the list). Screens put their headings above the list.
struct TicketListPage
{
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* column = nullptr; // the list is its last widget, before a stretch
    QListView* view = nullptr;
};

TicketListPage makeTicketListPage(QAbstractItemModel* model, QAbstractItemDelegate* delegate, int bottomRoom);
// Sizes the list to show every row; hides it when there are none.
void fitTicketList(QListView* view, int rowHeight);
