/*
 * Checks money handling end to end against a real backend started by ServerProcess. initTestCase
 * registers one account and saves one client, and every quote in every test is created for that
 * client, so it must succeed first. Helpers save quotes through PresupuestosApi, find them again
 * by their trabajo text, press buttons by their visible label, and replace a MoneyField's text
 * through key events. The tests type amounts into the payment dialog, the material dialog and the
 * quote editor, then read back what the backend stored. A seeded random run checks that a total
 * paid in parts leaves nothing owed through Cobros, PorCobrar and IngresosAritmetica, and another
 * test stores a material whose subtotal overflows.
 */
#include "app_window.h"
#include "await.h"
#include "dinero/importe_tecleado.h"
#include "dinero_test.h"
#include "format/money_format.h"
#include "importes_tecleados.h"
#include "ingresos/ingresos_aritmetica.h"
#include "ingresos/por_cobrar.h"
#include "presupuestos/cobros.h"
#include "presupuestos/materiales.h"
#include "screens/ingresos/por_cobrar_screen.h"
#include "screens/presupuestos/agregar_materiales_dialog.h"
#include "screens/presupuestos/material_fila.h"
#include "screens/presupuestos/materiales_presupuesto_screen.h"
#include "screens/presupuestos/money_field.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/presupuestos/pagos_presupuesto_screen.h"
#include "screens/presupuestos/registrar_pago_dialog.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/clientes_api.h"
#include "services/materiales_presupuesto_service.h"
#include "services/pagos_service.h"
#include "services/presupuestos_api.h"
#include "test_session.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// `total` split into `partes` positive amounts, at random.
QList<Dinero> partir(QRandomGenerator& rng, qint64 total, int partes)
{
    // Draws partes - 1 cut points in [1, total - 1] (bounded gives 0 to total - 2, plus one), so
    // total must be at least 2. For example, total 10 with cuts 4 and 7 sorts to 0, 4, 7, 10 and
    // gives the parts 4, 3, 3.
    QList<qint64> cortes;
    for (int i = 1; i < partes; ++i) {
        cortes.append(1 + qint64(rng.bounded(quint64(total - 1))));
    }
    cortes.append(0);
    cortes.append(total);
    std::sort(cortes.begin(), cortes.end());
    QList<Dinero> out;
    for (int i = 1; i < cortes.size(); ++i) {
        // Equal cuts leave a zero-width gap, which is skipped, so fewer than partes parts can come
        // back; they still add up to total. For example, cuts 4 and 4 give 0, 4, 4, 10, which
        // yields the parts 4 and 6.
        if (cortes[i] > cortes[i - 1]) {
            out.append(Dinero::centavos(cortes[i] - cortes[i - 1]));
        }
    }
    return out;
}

} // namespace

// Money as the user types it and as the real backend records it: every money field reads a text the
// same way, shows what it will record, and a quote paid in cents settles to exactly nothing.
class TestDineroScreens : public QObject
{
    Q_OBJECT

private:
    // Started once for the whole class, so quotes and payments from earlier tests stay on the
    // backend. Each test therefore uses its own trabajo text.
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_session;
    Cliente m_cliente;

    // Saves the quote as "Aceptado" and returns it parsed from the response's "presupuesto"
    // object, so the id is the one the backend assigned. A failed save aborts the whole run,
    // because no caller can go on without the quote.
    Presupuesto nuevoPresupuesto(Dinero total, const QString& trabajo)
    {
        Presupuesto p;
        p.clienteId = m_cliente.id;
        p.clienteNombre = m_cliente.nombreCompleto();
        p.trabajo = trabajo;
        p.total = total;
        p.estado = u"Aceptado"_s;
        const EscrituraResult saved = awaitResult(PresupuestosApi::guardar(m_session->api.get(), p));
        if (!saved.ok()) {
            qFatal("could not save the quote: %s", qPrintable(saved.error().text));
        }
        return Presupuesto::fromApiMap(saved.value().value(u"presupuesto"_s).toObject());
    }

    // Lists every quote and returns the first one whose trabajo matches, which relies on trabajo
    // being unique. It returns nullopt both when nothing matches and when the listing fails.
    std::optional<Presupuesto> delServidor(const QString& trabajo)
    {
        const PresupuestosResult lista = awaitResult(PresupuestosApi::listar(m_session->api.get()));
        if (lista.ok()) {
            for (const Presupuesto& p : lista.value()) {
                if (p.trabajo == trabajo) {
                    return p;
                }
            }
        }
        return std::nullopt;
    }

