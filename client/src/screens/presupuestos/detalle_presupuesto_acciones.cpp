// What the quote's detail does: open its materials, payments and agenda entry, change its state, edit,
// delete, and send or save its PDF. The screen's layout lives in detalle_presupuesto_screen.cpp.
#include "screens/presupuestos/detalle_presupuesto_screen.h"

#include "agenda/agenda.h"
#include "api/async.h"
#include "platform/url_launcher.h"
#include "presupuestos/whatsapp.h"
#include "screens/agenda/nuevo_recordatorio_screen.h"
#include "screens/presupuestos/envio_sheet.h"
#include "screens/presupuestos/estado_dialog.h"
#include "screens/presupuestos/materiales_presupuesto_screen.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/presupuestos/pagos_presupuesto_screen.h"
#include "services/presupuestos_api.h"
#include "widgets/navigation_stack.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

#include <QDateTime>

// Runs the detail screen's actions. Each slot first checks m_busy, and the PDF slots also check
// m_makingPdf, then returns early if either is set. Otherwise it pushes another screen on the
// NavigationStack, opens a dialog or sheet whose choice calls the next step, or starts an async
// request through whenDone. A status change or deletion sets busy first. On success it pops the
// screen with true through closeWithTrue and leaves busy set. On failure it clears busy, shows the
// error and emits operationFinished. Both PDF paths share m_generadorPdf, and WhatsApp opens only
// after a finished PDF when both were chosen.
void DetallePresupuestoScreen::abrirMateriales()
{
    NavigationStack* stack = NavigationStack::of(this);
    if (m_busy || !stack) {
        return;
    }
    // No callback is given, so nothing on this screen reloads when the materials screen closes.
    stack->push(new MaterialesPresupuestoScreen(m_context, m_presupuesto));
}

void DetallePresupuestoScreen::abrirCobros()
{
    NavigationStack* stack = NavigationStack::of(this);
    if (m_busy || !stack) {
        return;
    }
    // Back from the payments, the collections summary reads them again.
    stack->push(new PagosPresupuestoScreen(m_context, m_presupuesto), this,
                [this](const QVariant&) { cargarResumenCobros(); });
}

void DetallePresupuestoScreen::programarTrabajo()
{
    NavigationStack* stack = NavigationStack::of(this);
    if (m_busy || !stack) {
        return;
    }
    // Agenda::desdePresupuesto builds the reminder from this quote and the current time, and the
    // form gets it to edit.
    const Reminder reminder = Agenda::desdePresupuesto(m_presupuesto, QDateTime::currentDateTime());
    stack->push(new NuevoRecordatorioScreen(m_context, reminder), this, [this](const QVariant& result) {
        // Only a true result shows the message; any other result shows nothing.
        if (result.toBool()) {
            SnackBar::show(this, QStringLiteral("Trabajo agregado a la agenda"), SnackBar::Kind::Success);
        }
    });
}

void DetallePresupuestoScreen::closeWithTrue()
{
    if (NavigationStack* stack = NavigationStack::of(this)) {
        // Without a stack there is nothing to pop, and the screen stays open.
        stack->pop(true);
    }
}

void DetallePresupuestoScreen::cambiarEstado()
{
    if (m_busy) {
        return;
    }
    auto* dialog = new EstadoDialog(this, m_presupuesto.estado);
    connect(dialog, &OverlayDialog::finished, this, [this](const QString& choice) {
        // An empty choice is ignored; any other label goes to aplicarEstado, which also ignores
        // the stored status.
        if (!choice.isEmpty()) {
            aplicarEstado(choice);
        }
    });
    dialog->open();
}

void DetallePresupuestoScreen::aplicarEstado(const QString& estado)
{
    // The comparison is exact string equality, so picking the status already stored sends no
    // request.
    if (m_busy || estado == m_presupuesto.estado) {
        return;
    }
    setBusy(true);
    whenDone(PresupuestosApi::cambiarEstado(m_context.api, m_presupuesto, estado), this,
             [this, estado](const EscrituraResult& result) {
                 if (result.ok()) {
                     SnackBar::show(this, QStringLiteral("Estado actualizado a ") + estado, SnackBar::Kind::Success);
                     // Busy is left set on success because the screen is leaving, and the opener
                     // gets true.
                     closeWithTrue();
                     return;
                 }
                 // Busy is cleared before the message and the signal so the actions work again for
                 // a retry.
                 setBusy(false);
                 SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                 Q_EMIT operationFinished();
             });
}

