/*
 * Base of the ticket delegates: every row takes the view's width and the fixed height given at
 * construction, and a left-button release anywhere on a card emits cardClicked with its row.
 */
#include "screens/soporte/ticket_delegate_base.h"

#include <QMouseEvent>

TicketDelegateBase::TicketDelegateBase(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(rowHeight)
{ }

QSize TicketDelegateBase::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), m_rowHeight);
}

bool TicketDelegateBase::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&,
                                     const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT cardClicked(index.row());
        // Returning true marks the release as handled by the delegate; any other event or button
        // is left to the view.
        return true;
    }
    return false;
}
