/*
 * Drives the payments and material list screens against a backend started by ServerProcess,
 * through the same widgets a user clicks. initTestCase must run first: it installs the theme,
 * ensures the PDF fonts, starts the server, and registers and signs in one account whose session
 * every test shares through m_session. Each test makes its own quote with newQuote, shows a screen
 * inside an AppWindow, and waits on the screen's loaded or operationFinished signal after every
 * action that talks to the server. PDFs handed to a PrintShareRecorder are read back with
 * PdfProbe, and snackText reads the message that each refusal shows.
 */
#include "dinero_test.h"
#include "app_window.h"
#include "await.h"
#include "pdf/fonts.h"
#include "pdf_probe.h"
#include "print_share_recorder.h"
#include "screens/presupuestos/agregar_materiales_dialog.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "screens/presupuestos/editar_material_dialog.h"
#include "screens/presupuestos/material_fila.h"
#include "screens/presupuestos/materiales_presupuesto_screen.h"
#include "screens/presupuestos/money_field.h"
#include "screens/presupuestos/pagos_presupuesto_screen.h"
#include "screens/presupuestos/registrar_pago_dialog.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/materiales_presupuesto_service.h"
#include "services/pagos_service.h"
#include "services/presupuestos_api.h"
#include "test_session.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The payments and material list screens against the real backend: a technician's path from the
// quote detail to a settled balance, the refusals, and the material list's dialogs.
class TestPagosScreens : public QObject
{
    Q_OBJECT

private:
    // Backend process kept for the whole run; its base URL feeds every session, the anonymous ones
    // included.
    ServerProcess m_server;
    // Signed-in session shared by all tests; it is created in initTestCase, so no test can run
    // without it.
    std::unique_ptr<TestSession> m_session;

    static QString snackText(const QWidget* window)
    {
        const QList<SnackBar*> bars = window->findChildren<SnackBar*>();
        // The last SnackBar found is taken as the newest message; an empty string means none has
        // been shown.
        return bars.isEmpty() ? QString() : bars.constLast()->text();
    }

