#pragma once

#include "screens/soporte/ticket_delegate_base.h"

// The user's ticket card: the chat avatar, "#00042 · category", the subject, the last message
// on one line, and on the right the status badge over the unread counter. Unread answers
// highlight the card.
class TicketCardDelegate : public TicketDelegateBase
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 112;

    explicit TicketCardDelegate(QObject* parent = nullptr)
        : TicketDelegateBase(RowHeight, parent)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
