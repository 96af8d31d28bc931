/*
 * Collects several material lines for one quote and saves them in a single request. The rows live
 * in a scroll area whose height follows the top-level window, and agregarFila and quitarFila keep
 * m_filas in step with the layout while always leaving at least one row. guardar validates all
 * rows through Materiales::lineasDelLote and then sends them with MaterialesPresupuestoService.
 * While the request runs, m_saving blocks changes to the row list, another save, keys and mouse
 * presses; a failure restores the controls with the rows intact.
 */
#include "screens/presupuestos/agregar_materiales_dialog.h"

#include "api/async.h"
#include "presupuestos/materiales.h"
#include "screens/presupuestos/material_fila.h"
#include "services/materiales_presupuesto_service.h"
#include "widgets/buttons.h"
#include "widgets/snack_bar.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AgregarMaterialesDialog::AgregarMaterialesDialog(QWidget* anchor, const AppContext& context,
                                                 const QString& presupuestoId)
    : OverlayDialog(anchor, u"Agregar materiales"_s, u"Cargá todos los materiales y guardalos juntos."_s)
    , m_context(context)
    , m_presupuestoId(presupuestoId)
    , m_scroll(new QScrollArea)
{
    setObjectName(u"agregarMaterialesDialog"_s);
    setPanelWidth(900);
    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 8, 0);
    m_rows->setSpacing(16);
    // The trailing stretch keeps the rows packed at the top; new rows are inserted before it.
    m_rows->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area was created without a parent, and adding it to body() reparents it into the
    // dialog.
    body()->addWidget(m_scroll);
    // Under the rows rather than among the dialog's buttons, so that the buttons fit a narrow window.
    m_agregarFila = Buttons::outlined(u"Agregar otra fila"_s, u"add"_s, body()->parentWidget());
    m_agregarFila->setObjectName(u"agregarFilaButton"_s);
    body()->addSpacing(8);
    body()->addWidget(m_agregarFila, 0, Qt::AlignLeft);

    m_cancelar = addButton(u"Cancelar"_s, Role::Cancel);
    connect(m_agregarFila, &QPushButton::clicked, this, &AgregarMaterialesDialog::agregarFila);
    m_guardar = addButton(u"Guardar materiales"_s, Role::Primary, false);
    m_guardar->setObjectName(u"guardarMaterialesButton"_s);
    connect(m_guardar, &QPushButton::clicked, this, &AgregarMaterialesDialog::guardar);
    // Watches the top-level window so that its resizes reach fitHeight through eventFilter.
    window()->installEventFilter(this);
    agregarFila();
    fitHeight();
}

void AgregarMaterialesDialog::abrir()
{
    open();
    // The constructor always adds one row and quitarFila never removes the last one, so first()
    // always exists.
    m_filas.first()->descripcionField()->setFocus();
}

MaterialFila* AgregarMaterialesDialog::agregarFila()
{
    if (m_saving) {
        return nullptr;
    }
    auto* fila = new MaterialFila(m_scroll->widget());
    connect(fila, &MaterialFila::quitarRequested, this, &AgregarMaterialesDialog::quitarFila);
    // Enter in any field saves, as the dialog's main action.
    for (QLineEdit* field : fila->findChildren<QLineEdit*>()) {
        connect(field, &QLineEdit::returnPressed, this, &AgregarMaterialesDialog::guardar);
    }
    // Inserted at count()-1, just before the trailing stretch.
    m_rows->insertWidget(m_rows->count() - 1, fila);
    m_filas.append(fila);
    for (MaterialFila* f : std::as_const(m_filas)) {
        // A single row cannot be removed: its button is disabled, and quitarFila checks again.
        f->quitarButton()->setEnabled(m_filas.size() > 1);
    }
    if (m_filas.size() > 1) {
        fila->descripcionField()->setFocus();
        // Queued, so the scroll runs back in the event loop after the layout has had a chance to
        // place the new row.
        QMetaObject::invokeMethod(
            this, [this, fila] { m_scroll->ensureWidgetVisible(fila); }, Qt::QueuedConnection);
    }
    return fila;
}

void AgregarMaterialesDialog::quitarFila(MaterialFila* fila)
{
    if (m_saving || m_filas.size() <= 1) {
        return;
    }
    m_filas.removeOne(fila);
    // deleteLater, because the request comes from a signal of this very row.
    fila->deleteLater();
    for (MaterialFila* f : std::as_const(m_filas)) {
        f->quitarButton()->setEnabled(m_filas.size() > 1);
    }
}

void AgregarMaterialesDialog::guardar()
{
    if (m_saving) {
        return;
    }
    QList<Materiales::FilaLote> filas;
    for (const MaterialFila* f : std::as_const(m_filas)) {
        filas.append(f->fila());
    }
    // The whole batch is validated first: one bad row refuses the save with its message, and
    // nothing is sent.
    const auto lineas = Materiales::lineasDelLote(filas);
    if (!lineas.ok()) {
        SnackBar::show(this, lineas.error().text, SnackBar::Kind::Error);
        return;
    }
    setSaving(true);
    whenDone(MaterialesPresupuestoService(m_context.api).guardarVarios(lineas.value(), m_presupuestoId), this,
             [this](const MaterialEscrituraResult& result) {
                 if (result.ok()) {
                     // Success ends the dialog, and the rows go with it.
                     choose(u"Guardar materiales"_s);
                     return;
                 }
                 // On refusal the rows stay as typed and the controls are enabled again.
                 setSaving(false);
                 SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
             });
}

void AgregarMaterialesDialog::setSaving(bool saving)
{
    m_saving = saving;
    // The rows themselves stay enabled; agregarFila, quitarFila and guardar check m_saving
    // instead.
    m_guardar->setText(saving ? u"Guardando..."_s : u"Guardar materiales"_s);
    m_guardar->setEnabled(!saving);
    m_cancelar->setEnabled(!saving);
    m_agregarFila->setEnabled(!saving);
}

bool AgregarMaterialesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Resize) {
        fitHeight();
    }
    return OverlayDialog::eventFilter(watched, event);
}

void AgregarMaterialesDialog::keyPressEvent(QKeyEvent* event)
{
    if (!m_saving) {
        OverlayDialog::keyPressEvent(event);
    }
}

void AgregarMaterialesDialog::mousePressEvent(QMouseEvent* event)
{
    if (!m_saving) {
        OverlayDialog::mousePressEvent(event);
    }
}

// An 800 px window gives 496 px, while a 200 px window would give 124, so the 160 px floor
// applies.
void AgregarMaterialesDialog::fitHeight()
{
    // The rows take 62% of the window's height and scroll past it.
    m_scroll->setFixedHeight(std::max(160, int(window()->height() * 0.62)));
}