    // Only visible buttons count, so a hidden button with the same label is skipped. Returns
    // nullptr when none matches.
    static QPushButton* boton(QWidget* dentro, const QString& texto)
    {
        for (QPushButton* b : dentro->findChildren<QPushButton*>()) {
            if (b->text() == texto && b->isVisible()) {
                return b;
            }
        }
        return nullptr;
    }

    // Selecting everything and pressing Backspace clears the old text through key events, so the
    // field goes through the same editing path as a user before the new text is typed.
    static void teclear(MoneyField* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }

    // Pays `monto` through the payments screen as the user does: the floating button, the amount typed,
    // the dialog's button.
    static bool pagar(PagosPresupuestoScreen* pagos, Dinero monto)
    {
        // The spy exists before the click, so a loaded signal emitted during the save is not
        // missed. The helper returns false when no dialog opened, and true only if the screen
        // reloads within ten seconds.
        QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
        QTest::mouseClick(pagos->registrarButton(), Qt::LeftButton);
        RegistrarPagoDialog* dialog = pagos->dialog();
        if (!dialog) {
            return false;
        }
        // The amount is typed in the same editable form that the dialog proposes.
        teclear(dialog->montoField(), MoneyFormat::editable(monto));
        QTest::mouseClick(dialog->registrarButton(), Qt::LeftButton);
        return loaded.wait(10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is installed before any widget is built.
        Theme::install(*qApp);
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_session = std::make_unique<TestSession>(m_server.baseUrl());
        const QString email = u"dinero@obranova.test"_s;
        const SessionResult created
            = awaitResult(AuthService(m_session->api.get()).registerAccount(u"Dina"_s, email, u"secreto123"_s));
        // The error text is read only when the registration failed.
        QVERIFY2(created.ok(), created.ok() ? "" : qPrintable(created.error().text));
        m_session->session->signIn(created.value(), email);
        Cliente c;
        c.nombre = u"Rosa"_s;
        c.apellido = u"Benítez"_s;
        QVERIFY(awaitResult(ClientesApi::guardar(m_session->api.get(), c, false)).ok());
        const ClientesResult clientes
            = awaitResult(ClientesApi::listar(m_session->api.get(), ClientesApi::Sesion::Requerida));
        QVERIFY(clientes.ok() && !clientes.value().isEmpty());
        // The list holds just the one client saved above, since the account is new.
        m_cliente = clientes.value().first();
    }

    // Typed into a money field: marked when refused, and while typing it names what it will record.
    void unCampoDeDinero_data() { importesTecleadosData(); }
    // importesTecleadosData supplies each text with its centavos, where a negative value means the
    // text is refused. A refused text reads as zero. The echo is empty both when the text is
    // refused and when the amount is zero; otherwise it is "= " followed by the spaced amount.
    void unCampoDeDinero()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        QWidget ventana;
        auto* campo = new MoneyField(&ventana);
        ventana.resize(400, 60);
        ventana.show();
        QTest::keyClicks(campo, texto);
        QCOMPARE(campo->property("invalid").toBool(), centavos < 0);
        QCOMPARE(campo->isValidAmount(), centavos >= 0);
        QCOMPARE(campo->amount(), cts(std::max<qint64>(centavos, 0)));
        const QString eco = campo->findChild<QLabel*>(u"moneyEcho"_s)->text();
        QCOMPARE(eco, centavos > 0 ? u"= "_s + MoneyFormat::spaced(cts(centavos)) : QString());
    }

