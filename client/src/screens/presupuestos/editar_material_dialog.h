#pragma once

#include "models/material_presupuesto.h"
#include "widgets/overlay_dialog.h"

#include <optional>

class MoneyField;
class QLineEdit;
class QPlainTextEdit;

// "Editar material": one line's fields, filled in. "Guardar" closes it (finished("Guardar")) only when
// the description is not blank and the quantity is above 0; otherwise it says so and stays open.
class EditarMaterialDialog : public OverlayDialog
{
    Q_OBJECT
public:
    EditarMaterialDialog(QWidget* anchor, const MaterialPresupuesto& material);

    void abrir();
    // The edited line (same id), or nothing when it cannot be saved.
    std::optional<MaterialPresupuesto> linea() const;

    QLineEdit* descripcionField() const { return m_descripcion; }
    QLineEdit* cantidadField() const { return m_cantidad; }
    QLineEdit* unidadField() const { return m_unidad; }
    MoneyField* precioField() const { return m_precio; }
    QPlainTextEdit* observacionesEdit() const { return m_observaciones; }

public Q_SLOTS:
    void intentarGuardar();

private:
    MaterialPresupuesto m_material;
    QLineEdit* m_descripcion;
    QLineEdit* m_cantidad;
    QLineEdit* m_unidad;
    MoneyField* m_precio;
    QPlainTextEdit* m_observaciones;
};
