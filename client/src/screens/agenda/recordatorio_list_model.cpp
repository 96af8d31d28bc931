/*
 * Holds the reminders the agenda shows together with the reference day. mostrar swaps both at
 * once, and the card delegate reads them through reminder() and today(). data gives views only the
 * title.
 */
#include "screens/agenda/recordatorio_list_model.h"

ReminderListModel::ReminderListModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void ReminderListModel::mostrar(QList<Reminder> reminders, const QDate& today)
{
    // A full reset makes views drop every row and selection before the list is replaced.
    beginResetModel();
    m_reminders = std::move(reminders);
    m_today = today;
    endResetModel();
}

int ReminderListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_reminders.size());
}

QVariant ReminderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return reminder(index.row()).titulo;
    }
    return {};
}
