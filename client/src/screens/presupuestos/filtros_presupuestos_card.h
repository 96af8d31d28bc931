#pragma once

#include "presupuestos/lista_presupuestos.h"

#include <QMap>
#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

// The filter card of the quote list: the search field, one chip per status, the period
// drop-down, the sort button and "Limpiar filtros". It only reports what the user chose.
class FiltrosPresupuestosCard : public QWidget
{
    Q_OBJECT
public:
    explicit FiltrosPresupuestosCard(QWidget* parent = nullptr);

    // Shows the current choices without re-emitting them.
    void mostrar(const FiltroPresupuestos& filtro);

    QLineEdit* searchField() const { return m_search; }
    QAction* clearSearchAction() const { return m_clear; }
    QPushButton* chip(const QString& estado) const { return m_chips.value(estado); }
    QComboBox* periodBox() const { return m_period; }
    QPushButton* sortButton() const { return m_sort; }
    QPushButton* clearFiltersButton() const { return m_clearFilters; }

Q_SIGNALS:
    void busquedaChanged(const QString& text);
    void estadoChosen(const QString& estado);
    void periodoChosen(PeriodoPresupuestos periodo);
    void ordenRequested();
    void limpiarRequested();

private:
    QLineEdit* m_search;
    QAction* m_clear;
    QMap<QString, QPushButton*> m_chips;
    QComboBox* m_period;
    QPushButton* m_sort;
    QPushButton* m_clearFilters;
};
