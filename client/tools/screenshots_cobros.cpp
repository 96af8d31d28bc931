/*
 * Produces sample payment-receipt and material-list PDFs from built-in data, and drives the
 * payments and materials screens on a signed-in account for screenshots. Each helper spins the
 * event loop in place, so every asynchronous step is awaited with a time limit before the next one
 * runs. shoot first searches the account's quotes for three examples: instalments with money still
 * owing, no payments, and three or more materials. It then opens a fresh screen for each window
 * size and state through the caller's Hooks and saves each one.
 */
#include "screenshots_cobros.h"

#include "api/async.h"
#include "presupuestos/cobros.h"
#include "screens/presupuestos/agregar_materiales_dialog.h"
#include "screens/presupuestos/material_fila.h"
#include "screens/presupuestos/money_field.h"
#include "screens/presupuestos/materiales_presupuesto_screen.h"
#include "screens/presupuestos/pagos_presupuesto_screen.h"
#include "documentos/comprobante_pago_pdf_service.h"
#include "documentos/materiales_pdf_service.h"
#include "services/materiales_presupuesto_service.h"
#include "services/pagos_service.h"
#include "services/presupuestos_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace ScreenshotsCobros {

namespace {

// Polls the event loop in 20 ms slices for up to 15 seconds. A future that times out, or finishes
// with no result, gives nullopt, so callers treat both like a failed request.
template <typename T> std::optional<T> wait(const QFuture<T>& future)
{
    QElapsedTimer clock;
    clock.start();
    while (!future.isFinished() && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return future.isFinished() && future.resultCount() > 0 ? std::optional<T>(future.result()) : std::nullopt;
}

// Works like wait but for any condition, with a 10-second limit. The return re-checks done, so a
// condition met during the last slice still counts.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

void write(const QString& dir, const QString& name, const QByteArray& pdf)
{
    // If the file can't be opened, nothing is written or printed for that name.
    QFile file(QDir(dir).filePath(name + u".pdf"_s));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(pdf);
        // Each written path goes to standard output, one per line.
        std::printf("%s\n", qPrintable(file.fileName()));
    }
}

} // namespace

void writePdfs(const QString& dir, const QString& logoPath)
{
    Presupuesto p;
    p.id = u"1234567"_s;
    p.numero = u"15"_s;
    p.clienteNombre = u"Ana María López"_s;
    p.trabajo = u"Instalación de caldera dual con 5 radiadores de aluminio y válvulas termostáticas"_s;
    p.total = Dinero::centavos(185000050); // with cents, so the documents show them
    EmpresaConfig e;
    e.nombreComercial = u"Climatización Frío Sur"_s;
    e.responsable = u"Martín Gómez"_s;
    e.telefono = u"11 4567-8901"_s;
    e.email = u"contacto@friosur.com.ar"_s;
    const QImage logo(logoPath);

    QList<PagoPresupuesto> pagos;
    // One of the three amounts is given with cents.
    const Dinero montos[] = {Dinero::pesos(740000), Dinero::pesos(500000), Dinero::centavos(30000025)};
    const char* conceptos[] = {"Anticipo", "Pago parcial", "Pago parcial"};
    for (int i = 0; i < 3; ++i) {
        PagoPresupuesto pago;
        // Ids and receipt numbers both count up from fixed starts: 30–32 and 112–114.
        pago.id = 30 + i;
        pago.comprobanteNumero = 112 + i;
        pago.monto = montos[i];
        // The i * 7 offset spaces the three payments one week apart.
        pago.fecha = QDateTime(QDate(2026, 3, 2 + i * 7), QTime(0, 0));
        pago.concepto = QString::fromUtf8(conceptos[i]);
        pago.medioPago = i == 0 ? u"Transferencia"_s : u"Mercado Pago"_s;
        pago.observaciones = i == 1 ? u"Pagó el encargado del edificio"_s : QString();
        pagos.append(pago);
    }
    // Each receipt takes one payment plus the whole list. The second sample pairs the last payment
    // with a default company profile and a null image.
    write(dir, u"receipt-logo"_s, ComprobantePagoPdfService::construir(pagos[1], pagos, p, e, logo).pdf);
    write(dir, u"receipt-nologo-unconfigured"_s,
          ComprobantePagoPdfService::construir(pagos[2], pagos, p, EmpresaConfig{}, QImage()).pdf);

    QList<MaterialPresupuesto> lineas;
    const QStringList nombres{u"Caldera dual 24.000 kcal"_s, u"Radiador de aluminio 500 mm"_s,
                              u"Caño termofusión 3/4\""_s,  u"Válvula termostática"_s,
                              u"Codo termofusión 3/4\""_s,  u"Cinta de teflón"_s};
    for (int i = 0; i < 60; ++i) {
        MaterialPresupuesto m;
        // The first six lines use the names as they are. Later ones append their index so no two
        // descriptions repeat; for example, i = 8 gives the third name plus " (tramo 8)".
        m.descripcion = nombres[i % nombres.size()] + (i < nombres.size() ? QString() : u" (tramo %1)"_s.arg(i));
        // Every third line (i % 3 == 2) is 12.5 m. The others are 1 to 5 units, following i % 5;
        // for example, i = 4 gives 5 units.
        m.cantidad = i % 3 == 2 ? 12.5 : 1 + i % 5;
        m.unidad = i % 3 == 2 ? u"m"_s : u"unidad"_s;
        // Lines with i % 6 == 5 keep the default price. The others cycle through nine prices from
        // 150000 centavos upward; for example, i = 3 gives 150000 + 3 × 75050 = 375150.
        if (i % 6 != 5) {
            m.precioUnitario = Dinero::centavos(150000 + 75050 * (i % 9));
        }
        lineas.append(m);
    }
    // The first six lines make the two short lists, one with prices and one without, and all 60
    // make the long list.
    const QList<MaterialPresupuesto> corta = lineas.mid(0, 6);
    write(dir, u"materials-priced-logo"_s, MaterialesPdfService::construir(corta, true, p, e, logo).pdf);
    write(dir, u"materials-plain"_s, MaterialesPdfService::construir(corta, false, p, e, QImage()).pdf);
    write(dir, u"materials-priced-long"_s, MaterialesPdfService::construir(lineas, true, p, e, logo).pdf);
}

