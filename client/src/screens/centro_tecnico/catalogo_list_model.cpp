/*
 * Holds catalogue rows as a flat list. mostrar swaps the whole list inside a model reset. data
 * returns only the title, for display and accessibility; the delegate reads full rows through
 * fila.
 */
#include "screens/centro_tecnico/catalogo_list_model.h"

CatalogoListModel::CatalogoListModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void CatalogoListModel::mostrar(QList<FilaCatalogo> filas)
{
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
}

int CatalogoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

QVariant CatalogoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_filas.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return m_filas.at(index.row()).titulo;
    }
    return {};
}
