#pragma once

#include "models/ticket_soporte.h"

#include <QAbstractListModel>
#include <QList>

// The tickets of a support list, in the backend's order, for the card delegates.
class TicketListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setTickets(QList<SupportTicket> tickets);
    const QList<SupportTicket>& tickets() const { return m_tickets; }
    const SupportTicket& ticket(int row) const { return m_tickets.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<SupportTicket> m_tickets;
};