int shoot(const Hooks& hooks, const AppContext& context)
{
    // Reads the quote list once. An unfinished or failed request ends the run with 1 before any
    // screen is opened.
    const auto quotes = wait(PresupuestosApi::listar(context.api));
    if (!quotes || !quotes->ok()) {
        std::fprintf(stderr, "no quotes for the payments screens\n");
        return 1;
    }
    // A job paid in instalments and still owing shows the most; one without payments the empty state.
    std::optional<Presupuesto> conPagos;
    std::optional<Presupuesto> sinPagos;
    std::optional<Presupuesto> conMateriales;
    for (const Presupuesto& p : quotes->value()) {
        // Stops as soon as all three examples are found, because each remaining quote costs one or
        // two more requests.
        if (conPagos && sinPagos && conMateriales) {
            break;
        }
        const auto pagos = wait(PagosService(context.api).listar(p.id));
        if (pagos && pagos->ok()) {
            // The balance comes from the job total and the amount the listed payments collected.
            // The first example needs two or more payments and a positive balance.
            const Dinero saldo = Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos->value()));
            if (!conPagos && pagos->value().size() >= 2 && saldo.esPositivo()) {
                conPagos = p;
            }
            // If the payments request fails, the quote can't be either payment example, but it may
            // still be the materials example.
            if (!sinPagos && pagos->value().isEmpty()) {
                sinPagos = p;
            }
        }
        if (!conMateriales) {
            const auto materiales = wait(MaterialesPresupuestoService(context.api).listar(p.id));
            if (materiales && materiales->ok() && materiales->value().size() >= 3) {
                conMateriales = p;
            }
        }
    }
    // All three examples are required, since the shots below dereference them without further
    // checks.
    if (!conPagos || !sinPagos || !conMateriales) {
        std::fprintf(stderr, "the seeded account lacks payments or materials to show\n");
        return 1;
    }

    // Beside the two main sizes, 700 and 699 put one shot on each side of a single width.
    const QList<QSize> sizes{QSize(1366, 800), QSize(420, 860), QSize(700, 900), QSize(699, 900)};
    for (const QSize& size : sizes) {
        hooks.setSize(size);
        // Only the two main window sizes also get the register, delete and empty-state shots.
        const bool main = size.width() == 1366 || size.width() == 420;
        auto* pagos = new PagosPresupuestoScreen(context, *conPagos);
        QWidget* root = hooks.window(pagos);
        // Each shot waits until the screen leaves its loading state, or until waitFor's limit runs
        // out.
        waitFor([pagos] { return pagos->vista() != PagosPresupuestoScreen::Vista::Cargando; });
        hooks.save(root, u"PagosPresupuestoScreen"_s);
        if (main) {
            pagos->mostrarRegistrar();
            hooks.save(root, u"PagosPresupuestoScreen-registrar"_s);
            // Each extra state starts from a new screen and window, so every shot shows one state
            // only.
            root->close();
            pagos = new PagosPresupuestoScreen(context, *conPagos);
            root = hooks.window(pagos);
            waitFor([pagos] { return pagos->vista() != PagosPresupuestoScreen::Vista::Cargando; });
            // Asks to delete the first payment, which exists because this quote was chosen for
            // having at least two.
            pagos->confirmarEliminar(0);
            hooks.save(root, u"PagosPresupuestoScreen-eliminar"_s);
            root->close();
            pagos = new PagosPresupuestoScreen(context, *sinPagos);
            root = hooks.window(pagos);
            waitFor([pagos] { return pagos->vista() != PagosPresupuestoScreen::Vista::Cargando; });
            hooks.save(root, u"PagosPresupuestoScreen-empty"_s);
        }
        root->close();
    }

    // The materials screen is shot at three sizes only; 699 is not among them.
    for (const QSize& size : {QSize(1366, 800), QSize(420, 860), QSize(700, 900)}) {
        hooks.setSize(size);
        auto* materiales = new MaterialesPresupuestoScreen(context, *conMateriales);
        QWidget* root = hooks.window(materiales);
        waitFor([materiales] { return materiales->vista() != MaterialesPresupuestoScreen::Vista::Cargando; });
        hooks.save(root, u"MaterialesPresupuestoScreen"_s);
        materiales->agregarMateriales();
        // If the add dialog can be found under the root, two rows are added and the first is
        // filled in. Without the dialog, the shot is still saved.
        if (auto* dialog = root->findChild<AgregarMaterialesDialog*>()) {
            dialog->agregarFila();
            dialog->agregarFila();
            dialog->filas().at(0)->descripcionField()->setText(u"Caño de cobre 3/8\" con aislación"_s);
            // The quantity is typed with a decimal comma.
            dialog->filas().at(0)->cantidadField()->setText(u"4,5"_s);
            dialog->filas().at(0)->unidadField()->setText(u"m"_s);
            dialog->filas().at(0)->precioField()->setText(u"8900"_s);
        }
        hooks.save(root, u"MaterialesPresupuestoScreen-agregar"_s);
        root->close();
        // At width 700, only the list and the add dialog are shot.
        if (size.width() == 700) {
            continue;
        }
        materiales = new MaterialesPresupuestoScreen(context, *conMateriales);
        root = hooks.window(materiales);
        waitFor([materiales] { return materiales->vista() != MaterialesPresupuestoScreen::Vista::Cargando; });
        // Edits the first material line; this quote was chosen for having at least three.
        materiales->editar(0);
        hooks.save(root, u"MaterialesPresupuestoScreen-editar"_s);
        root->close();
        materiales = new MaterialesPresupuestoScreen(context, *conMateriales);
        root = hooks.window(materiales);
        waitFor([materiales] { return materiales->vista() != MaterialesPresupuestoScreen::Vista::Cargando; });
        materiales->mostrarOpcionesPdf();
        hooks.save(root, u"MaterialesPresupuestoScreen-pdf"_s);
        root->close();
        // The quote without payments may or may not have materials, hence this shot's name.
        materiales = new MaterialesPresupuestoScreen(context, *sinPagos);
        root = hooks.window(materiales);
        waitFor([materiales] { return materiales->vista() != MaterialesPresupuestoScreen::Vista::Cargando; });
        hooks.save(root, u"MaterialesPresupuestoScreen-maybe-empty"_s);
        root->close();
    }
    return 0;
}

} // namespace ScreenshotsCobros
