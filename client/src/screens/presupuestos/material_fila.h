#pragma once

#include "presupuestos/materiales.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class MoneyField;
class QLineEdit;
class QToolButton;

// One row of the "Agregar materiales" dialog. Wider than 650 its four fields stand in one line;
// narrower they stack: description, then quantity and unit, then the price beside the remove button.
class MaterialFila : public QWidget
{
    Q_OBJECT
public:
    static constexpr int OneLineBreakpoint = 650;

    explicit MaterialFila(QWidget* parent = nullptr);

    Materiales::FilaLote fila() const;
    bool isOneLine() const { return m_oneLine; }
    QLineEdit* descripcionField() const { return m_descripcion; }
    QLineEdit* cantidadField() const { return m_cantidad; }
    QLineEdit* unidadField() const { return m_unidad; }
    MoneyField* precioField() const { return m_precio; }
    QToolButton* quitarButton() const { return m_quitar; }

Q_SIGNALS:
    void quitarRequested(MaterialFila* fila);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool oneLine);

    bool m_oneLine = false;
    bool m_arranged = false;
    QGridLayout* m_grid;
    QLineEdit* m_descripcion;
    QLineEdit* m_cantidad;
    QLineEdit* m_unidad;
    MoneyField* m_precio;
    QLabel* m_precioLabel;
    QToolButton* m_quitar;
    QList<QWidget*> m_cells; // description, quantity, unit, price: a caption over each field
};