void DetallePresupuestoScreen::confirmarEliminarPresupuesto()
{
    if (m_busy) {
        return;
    }
    auto* dialog
        = OverlayDialog::confirm(this, QStringLiteral("Eliminar presupuesto"),
                                 QStringLiteral("¿Desea eliminar este presupuesto? Esta acción no se puede deshacer."),
                                 QStringLiteral("Eliminar"));
    connect(dialog, &OverlayDialog::finished, this, [this](const QString& choice) {
        // Only the confirm label proceeds; any other choice does nothing.
        if (choice == QStringLiteral("Eliminar")) {
            eliminarPresupuesto();
        }
    });
    dialog->open();
}

void DetallePresupuestoScreen::eliminarPresupuesto()
{
    if (m_busy) {
        return;
    }
    setBusy(true);
    whenDone(PresupuestosApi::eliminar(m_context.api, m_presupuesto.id), this, [this](const EscrituraResult& result) {
        if (result.ok()) {
            // Unlike a status change, a successful deletion closes with no message.
            closeWithTrue();
            return;
        }
        setBusy(false);
        SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
        Q_EMIT operationFinished();
    });
}

void DetallePresupuestoScreen::editarPresupuesto()
{
    if (m_busy) {
        return;
    }
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        return;
    }
    // The form edits the same copy, and this screen never refreshes itself, so a true result
    // closes it with true.
    stack->push(new NuevoPresupuestoScreen(m_context, m_presupuesto), this, [this](const QVariant& result) {
        if (result.toBool()) {
            closeWithTrue();
        }
    });
}

void DetallePresupuestoScreen::mostrarOpcionesEnvio()
{
    if (m_busy) {
        return;
    }
    auto* sheet = new EnvioSheet(this, m_presupuesto.numero);
    connect(sheet, &EnvioSheet::chosen, this, [this](EnvioSheet::Opcion opcion) {
        switch (opcion) {
        case EnvioSheet::Opcion::PdfWhatsapp:
            enviarPdfWhatsapp();
            break;
        case EnvioSheet::Opcion::SoloWhatsapp:
            enviarWhatsapp();
            break;
        case EnvioSheet::Opcion::SoloPdf:
            generarPdf();
            break;
        }
    });
    sheet->open();
}

void DetallePresupuestoScreen::enviarWhatsapp()
{
    // A false return from openFirst shows the error. This slot neither checks nor sets busy, and
    // emits no signal of its own.
    if (!UrlLauncher::openFirst(WhatsApp::direccionesPresupuesto(m_presupuesto))) {
        SnackBar::show(this, QStringLiteral("No fue posible abrir WhatsApp. Verificá que esté instalado."),
                       SnackBar::Kind::Error);
    }
}

void DetallePresupuestoScreen::enviarPdfWhatsapp()
{
    if (m_busy || m_makingPdf) {
        return;
    }
    setBusy(true);
    setMakingPdf(true);
    // The generator's QString payload is not read; only success decides whether WhatsApp opens.
    whenDone(m_generadorPdf(m_presupuesto), this, [this](const Result<QString, ErrorMessage>& result) {
        // Both flags are cleared before either branch, so the screen is usable again whatever the
        // outcome.
        setMakingPdf(false);
        setBusy(false);
        if (!result.ok()) {
            SnackBar::show(this, QStringLiteral("No fue posible generar el PDF."), SnackBar::Kind::Error);
            Q_EMIT operationFinished();
            return;
        }
        SnackBar::show(this, QStringLiteral("PDF generado. Se abrirá WhatsApp para enviar el mensaje."),
                       SnackBar::Kind::Success);
        // operationFinished follows even if WhatsApp then fails to open.
        enviarWhatsapp();
        Q_EMIT operationFinished();
    });
}

void DetallePresupuestoScreen::generarPdf()
{
    if (m_busy || m_makingPdf) {
        return;
    }
    // Only m_makingPdf is set, so the materials and payments buttons stay enabled, and slots that
    // check just m_busy still run while the document is made.
    setMakingPdf(true);
    whenDone(m_generadorPdf(m_presupuesto), this, [this](const Result<QString, ErrorMessage>& result) {
        setMakingPdf(false);
        // A failed document is said, not swallowed.
        if (!result.ok()) {
            SnackBar::show(this, QStringLiteral("No fue posible generar el PDF."), SnackBar::Kind::Error);
        }
        // Success shows no message here; the signal is emitted on both outcomes.
        Q_EMIT operationFinished();
    });
}
