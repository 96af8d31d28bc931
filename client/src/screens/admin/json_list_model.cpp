/*
 * Holds the rows of a list view as JSON objects and hands each whole object out as its display
 * value, so a delegate can read the fields itself.
 */
#include "screens/admin/json_list_model.h"

JsonListModel::JsonListModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void JsonListModel::setRows(QList<QJsonObject> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int JsonListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for children, and a flat list has none, so only the root reports the
    // rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant JsonListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole) {
        return {};
    }
    return m_rows.at(index.row());
}
