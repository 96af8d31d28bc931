/*
 * Declares the flat model of FilaCatalogo rows. fila returns a row by position and expects the row
 * to be below rowCount().
 */
#pragma once

#include "screens/centro_tecnico/fila_catalogo.h"

#include <QAbstractListModel>

// The visible rows of a library list.
class CatalogoListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CatalogoListModel(QObject* parent = nullptr);

    void mostrar(QList<FilaCatalogo> filas);
    const FilaCatalogo& fila(int row) const { return m_filas.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<FilaCatalogo> m_filas;
};