    // The same three texts in the payment, the material price and the quote's price reach the backend
    // as the same amount.
    void loQueLlegaAlServidor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("centavos");
        // "1500.50" and "1.500,50" must both read as 150050 cents, while "1.500" reads as 1500
        // pesos (150000 cents), not as 1.5.
        QTest::newRow("1500.50") << u"1500.50"_s << qint64(150050);
        QTest::newRow("1.500,50") << u"1.500,50"_s << qint64(150050);
        QTest::newRow("1.500") << u"1.500"_s << qint64(150000);
    }
    void loQueLlegaAlServidor()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        // The typed text is part of trabajo, so each row creates a separate quote that delServidor
        // can find.
        const QString trabajo = u"Trabajo tecleado "_s + texto;

        // A payment.
        const Presupuesto quote = nuevoPresupuesto(Dinero::pesos(100000), trabajo);
        {
            auto* pagos = new PagosPresupuestoScreen(m_session->context(), quote);
            QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
            AppWindow w(pagos);
            // Waits for the first load before clicking. The same spy catches the reload after the
            // save further down.
            QVERIFY(loaded.wait(10000));
            QTest::mouseClick(pagos->registrarButton(), Qt::LeftButton);
            RegistrarPagoDialog* dialog = pagos->dialog();
            QVERIFY(dialog);
            teclear(dialog->montoField(), texto);
            // The echo shown before saving must already equal the amount that the backend stores
            // below.
            QCOMPARE(dialog->montoField()->echoText(), u"= "_s + MoneyFormat::spaced(cts(centavos)));
            QTest::mouseClick(dialog->registrarButton(), Qt::LeftButton);
            QVERIFY(loaded.wait(10000));
            const PagosResult enServidor = awaitResult(PagosService(m_session->api.get()).listar(quote.id));
            QVERIFY(enServidor.ok());
            // The quote is new, so the payment just made is the only one.
            QCOMPARE(enServidor.value().size(), 1);
            QCOMPARE(enServidor.value().first().monto, cts(centavos));
        }

        // A material's price.
        {
            auto* screen = new MaterialesPresupuestoScreen(m_session->context(), quote);
            QSignalSpy loaded(screen, &MaterialesPresupuestoScreen::loaded);
            AppWindow w(screen);
            QVERIFY(loaded.wait(10000));
            QTest::mouseClick(screen->agregarButton(), Qt::LeftButton);
            // The dialog is looked up among the window's children.
            auto* dialog = w.window->findChild<AgregarMaterialesDialog*>();
            QVERIFY(dialog);
            // Only the first row is filled, with a description and a price. The stored unit price
            // is optional, hence the optional comparison.
            MaterialFila* fila = dialog->filas().first();
            QTest::keyClicks(fila->descripcionField(), u"Codo"_s);
            QTest::keyClicks(fila->precioField(), texto);
            QCOMPARE(fila->precioField()->echoText(), u"= "_s + MoneyFormat::spaced(cts(centavos)));
            QTest::mouseClick(dialog->guardarButton(), Qt::LeftButton);
            QVERIFY(loaded.wait(10000));
            const auto enServidor = awaitResult(MaterialesPresupuestoService(m_session->api.get()).listar(quote.id));
            QVERIFY(enServidor.ok());
            QCOMPARE(enServidor.value().size(), 1);
            QCOMPARE(enServidor.value().first().precioUnitario, std::optional<Dinero>(cts(centavos)));
        }

        // The quote's own price, typed in the editor.
        {
            auto* editor = new NuevoPresupuestoScreen(m_session->context(), quote);
            QSignalSpy clientes(editor, &NuevoPresupuestoScreen::clientesLoaded);
            // The editor sits above a blank root, so a successful save that leaves the editor
            // brings the stack back to depth 1, which is what the timed check waits for.
            AppWindow w(new QWidget);
            QSignalSpy cambios(w.stack, &NavigationStack::changed);
            w.stack->push(editor);
            QVERIFY(clientes.wait(10000));
            QCOMPARE(editor->precioField()->text(), u"100.000"_s); // the stored price, as it is typed
            teclear(editor->precioField(), texto);
            QCOMPARE(editor->precioField()->echoText(), u"= "_s + MoneyFormat::spaced(cts(centavos)));
            QPushButton* guardar = boton(editor, u"GUARDAR CAMBIOS"_s);
            QVERIFY(guardar);
            QTest::mouseClick(guardar, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(w.stack->depth(), 1, 10000);
            // value_or turns a quote that is not found into a default one, whose total then fails
            // the comparison instead of crashing.
            QCOMPARE(delServidor(trabajo).value_or(Presupuesto()).total, cts(centavos));
        }
    }

    // 10,000 random totals in cents, each paid in one to six random parts typed as the dialog proposes and
    // reads them: every one settles to exactly nothing, with no proposal left and no receivable.
    void unPresupuestoPagadoEnCentavosQuedaSaldado()
    {
        // A fixed seed makes the 10,000 cases the same on every run.
        QRandomGenerator rng(20261217);
        for (int n = 0; n < 10000; ++n) {
            Presupuesto p;
            p.id = QString::number(n);
            // Totals run from 2 to 1,000,000,001 cents. The minimum of 2 keeps partir's
            // bounded(total - 1) above zero.
            p.total = Dinero::centavos(2 + qint64(rng.bounded(quint64(1'000'000'000))));
            // bounded(6) gives 0 to 5, so each total is split into one to six parts (fewer if cuts
            // coincide).
            const QList<Dinero> partes = partir(rng, p.total.enCentavos(), 1 + int(rng.bounded(6)));
            QList<PagoPresupuesto> pagos;
            for (const Dinero parte : partes) {
                // The balance before each part is computed from the payments recorded so far.
                const Dinero saldo = Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos));
                // What the user types is what is recorded, and the balance accepts it.
                const std::optional<Dinero> tecleado = ImporteTecleado::leer(MoneyFormat::editable(parte));
                QCOMPARE(tecleado, std::optional<Dinero>(parte));
                // An empty rejection text means the amount is accepted.
                QCOMPARE(Cobros::rechazoMonto(tecleado, saldo), QString());
                // The proposal is the exact balance.
                QCOMPARE(ImporteTecleado::leer(Cobros::montoInicial(saldo)), std::optional<Dinero>(saldo));
                PagoPresupuesto pago;
                pago.id = pagos.size() + 1;
                pago.monto = *tecleado;
                pagos.append(pago);
            }
            // After every part has been recorded, the balance must be exactly zero. No amount must
            // be proposed, no receivable row must appear, and the income arithmetic must show
            // nothing pending.
            const Dinero saldo = Cobros::saldo(Cobros::totalTrabajo(p), Cobros::cobrado(pagos));
            QVERIFY2(saldo.esCero(), qPrintable(MoneyFormat::spaced(saldo)));
            QCOMPARE(Cobros::montoInicial(saldo), QString()); // nothing left to propose
            QVERIFY(!PorCobrar::fila(p, pagos));
            IngresosAritmetica::CobrosReales cobros;
            cobros.sumar(p.toSaveJson(), pagos);
            QCOMPARE(cobros.pendiente, Dinero());
        }

        // A few of them through the screens and the real backend.
        for (int n = 0; n < 3; ++n) {
            // Smaller totals, up to 5,000,001 cents, keep the rounds through the backend short.
            const Dinero total = Dinero::centavos(2 + qint64(rng.bounded(quint64(5'000'000))));
            const QString trabajo = u"Pagado en centavos %1"_s.arg(n);
            const Presupuesto quote = nuevoPresupuesto(total, trabajo);
            auto* pagos = new PagosPresupuestoScreen(m_session->context(), quote);
            QSignalSpy loaded(pagos, &PagosPresupuestoScreen::loaded);
            AppWindow w(pagos);
            QVERIFY(loaded.wait(10000));
            for (const Dinero parte : partir(rng, total.enCentavos(), 1 + int(rng.bounded(6)))) {
                // While a balance remains, the button that opens the payment dialog must still be
                // shown.
                QVERIFY(pagos->registrarButton()->isVisible());
                QVERIFY(pagar(pagos, parte));
            }
            // After the last part, the screen's balance, its two tiles and the hidden button must
            // all agree that the quote is settled.
            QCOMPARE(pagos->saldo(), Dinero());
            QCOMPARE(pagos->tile(u"SALDO"_s)->value(), u"$0"_s);
            QCOMPARE(pagos->tile(u"COBRADO"_s)->value(), MoneyFormat::compact(total));
            QVERIFY(!pagos->registrarButton()->isVisible());

            // The receivables screen loads everything the account holds, hence the longer wait.
            // The settled quote must not appear among its rows.
            auto* porCobrar = new PorCobrarScreen(m_session->context());
            QSignalSpy listo(porCobrar, &PorCobrarScreen::loaded);
            w.stack->push(porCobrar);
            QVERIFY(listo.wait(20000));
            for (const PorCobrar::Pendiente& fila : porCobrar->filas()) {
                QVERIFY2(fila.presupuesto.trabajo != trabajo, qPrintable(trabajo));
            }
        }
    }

    // The backend takes a billion units at a trillion pesos each; their subtotal does not fit, and the
    // screen and the priced PDF say so instead of printing a wrapped figure.
    void unSubtotalDemasiadoGrande()
    {
        // One billion units at the largest unit price allowed are each accepted by the backend,
        // but their product cannot be represented.
        const Presupuesto quote = nuevoPresupuesto(Dinero::pesos(1000), u"Subtotal enorme"_s);
        MaterialPresupuesto enorme;
        enorme.descripcion = u"Cable"_s;
        enorme.cantidad = 1'000'000'000.0;
        enorme.precioUnitario = Dinero::centavos(Dinero::MaximoCentavos);
        QVERIFY(awaitResult(MaterialesPresupuestoService(m_session->api.get()).guardarVarios({enorme}, quote.id)).ok());
        auto* screen = new MaterialesPresupuestoScreen(m_session->context(), quote);
        QSignalSpy loaded(screen, &MaterialesPresupuestoScreen::loaded);
        AppWindow w(screen);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen->materiales().size(), 1);
        // Both the valorized text and the price label must end in the overflow message instead of
        // showing a number.
        QCOMPARE(screen->valorizadoText(), u"Valorizado: "_s + Dinero::mensajeDesborde());
        QVERIFY(w.window->findChild<QLabel*>(u"precioLabel"_s)->text().endsWith(Dinero::mensajeDesborde()));
    }
};

// Widgets are shown, so a full application is needed.
QTEST_MAIN(TestDineroScreens)
#include "tst_dinero_screens.moc"
