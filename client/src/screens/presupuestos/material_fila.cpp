/*
 * One editable material row: description, quantity (default "1"), unit (default "unidad") and a
 * money price. Each field sits under its caption in a cell, and a remove button emits
 * quitarRequested with the row. resizeEvent compares the new width with OneLineBreakpoint; arrange
 * then places the same four cells and the button either in one grid row or stacked over three
 * rows. fila() returns the four texts exactly as typed.
 */
#include "screens/presupuestos/material_fila.h"

#include "widgets/form_fields.h"
#include "screens/presupuestos/money_field.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// A caption over its field, placed as one cell.
QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent)
{
    // The cell is parented to the row, so taking it out of the grid later does not delete it.
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(field);
    return cell;
}

} // namespace

MaterialFila::MaterialFila(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_descripcion(new QLineEdit(this))
    , m_cantidad(new QLineEdit(u"1"_s, this))
    , m_unidad(new QLineEdit(u"unidad"_s, this))
    , m_precio(new MoneyField(this))
    , m_precioLabel(FormFields::label(u"Precio unit."_s, this))
    , m_quitar(Buttons::icon(u"delete_outline"_s, u"Quitar fila"_s, Theme::danger(), this))
{
    setObjectName(u"materialFila"_s);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    m_descripcion->setObjectName(u"descripcionField"_s);
    m_cantidad->setObjectName(u"cantidadField"_s);
    m_cantidad->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_unidad->setObjectName(u"unidadField"_s);
    m_precio->setObjectName(u"precioField"_s);
    m_quitar->setObjectName(u"quitarFilaButton"_s);
    // Passes the row itself so the owner knows which row to remove.
    connect(m_quitar, &QToolButton::clicked, this, [this] { Q_EMIT quitarRequested(this); });
    m_cells = {labelled(FormFields::label(u"Material / descripción"_s, this), m_descripcion, this),
               labelled(FormFields::label(u"Cantidad"_s, this), m_cantidad, this),
               labelled(FormFields::label(u"Unidad"_s, this), m_unidad, this), labelled(m_precioLabel, m_precio, this)};
    // m_arranged is still false here, so this first call always builds a layout, even when oneLine
    // equals the initial m_oneLine of false.
    arrange(width() > OneLineBreakpoint);
}

Materiales::FilaLote MaterialFila::fila() const
{
    return {m_descripcion->text(), m_cantidad->text(), m_unidad->text(), m_precio->text()};
}

void MaterialFila::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool oneLine = event->size().width() > OneLineBreakpoint;
    // Re-arranges only when the width crosses 650: going from 700 to 800 keeps one line, while
    // going from 700 to 600 stacks the fields.
    if (oneLine != m_oneLine) {
        arrange(oneLine);
    }
}

void MaterialFila::arrange(bool oneLine)
{
    if (m_arranged && oneLine == m_oneLine) {
        return;
    }
    m_oneLine = oneLine;
    m_arranged = true;
    // takeAt removes only the layout items; the cells and the button stay children of the row and
    // are added back below.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item; // the cells themselves stay
    }
    // Resets the stretch of all five columns the one-line layout can use, so stretches from the
    // previous arrangement do not linger.
    for (int c = 0; c < 5; ++c) {
        m_grid->setColumnStretch(c, 0);
    }
    m_precioLabel->setText(oneLine ? u"Precio unit."_s : u"Precio unitario (opcional)"_s);
    QWidget* descripcion = m_cells[0];
    QWidget* cantidad = m_cells[1];
    QWidget* unidad = m_cells[2];
    QWidget* precio = m_cells[3];
    if (oneLine) {
        // These fixed widths leave all remaining width to the description column, the only one
        // given stretch.
        cantidad->setFixedWidth(90);
        unidad->setFixedWidth(120);
        precio->setFixedWidth(150);
        m_grid->addWidget(descripcion, 0, 0);
        m_grid->addWidget(cantidad, 0, 1);
        m_grid->addWidget(unidad, 0, 2);
        m_grid->addWidget(precio, 0, 3);
        m_grid->addWidget(m_quitar, 0, 4, Qt::AlignBottom);
        m_grid->setColumnStretch(0, 1);
        return;
    }
    // Undoes the fixed widths of the one-line layout, since setFixedWidth sets both the minimum
    // and the maximum.
    for (QWidget* cell : {cantidad, unidad, precio}) {
        cell->setMinimumWidth(0);
        cell->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The description spans both columns; below it, the two columns share the width equally.
    m_grid->addWidget(descripcion, 0, 0, 1, 2);
    m_grid->addWidget(cantidad, 1, 0);
    m_grid->addWidget(unidad, 1, 1);
    m_grid->addWidget(precio, 2, 0);
    m_grid->addWidget(m_quitar, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
}
