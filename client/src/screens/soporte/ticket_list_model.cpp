/*
 * A flat model of tickets kept in the order given: each setTickets resets and replaces the whole
 * list, the subject serves as display and accessible text, and the tooltip carries the subject and
 * the last message together.
 */
#include "screens/soporte/ticket_list_model.h"

void TicketListModel::setTickets(QList<SupportTicket> tickets)
{
    beginResetModel();
    m_tickets = std::move(tickets);
    endResetModel();
}

int TicketListModel::rowCount(const QModelIndex& parent) const
{
    // Any valid parent has no rows, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(m_tickets.size());
}

QVariant TicketListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_tickets.size()) {
        return {};
    }
    const SupportTicket& t = m_tickets.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return t.subject;
    }
    if (role == Qt::ToolTipRole) {
        // What the card may have cut, whole.
        return QStringList{t.subject, t.lastMessage}.join(QLatin1Char('\n')).trimmed();
    }
    return {};
}
