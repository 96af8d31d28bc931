/*
 * Shows a filtered view of a ListaClientes. Each row maps through m_filas to an index in the list,
 * which the model only points to. mostrar replaces both inside a model reset, and only the display
 * and accessible-text roles return data.
 */
#include "screens/clientes/cliente_list_model.h"

ClienteListModel::ClienteListModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void ClienteListModel::mostrar(const ListaClientes* lista, std::vector<int> filas)
{
    beginResetModel();
    m_lista = lista;
    m_filas = std::move(filas);
    endResetModel();
}

int ClienteListModel::rowCount(const QModelIndex& parent) const
{
    // Before the first mostrar there is no list, so the model reports zero rows.
    return parent.isValid() || !m_lista ? 0 : int(m_filas.size());
}

const Cliente& ClienteListModel::cliente(int row) const
{
    return m_lista->at(m_filas.at(size_t(row)));
}

QVariant ClienteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return ClienteTextos::nombreVisible(cliente(index.row()));
    }
    return {};
}
