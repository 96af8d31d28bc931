#pragma once

#include "presupuestos/lista_presupuestos.h"

#include <QAbstractListModel>
#include <vector>

// The visible quotes of the list screen: rows are indices into the loaded list, so a refilter
// swaps one vector of ints and the view repaints only what is on screen.
class PresupuestoListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { EstadoRole = Qt::UserRole + 1, ClienteRole, TrabajoRole, ImporteRole, FechaRole };

    explicit PresupuestoListModel(QObject* parent = nullptr);

    // `lista` must outlive the rows (the screen owns both).
    void mostrar(const ListaPresupuestos* lista, std::vector<int> filas);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const Presupuesto& presupuesto(int row) const;

private:
    const ListaPresupuestos* m_lista = nullptr;
    std::vector<int> m_filas;
};
