/*
 * Gives the list view the visible quotes without copying them. Each row holds the position of a
 * quote in a ListaPresupuestos owned elsewhere. The screen hands over a new list pointer and row
 * vector through mostrar, which resets the whole model.
 */
#include "screens/presupuestos/presupuesto_list_model.h"

PresupuestoListModel::PresupuestoListModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

void PresupuestoListModel::mostrar(const ListaPresupuestos* lista, std::vector<int> filas)
{
    beginResetModel();
    m_lista = lista;
    m_filas = std::move(filas);
    // A full reset, so views drop any selection and geometry they held for the old rows.
    endResetModel();
}

int PresupuestoListModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, and it has no rows until a list has been given.
    return parent.isValid() || !m_lista ? 0 : int(m_filas.size());
}

const Presupuesto& PresupuestoListModel::presupuesto(int row) const
{
    // std::vector::at throws on a row outside the visible rows; data checks the row first.
    return m_lista->at(m_filas.at(size_t(row)));
}

QVariant PresupuestoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Presupuesto& p = presupuesto(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Checks only for an empty number, so a number made only of spaces is returned as it is.
        // The card itself uses numeroTexto.
        return p.numero.isEmpty() ? QStringLiteral("Presupuesto sin número") : p.numero;
    case EstadoRole:
        return p.estado;
    case ClienteRole:
        return p.clienteNombre;
    case TrabajoRole:
        return p.trabajo;
    case ImporteRole:
        return QVariant::fromValue(p.importePrincipal());
    case FechaRole:
        return p.fecha;
    default:
        return {};
    }
}
