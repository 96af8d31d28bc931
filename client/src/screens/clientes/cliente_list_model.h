#pragma once

#include "clientes/lista_clientes.h"

#include <QAbstractListModel>
#include <vector>

// The visible clients of the client list: indices into the sorted list.
class ClienteListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ClienteListModel(QObject* parent = nullptr);

    void mostrar(const ListaClientes* lista, std::vector<int> filas);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const Cliente& cliente(int row) const;

private:
    const ListaClientes* m_lista = nullptr;
    std::vector<int> m_filas;
};
