#pragma once

#include "screens/soporte/ticket_delegate_base.h"

// Support's ticket card: the counter of unread user messages (highlighted from 1, muted at 0),
// the subject on one line, "name · category" and the last message under it, and the status.
class AdminTicketCardDelegate : public TicketDelegateBase
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 104;

    explicit AdminTicketCardDelegate(QObject* parent = nullptr)
        : TicketDelegateBase(RowHeight, parent)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
