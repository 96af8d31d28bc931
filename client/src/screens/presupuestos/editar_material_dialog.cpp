/*
 * Edits one material line in an overlay dialog. The constructor fills the fields from the given
 * line, and both Guardar and Enter in any single-line field run intentarGuardar. intentarGuardar
 * checks the price first, then asks linea() for a saveable copy, and only then calls
 * choose("Guardar"). On any failure the dialog stays open with what was typed. The caller reads
 * the result through linea() after the dialog finishes.
 */
#include "screens/presupuestos/editar_material_dialog.h"

#include "format/money_format.h"
#include "presupuestos/materiales.h"
#include "widgets/form_fields.h"
#include "screens/presupuestos/money_field.h"
#include "widgets/snack_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

EditarMaterialDialog::EditarMaterialDialog(QWidget* anchor, const MaterialPresupuesto& material)
    : OverlayDialog(anchor, u"Editar material"_s)
    , m_material(material)
{
    setObjectName(u"editarMaterialDialog"_s);
    setPanelWidth(480);
    // The fields are parented to the panel that holds body(), the same widget the labels use.
    QWidget* panel = body()->parentWidget();
    m_descripcion = new QLineEdit(material.descripcion, panel);
    m_descripcion->setObjectName(u"descripcionField"_s);
    // The quantity is written with Materiales::notacionDecimal and read back with
    // Materiales::leerNumero in linea().
    m_cantidad = new QLineEdit(Materiales::notacionDecimal(material.cantidad), panel);
    m_cantidad->setObjectName(u"cantidadField"_s);
    // The hint asks on-screen keyboards for a numeric layout; it does not restrict typed input.
    m_cantidad->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_unidad = new QLineEdit(material.unidad, panel);
    m_unidad->setObjectName(u"unidadField"_s);
    m_precio = new MoneyField(panel);
    // When the line has no unit price, the field is left empty.
    m_precio->setText(material.precioUnitario ? MoneyFormat::editable(*material.precioUnitario) : QString());
    m_precio->setObjectName(u"precioField"_s);
    m_observaciones = FormFields::textArea(2, panel);
    m_observaciones->setObjectName(u"observacionesEdit"_s);
    m_observaciones->setPlainText(material.observaciones);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->addWidget(FormFields::label(u"Material / descripción"_s, panel), 0, 0);
    grid->addWidget(FormFields::label(u"Cantidad"_s, panel), 0, 1);
    grid->addWidget(FormFields::label(u"Unidad"_s, panel), 0, 2);
    grid->addWidget(m_descripcion, 1, 0);
    grid->addWidget(m_cantidad, 1, 1);
    grid->addWidget(m_unidad, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    body()->addLayout(grid);
    body()->addSpacing(6);
    body()->addWidget(FormFields::label(u"Precio unitario (opcional)"_s, panel));
    body()->addWidget(m_precio);
    body()->addSpacing(6);
    body()->addWidget(FormFields::label(u"Observaciones (opcional)"_s, panel));
    body()->addWidget(m_observaciones);

    addButton(u"Cancelar"_s, Role::Cancel);
    QPushButton* guardar = addButton(u"Guardar"_s, Role::Primary, false);
    guardar->setObjectName(u"guardarButton"_s);
    connect(guardar, &QPushButton::clicked, this, &EditarMaterialDialog::intentarGuardar);
    // The cast treats MoneyField as a QLineEdit. The notes box is left out, so Enter there adds a
    // new line instead of saving.
    for (QLineEdit* field : {m_descripcion, m_cantidad, m_unidad, static_cast<QLineEdit*>(m_precio)}) {
        connect(field, &QLineEdit::returnPressed, this, &EditarMaterialDialog::intentarGuardar);
    }
}

void EditarMaterialDialog::abrir()
{
    open();
    m_descripcion->setFocus();
}

void EditarMaterialDialog::intentarGuardar()
{
    // The price is checked before the rest, and focus moves to it so it can be corrected.
    if (!m_precio->isValidAmount()) {
        SnackBar::show(this, MoneyField::InvalidMessage, SnackBar::Kind::Error);
        m_precio->setFocus();
        return;
    }
    // Even with a valid amount, linea() can still return nothing when the description or quantity
    // fails its checks.
    if (!linea()) {
        // Said rather than silently dropped: the dialog stays open with what was typed.
        SnackBar::show(this, u"Completá la descripción y una cantidad mayor a cero."_s, SnackBar::Kind::Error);
        return;
    }
    choose(u"Guardar"_s);
}

std::optional<MaterialPresupuesto> EditarMaterialDialog::linea() const
{
    const QString descripcion = m_descripcion->text().trimmed();
    const std::optional<double> cantidad = Materiales::leerNumero(m_cantidad->text());
    // This rejects a blank description, an unreadable quantity and any quantity of 0 or less. For
    // example, "   " as the description or "0" as the quantity returns nothing.
    if (descripcion.isEmpty() || !cantidad || *cantidad <= 0) {
        return std::nullopt;
    }
    // Starting from the stored line keeps its id and any fields the dialog does not show.
    MaterialPresupuesto m = m_material;
    m.descripcion = descripcion;
    m.cantidad = *cantidad;
    m.unidad = Materiales::leerUnidad(m_unidad->text());
    const auto precio = Materiales::leerPrecio(m_precio->text());
    // An unreadable price also makes the line unsaveable.
    if (!precio.ok()) {
        return std::nullopt;
    }
    m.precioUnitario = precio.value();
    m.observaciones = m_observaciones->toPlainText().trimmed();
    return m;
}
