#pragma once

#include "presupuestos/rentabilidad.h"

#include <QFrame>

class QLabel;

// "Rentabilidad estimada": price, private costs, estimated profit and margin, green while the
// profit is 0 or more and red below.
class RentabilidadPreview : public QFrame
{
    Q_OBJECT
public:
    explicit RentabilidadPreview(QWidget* parent = nullptr);

    void mostrar(const Rentabilidad& rentabilidad);

    QString presupuestoText() const;
    QString costosText() const;
    QString gananciaText() const;
    QString margenText() const;
    // The colour the profit and margin are drawn in.
    QColor resultColor() const { return m_resultColor; }

private:
    QLabel* m_presupuesto;
    QLabel* m_costos;
    QLabel* m_ganancia;
    QLabel* m_margen;
    QColor m_resultColor;
};