    static QPushButton* dialogButton(QWidget* window, const QString& text)
    {
        // Only visible overlay dialogs are searched, so a hidden earlier dialog with a button of
        // the same text is skipped; the result is null when nothing matches.
        for (OverlayDialog* dialog : window->findChildren<OverlayDialog*>()) {
            if (!dialog->isVisible()) {
                continue;
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == text) {
                    return button;
                }
            }
        }
        return nullptr;
    }

    // A new quote of the signed-in user, as the list reads it back.
    Presupuesto newQuote(qint64 total, qint64 manoObra = 0) // pesos
    {
        Presupuesto p;
        p.clienteNombre = u"Rosa Benítez"_s;
        p.trabajo = u"Cambio de calefón"_s;
        p.total = Dinero::pesos(total);
        p.manoObra = Dinero::pesos(manoObra);
        // Saved through the API rather than the screens, so each test starts from a real quote
        // with a server id.
        const EscrituraResult saved = awaitResult(PresupuestosApi::guardar(m_session->api.get(), p));
        if (!saved.ok()) {
            // qFatal ends the whole run, since no later step can work without the quote.
            qFatal("could not save the quote: %s", qPrintable(saved.error().text));
        }
        const QJsonObject json = saved.value().value(u"presupuesto"_s).toObject();
        // The quote is rebuilt from the server's reply so its id and fields are the ones the
        // screens will load.
        return Presupuesto::fromApiMap(json);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        QVERIFY(obr::pdf::ensureFonts());
        QString error;
        // The server has to be up before any session is made with its base URL.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_session = std::make_unique<TestSession>(m_server.baseUrl());
        const QString email = u"rosa.cobros@obranova.test"_s;
        const SessionResult created
            = awaitResult(AuthService(m_session->api.get()).registerAccount(u"Rosa"_s, email, u"secreto123"_s));
        QVERIFY2(created.ok(), created.ok() ? "" : qPrintable(created.error().text));
        // Signs the shared session in with the new account, so every later call through m_session
        // acts as that account.
        m_session->session->signIn(created.value(), email);
    }

    // From the quote detail: an advance, its receipt, the final payment, the balance at zero.
    void advanceReceiptAndFinalPayment()
    {
        const Presupuesto quote = newQuote(80000);
        PrintShareRecorder recorder;
        auto* detalle = new DetallePresupuestoScreen(m_session->context(), quote);
        QSignalSpy cobros(detalle, &DetallePresupuestoScreen::cobrosLoaded);
        AppWindow w(detalle);
        // Waiting for cobrosLoaded makes sure the collections were read before the button is used.
        QVERIFY(cobros.wait(10000));
        detalle->button(u"cobrosButton"_s)->click();
        // The button pushes the payments screen onto the window's stack, so the new screen is on
        // top.
        auto* pagos = qobject_cast<PagosPresupuestoScreen*>(w.stack->top());
        QVERIFY(pagos);
        QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(pagos->vista(), PagosPresupuestoScreen::Vista::Vacia);
        QCOMPARE(pagos->tile(u"TOTAL"_s)->value(), u"$80.000"_s);
        QVERIFY(pagos->registrarButton()->isVisible());

        pagos->registrarButton()->click();
        RegistrarPagoDialog* dialog = pagos->dialog();
        QVERIFY(dialog);
        // With no payments the amount offered is the whole balance, 80000, written with a dot for
        // thousands, and the concept is Anticipo.
        QCOMPARE(dialog->montoField()->text(), u"80.000"_s);
        QCOMPARE(dialog->conceptoBox()->currentText(), u"Anticipo"_s);
        QCOMPARE(dialog->medioBox()->currentText(), u"Transferencia"_s);
        QCOMPARE(dialog->fechaEdit()->date(), QDate::currentDate());
        QVERIFY(dialog->montoField()->hasFocus());
        dialog->montoField()->setText(u"30.000"_s);
        dialog->fechaEdit()->setDate(QDate(2026, 3, 1));
        // Return in the amount field submits the dialog just as the register button does.
        QTest::keyClick(dialog->montoField(), Qt::Key_Return);
        QVERIFY(loaded.wait(10000));
        QTRY_VERIFY(!pagos->dialog());
        QCOMPARE(pagos->pagos().size(), 1);
        QCOMPARE(pagos->pagos().first().monto, Dinero::pesos(30000));
        QCOMPARE(pagos->pagos().first().comprobanteNumero, 1);
        // 80000 - 30000 = 50000 still owed, and the first payment got receipt number 1.
        QCOMPARE(pagos->tile(u"SALDO"_s)->value(), u"$50.000"_s);

        // The final payment: offered the balance, as "Pago parcial" while something is owed.
        pagos->registrarButton()->click();
        dialog = pagos->dialog();
        // The offer is again the balance, now 50000, and the concept Pago parcial, which the test
        // changes to Pago final.
        QCOMPARE(dialog->montoField()->text(), u"50.000"_s);
        QCOMPARE(dialog->conceptoBox()->currentText(), u"Pago parcial"_s);
        dialog->conceptoBox()->setCurrentText(u"Pago final"_s);
        dialog->fechaEdit()->setDate(QDate(2026, 3, 9));
        dialog->registrarButton()->click();
        // The dialog is busy from the click until the server answers.
        QVERIFY(dialog->isBusy());
        QVERIFY(loaded.wait(10000));
        QCOMPARE(pagos->pagos().size(), 2);
        QCOMPARE(pagos->pagos().first().concepto, u"Pago final"_s); // newest first
        // After 30000 + 50000 the balance is zero and the register button is hidden.
        QCOMPARE(pagos->saldo(), Dinero());
        QCOMPARE(pagos->tile(u"SALDO"_s)->value(), u"$0"_s);
        QCOMPARE(pagos->tile(u"COBRADO"_s)->value(), u"$80.000"_s);
        QVERIFY(!pagos->registrarButton()->isVisible());

        // The advance's receipt still shows the account as it stood after the advance.
        QSignalSpy done(pagos, &PagosPresupuestoScreen::operationFinished);
        pagos->generarComprobante(1);
        QVERIFY(done.wait(15000));
        QCOMPARE(recorder.handed.size(), 1);
        QCOMPARE(recorder.handed.first().fileName, u"comprobante_pago_000001_rosa_ben_tez.pdf"_s);
        const PdfProbe probe(recorder.handed.first().pdf);
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.pageText(0);
        QVERIFY2(text.contains(u"N.º 000001"_s) && text.contains(u"ANTICIPO"_s), qPrintable(text));
        QVERIFY(text.contains(u"Acumulado abonado"_s));
        // The receipt shows 30000 paid and 50000 pending: the later final payment does not change
        // what the advance's receipt reports.
        QVERIFY(text.contains(u"$30.000"_s) && text.contains(u"$50.000"_s));

        // Back on the detail, the collections summary reads the payments again.
        w.stack->pop();
        QVERIFY(cobros.wait(10000));
        // The detail's summary writes a space after the dollar sign, unlike the tiles.
        QCOMPARE(detalle->cobradoText(), u"$ 80.000"_s);
        QCOMPARE(detalle->saldoText(), u"$ 0"_s);
    }

    void refusalsKeepTheDialogOpen()
    {
        const Presupuesto quote = newQuote(20000);
        auto* pagos = new PagosPresupuestoScreen(m_session->context(), quote);
        QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
        AppWindow w(pagos);
        QVERIFY(loaded.wait(10000));
        pagos->mostrarRegistrar();
        RegistrarPagoDialog* dialog = pagos->dialog();
        // Each refused entry shows its message and leaves the dialog open and not busy: 20000,02
        // exceeds the 20000 balance by two cents, abc does not parse, and 0 is not a positive
        // amount.
        for (const auto& [typed, message] :
             {std::pair{u"20000,02"_s, u"El pago supera el saldo pendiente ($20.000)."_s},
              std::pair{u"abc"_s, u"Ingresá un monto válido."_s}, std::pair{u"0"_s, u"Ingresá un monto válido."_s}}) {
            dialog->montoField()->setText(typed);
            dialog->registrarButton()->click();
            QCOMPARE(snackText(w.window.get()), message);
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->isBusy());
        }

        // Meanwhile another window records 15000: the backend refuses what the dialog still allows.
        QVERIFY(awaitResult(PagosService(m_session->api.get())
                                .registrar(u"Anticipo"_s, QDate(2026, 3, 1), u"Efectivo"_s, {}, quote.id, Dinero::pesos(15000)))
                    .ok());
        // The dialog still holds the old balance of 20000, so only the server sees that 20000 -
        // 15000 = 5000 remains; its refusal keeps the dialog open with the typed amount.
        QSignalSpy finished(pagos, &PagosPresupuestoScreen::operationFinished);
        dialog->montoField()->setText(u"20.000"_s);
        dialog->registrarButton()->click();
        QVERIFY(finished.wait(10000));
        QCOMPARE(snackText(w.window.get()), u"El pago supera el saldo pendiente ($5.000)."_s);
        QVERIFY(pagos->dialog());
        QCOMPARE(dialog->montoField()->text(), u"20.000"_s);

        // "20000,01" against a balance of 20000 is the one cent the rule allows (on a fresh quote).
        dialog->choose({});
        const Presupuesto other = newQuote(20000);
        auto* exact = new PagosPresupuestoScreen(m_session->context(), other);
        QSignalSpy exactLoaded(exact, &PagosPresupuestoScreen::loaded);
        // Pushing onto the same window's stack puts the second payments screen on top of the
        // first.
        w.stack->push(exact);
        QVERIFY(exactLoaded.wait(10000));
        exact->mostrarRegistrar();
        exact->dialog()->montoField()->setText(u"20000,01"_s);
        exact->dialog()->registrarButton()->click();
        QVERIFY(exactLoaded.wait(10000));
        // The stored amount keeps the extra cent, and the balance tile still shows $0 rather than
        // a negative value.
        QCOMPARE(exact->pagos().first().monto, cts(2000001));
        QCOMPARE(exact->tile(u"SALDO"_s)->value(), u"$0"_s);
    }

    void deletingAPaymentAndTheTiles()
    {
        // No total: the old labour field is the job's total.
        const Presupuesto quote = newQuote(0, 60000);
        // The payment covers the whole 60000 labour amount, so the screen opens already settled
        // and hides the register button.
        QVERIFY(awaitResult(PagosService(m_session->api.get())
                                .registrar(u"Anticipo"_s, QDate(2026, 3, 1), u"Efectivo"_s, u"Seña"_s, quote.id, Dinero::pesos(60000)))
                    .ok());
        auto* pagos = new PagosPresupuestoScreen(m_session->context(), quote);
        QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
        AppWindow w(pagos, 700, 800);
        QVERIFY(loaded.wait(10000));
        // At 700 wide the tiles sit in one row; one pixel narrower they must stack, and QTRY polls
        // until the new layout is in place.
        QVERIFY(pagos->tilesInRow());
        w.resize(699);
        QTRY_VERIFY(!pagos->tilesInRow());
        QCOMPARE(pagos->tile(u"TOTAL"_s)->value(), u"$60.000"_s);
        QVERIFY(!pagos->registrarButton()->isVisible());

        // Deleting goes through a confirmation dialog whose message names the amount; its button
        // is found among the visible dialogs.
        pagos->confirmarEliminar(0);
        QPushButton* eliminar = dialogButton(w.window.get(), u"Eliminar"_s);
        QVERIFY(eliminar);
        QVERIFY(w.window->findChild<QLabel*>(u"dialogMessage"_s)->text() == u"¿Eliminar el pago de $60.000?"_s);
        eliminar->click();
        QVERIFY(loaded.wait(10000));
        // With the only payment gone the empty view returns and registering is offered again.
        QCOMPARE(pagos->vista(), PagosPresupuestoScreen::Vista::Vacia);
        QVERIFY(pagos->registrarButton()->isVisible());
    }

    void aFailedLoadShowsTheMessageWithRetry()
    {
        Presupuesto ajeno;
        // No quote of the signed-in account has this id, so the load fails and the screen shows
        // the error view with the server's message and no register button.
        ajeno.id = u"999999"_s;
        auto* pagos = new PagosPresupuestoScreen(m_session->context(), ajeno);
        QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
        AppWindow w(pagos);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(pagos->vista(), PagosPresupuestoScreen::Vista::Error);
        QCOMPARE(pagos->error(), u"El presupuesto no existe o fue eliminado."_s);
        QVERIFY(!pagos->registrarButton()->isVisible());
    }

    void materialListAddEditDeleteAndPdf()
    {
        const Presupuesto quote = newQuote(50000);
        PrintShareRecorder recorder;
        auto* screen = new MaterialesPresupuestoScreen(m_session->context(), quote);
        QSignalSpy loaded(screen, &MaterialesPresupuestoScreen::loaded);
        AppWindow w(screen);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen->vista(), MaterialesPresupuestoScreen::Vista::Vacia);
        // The PDF button stays disabled while the list is empty.
        QVERIFY(!screen->pdfButton()->isEnabled());

        screen->agregarButton()->click();
        auto* dialog = w.window->findChild<AgregarMaterialesDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->filas().size(), 1);
        // A lone row cannot be removed; once there are three rows, removing is enabled.
        QVERIFY(!dialog->filas().first()->quitarButton()->isEnabled());
        dialog->agregarFilaButton()->click();
        dialog->agregarFilaButton()->click();
        QCOMPARE(dialog->filas().size(), 3);
        QVERIFY(dialog->filas().first()->quitarButton()->isEnabled());
        // 900 wide: each row on one line.
        QTRY_VERIFY(dialog->filas().first()->isOneLine());
        MaterialFila* a = dialog->filas().at(0);
        a->descripcionField()->setText(u"Caño termofusión"_s);
        a->cantidadField()->setText(u"2,5"_s);
        a->unidadField()->setText(u"m"_s);
        a->precioField()->setText(u"1500"_s);
        MaterialFila* c = dialog->filas().at(2);
        c->descripcionField()->setText(u"Codo"_s);
        // The third row has a zero quantity and an unparseable price, and the untouched second row
        // is left out of the save, as the two saved materials below show.
        c->cantidadField()->setText(u"0"_s);
        c->precioField()->setText(u"abc"_s);
        dialog->guardarButton()->click();
        // Quantities are checked first; once fixed, the bad price is reported with MoneyField's
        // message, and neither refusal starts saving.
        QCOMPARE(snackText(w.window.get()), u"Revisá las cantidades."_s);
        QVERIFY(!dialog->isSaving());
        c->cantidadField()->setText(u"3"_s);
        // A price the field refuses is never sent as "no price".
        dialog->guardarButton()->click();
        QCOMPARE(snackText(w.window.get()), MoneyField::InvalidMessage);
        QVERIFY(!dialog->isSaving());
        // Clearing the price makes the line unpriced, which is accepted.
        c->precioField()->clear();
        dialog->guardarButton()->click();
        QVERIFY(dialog->isSaving());
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen->materiales().size(), 2);
        QCOMPARE(screen->materiales().at(0).cantidad, 2.5);
        QVERIFY(!screen->materiales().at(1).precioUnitario);
        QCOMPARE(screen->resumenText(), u"2 materiales cargados"_s);
        // Only the priced line counts: 2.5 × 1500 = 3750.00.
        QCOMPARE(screen->valorizadoText(), u"Valorizado: $3750.00"_s);
        // The badge joins the quantity, written with a dot, and the unit.
        QCOMPARE(w.window->findChild<QLabel*>(u"cantidadBadge"_s)->text(), u"2.5 m"_s);
        QVERIFY(screen->pdfButton()->isEnabled());

        // Edit the pipe: plain decimals for the quantity; a blank description is said, not dropped.
        screen->editar(0);
        auto* edit = w.window->findChild<EditarMaterialDialog*>();
        QVERIFY(edit);
        // The quantity typed as 2,5 comes back written with a dot.
        QCOMPARE(edit->cantidadField()->text(), u"2.5"_s);
        QCOMPARE(edit->precioField()->text(), u"1.500"_s); // as every money field writes it
        edit->descripcionField()->setText(u"   "_s);
        QTest::keyClick(edit->descripcionField(), Qt::Key_Return);
        // Return in the description field submits; a blank description is refused with a message
        // and the dialog stays open.
        QCOMPARE(snackText(w.window.get()), u"Completá la descripción y una cantidad mayor a cero."_s);
        QVERIFY(edit->isVisible());
        edit->descripcionField()->setText(u"Caño 1\""_s);
        edit->cantidadField()->setText(u"3"_s);
        edit->precioField()->clear();
        QTest::keyClick(edit->descripcionField(), Qt::Key_Return);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen->materiales().at(0).descripcion, u"Caño 1\""_s);
        QVERIFY(!screen->materiales().at(0).precioUnitario);
        // With the one priced line now unpriced, the valued total drops to 0.00.
        QCOMPARE(screen->valorizadoText(), u"Valorizado: $0.00"_s);

        // The priced PDF of the current list.
        screen->mostrarOpcionesPdf();
        QSignalSpy done(screen, &MaterialesPresupuestoScreen::operationFinished);
        // Choosing the priced option generates the list and hands it to the recorder;
        // operationFinished marks the end of that work.
        dialogButton(w.window.get(), u"Con precios"_s)->click();
        QVERIFY(done.wait(15000));
        QCOMPARE(recorder.handed.size(), 1);
        QCOMPARE(recorder.handed.first().fileName, u"lista_materiales_valorizada_Rosa_Benítez.pdf"_s);

        // Deleting both lines leaves the empty message and no PDF.
        for (int i = 0; i < 2; ++i) {
            // Index 0 every time, since deleting the first line moves the next one up.
            screen->confirmarEliminar(0);
            QVERIFY(w.window->findChild<QLabel*>(u"dialogMessage"_s)->text().startsWith(u"¿Eliminar “"_s));
            dialogButton(w.window.get(), u"Eliminar"_s)->click();
            QVERIFY(loaded.wait(10000));
        }
        QCOMPARE(screen->vista(), MaterialesPresupuestoScreen::Vista::Vacia);
        QVERIFY(!screen->pdfButton()->isEnabled());
        screen->mostrarOpcionesPdf();
        // With no lines left, asking for the PDF only shows this message.
        QCOMPARE(snackText(w.window.get()), u"Primero cargá al menos un material."_s);
    }

    void batchRowsStackWhenNarrow()
    {
        auto* screen = new MaterialesPresupuestoScreen(m_session->context(), newQuote(100));
        // At 420 wide the rows stack their fields instead of sitting on one line, and the first
        // row's description gets the focus.
        AppWindow w(screen, 420, 860);
        screen->agregarMateriales();
        auto* dialog = w.window->findChild<AgregarMaterialesDialog*>();
        QVERIFY(dialog);
        // Waits for the first layout so the one-line check reads a real width.
        QTRY_VERIFY(dialog->filas().first()->width() > 0);
        QVERIFY(!dialog->filas().first()->isOneLine());
        QTRY_VERIFY(dialog->filas().first()->descripcionField()->hasFocus());
    }

    // A failed single save is said, and the list is not reloaded.
    void aFailedEditIsSaid()
    {
        const Presupuesto quote = newQuote(100);
        MaterialPresupuesto linea;
        linea.descripcion = u"Cinta"_s;
        linea.cantidad = 1;
        // Saved through the service so the screen loads it as its only material.
        QVERIFY(awaitResult(MaterialesPresupuestoService(m_session->api.get()).guardarVarios({linea}, quote.id)).ok());
        auto* screen = new MaterialesPresupuestoScreen(m_session->context(), quote);
        QSignalSpy loaded(screen, &MaterialesPresupuestoScreen::loaded);
        AppWindow w(screen);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen->materiales().size(), 1);
        // Another window deletes the line while this one edits it.
        QVERIFY(awaitResult(MaterialesPresupuestoService(m_session->api.get()).eliminar(screen->materiales().first().id))
                    .ok());
        screen->editar(0);
        QSignalSpy done(screen, &MaterialesPresupuestoScreen::operationFinished);
        // Saving runs the single update against a line already deleted; the server's not-found
        // message is shown and loaded keeps its count of one, so the list was not read again.
        w.window->findChild<EditarMaterialDialog*>()->intentarGuardar();
        QVERIFY(done.wait(10000));
        QCOMPARE(snackText(w.window.get()), u"El material no existe o fue eliminado."_s);
        QCOMPARE(loaded.count(), 1);
    }

    // Without a token the payment calls send nothing; the material delete goes out as it is.
    void withoutATokenTheServicesSay()
    {
        TestSession anonymous(m_server.baseUrl());
        // Two different texts tell the paths apart: the calls checked before sending give Sesión
        // vencida., while the material delete gets the missing-token message back from the server.
        QCOMPARE(awaitResult(PagosService(anonymous.api.get()).listar(u"1"_s)).error().text, u"Sesión vencida."_s);
        QCOMPARE(awaitResult(PagosService(anonymous.api.get()).eliminar(1)).error().text, u"Sesión vencida."_s);
        QCOMPARE(awaitResult(MaterialesPresupuestoService(anonymous.api.get()).listar(u"1"_s)).error().text,
                 u"Sesión vencida."_s);
        QCOMPARE(awaitResult(MaterialesPresupuestoService(anonymous.api.get()).eliminar(1)).error().text,
                 u"Falta el token de sesión. Iniciá sesión nuevamente."_s);
    }
};

QTEST_MAIN(TestPagosScreens)
#include "tst_pagos_screens.moc"
