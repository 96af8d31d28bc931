/*
 * Drives the income screen, its evolution dialog and the "Por cobrar" list against one demo
 * backend shared by all tests. Each screen is pushed onto a NavigationStack inside a shown window
 * and operated through its own buttons. The tests wait on the screen's loaded signal, or poll,
 * before reading its state. Helpers fetch a month's income through IngresosService and create
 * accepted jobs through PresupuestosApi. The collection test depends on them: it creates a job,
 * records its whole balance as paid last month, and checks that last month's income grew by
 * exactly that balance. Because the session is shared, data a test creates stays in the account
 * for later ones.
 */
#include "dinero_test.h"
#include "ingresos/ingresos_aritmetica.h"
#include "api/api_client.h"
#include "demo_session.h"
#include "screens/ingresos/evolucion_dialog.h"
#include "screens/ingresos/grafico_evolucion.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/ingresos/marcar_cobrado_dialog.h"
#include "screens/ingresos/pendiente_card.h"
#include "screens/ingresos/por_cobrar_screen.h"
#include "screens/presupuestos/money_field.h"
#include "api/json_readers.h"
#include "services/ingresos_service.h"
#include "services/presupuestos_api.h"
#include "widgets/navigation_stack.h"
#include "widgets/snack_bar.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The income screen, its evolution view and "Por cobrar", offscreen against the real backend with
// the demo account.
class TestIngresosScreens : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_session;

    // A window whose navigation stack holds `screen`, as the app has.
    QWidget* ventana(QWidget* screen, int width = 1100)
    {
        // The root has no parent, so the caller owns it; each test wraps it in a unique_ptr so the
        // window goes away at the end of the test.
        auto* root = new QWidget;
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* stack = new NavigationStack(root);
        layout->addWidget(stack);
        stack->push(screen);
        // Height is fixed at 800; the width defaults to 1100, and the "Por cobrar" test asks for
        // 700.
        root->resize(width, 800);
        root->show();
        return root;
    }

    // Returns nullopt rather than zero on failure, so a failed fetch cannot be mistaken for a
    // month without income.
    std::optional<Dinero> ingresosDe(const QDate& mes)
    {
        const IngresosResult r = awaitResult(IngresosService(m_session->api.get()).obtenerMes(mes.year(), mes.month()));
        return r.ok() ? std::optional<Dinero>(IngresosAritmetica::leerDinero(r.value().value(u"ingresos"_s)))
                      : std::nullopt;
    }

    // An accepted job of `total` for the account's first client, recognisable by its description.
    bool crearPresupuesto(Dinero total, const QString& trabajo)
    {
        const ApiResult clientes
            = awaitResult(m_session->api->send(ApiRequest::get(CallStyle::Screen, u"clientes/list.php"_s)));
        const QJsonArray lista = clientes.body.value(u"clientes"_s).toArray();
        // Fails when the request fails or the account has no clients, because a quote needs a
        // client id.
        if (!clientes.ok() || lista.isEmpty()) {
            return false;
        }
        Presupuesto p;
        p.clienteId = JsonRead::text(lista.first().toObject().value(u"id"_s));
        p.trabajo = trabajo;
        p.total = total;
        // The job is accepted, so it is owed money, which is how it appears in "Por cobrar" in the
        // collection test.
        p.estado = u"Aceptado"_s;
        return awaitResult(PresupuestosApi::guardar(m_session->api.get(), p)).ok();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = startSignedInDemo(m_server, m_session);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Opened in January: back goes to December of the year before, and forward stops at the current month.
    void monthPicker()
    {
        // Fixing the screen's "today" at 20 January 2026 tests the year boundary whatever the real
        // date is.
        auto* screen = new IngresosScreen(m_session->context(), nullptr, QDate(2026, 1, 20));
        std::unique_ptr<QWidget> root(ventana(screen));
        QSignalSpy loaded(screen, &IngresosScreen::loaded);
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->texto(u"periodoLabel"_s), u"Enero 2026"_s);
        QVERIFY(!screen->siguienteButton()->isEnabled());

        // The period and its label change at once on click; the data for the new month arrives
        // later, hence the wait below.
        screen->anteriorButton()->click();
        QCOMPARE(screen->periodo(), QDate(2025, 12, 1));
        QCOMPARE(screen->texto(u"periodoLabel"_s), u"Diciembre 2025"_s);
        QVERIFY(screen->siguienteButton()->isEnabled());
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->vista(), IngresosScreen::Vista::Listo);
        QCOMPARE(screen->texto(u"heroPeriodoLabel"_s), u"Diciembre 2025"_s);

        screen->siguienteButton()->click();
        QCOMPARE(screen->periodo(), QDate(2026, 1, 1));
        QVERIFY(!screen->siguienteButton()->isEnabled());
        // Asking directly, not through the disabled button, must also be refused.
        screen->cambiarMes(1); // no month after the current one, whatever asks
        QCOMPARE(screen->periodo(), QDate(2026, 1, 1));
        QVERIFY(loaded.wait(15000));

        // Two quick steps back: only the last month's answer is shown.
        screen->anteriorButton()->click();
        // The second click comes before the first answer, so two requests are in flight; the view
        // is polled instead of waiting on one signal.
        screen->anteriorButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(screen->vista(), IngresosScreen::Vista::Listo, 15000);
        QCOMPARE(screen->texto(u"heroPeriodoLabel"_s), u"Noviembre 2025"_s);
    }

    // The evolution opens on six months ending with the chosen one; "1 AÑO" loads twelve, pressing it
    // again does nothing.
    void evolutionToggle()
    {
        const QDate hoy = QDate::currentDate();
        auto* screen = new IngresosScreen(m_session->context(), nullptr, hoy);
        std::unique_ptr<QWidget> root(ventana(screen));
        screen->abrirEvolucion();
        EvolucionDialog* dialog = screen->evolucion();
        QVERIFY(dialog);
        QSignalSpy loaded(dialog, &EvolucionDialog::loaded);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(dialog->vista(), EvolucionDialog::Vista::Grafico);
        QCOMPARE(dialog->rango(), 6);
        QVERIFY(dialog->botonRango(6)->isChecked());
        QCOMPARE(dialog->puntos().size(), 6);
        // Points are first days of months: for example, today 2026-03-15 gives 2025-10-01 through
        // 2026-03-01.
        QCOMPARE(dialog->puntos().last().mes, QDate(hoy.year(), hoy.month(), 1));
        QCOMPARE(dialog->puntos().first().mes, QDate(hoy.year(), hoy.month(), 1).addMonths(-5));
        // Twelve bars for six points, and 24 for twelve below: two bars per month.
        QCOMPARE(dialog->grafico()->barras().size(), 12);

        dialog->botonRango(12)->click();
        // The switch to Cargando happens synchronously on the click, before any answer.
        QCOMPARE(dialog->vista(), EvolucionDialog::Vista::Cargando);
        QVERIFY(loaded.wait(30000));
        QCOMPARE(dialog->rango(), 12);
        QVERIFY(dialog->botonRango(12)->isChecked());
        QVERIFY(!dialog->botonRango(6)->isChecked());
        QCOMPARE(dialog->puntos().size(), 12);
        QCOMPARE(dialog->grafico()->barras().size(), 24);
        // The best month's tile names the month with the largest profit of the twelve.
        Dinero mejor = dialog->puntos().first().ganancia;
        for (const auto& p : dialog->puntos()) {
            mejor = std::max(mejor, p.ganancia);
        }
        // The tile's first element is its value text, formatted the same way as
        // Ganancias::formatearDinero.
        QCOMPARE(dialog->tile(u"Mejor mes"_s).first, Ganancias::formatearDinero(mejor));

        // Pressing the already checked range must neither reload nor change the view, so no loaded
        // arrives within 300 ms.
        dialog->botonRango(12)->click();
        QCOMPARE(dialog->vista(), EvolucionDialog::Vista::Grafico);
        QVERIFY(dialog->botonRango(12)->isChecked());
        QVERIFY(!loaded.wait(300));
    }

    // Recording a collection dated last month from "Por cobrar": counted in last month's income and
    // the job gone from the list.
    void collectionWithLastMonthsDate()
    {
        const QDate hoy = QDate::currentDate();
        // First day of the previous month; for example, today 2026-01-05 gives 2025-12-01.
        const QDate mesPasado = QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
        const std::optional<Dinero> antes = ingresosDe(mesPasado);
        QVERIFY(antes);

        const QString trabajo = u"Cambio de termotanque con saldo a cobrar"_s;
        // The amount has cents, which the dialog must show as 48.500,50.
        QVERIFY(crearPresupuesto(cts(4850050), trabajo));

        auto* screen = new PorCobrarScreen(m_session->context(), nullptr, hoy);
        std::unique_ptr<QWidget> root(ventana(screen, 700));
        QSignalSpy loaded(screen, &PorCobrarScreen::loaded);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(screen->vista(), PorCobrarScreen::Vista::Lista);
        int fila = -1;
        for (int i = 0; i < screen->filas().size(); ++i) {
            if (i > 0) {
                QVERIFY(screen->filas()[i].saldo <= screen->filas()[i - 1].saldo); // largest balance first
            }
            // If several rows carry the same description, the last one is kept.
            if (screen->filas()[i].presupuesto.trabajo == trabajo) {
                fila = i;
            }
        }
        QVERIFY(fila >= 0);
        // The row is copied because the list is rebuilt after the collection.
        const PorCobrar::Pendiente primera = screen->filas()[fila];
        QCOMPARE(primera.saldo, cts(4850050));
        // Cards and rows are matched by index, so the card for the row is cards()[fila].
        QCOMPARE(screen->cards().size(), screen->filas().size());

        screen->cards()[fila]->marcarButton()->click();
        MarcarCobradoDialog* dialog = screen->dialog();
        QVERIFY(dialog);
        // The dialog is prefilled with the whole balance, formatted with a dot for thousands and a
        // comma for decimals.
        QCOMPARE(dialog->montoField()->text(), u"48.500,50"_s);

        // A refusal stays in the dialog and sends nothing.
        const qint64 sent = m_session->api->networkRequests();
        dialog->montoField()->setText(u"0"_s);
        dialog->registrarButton()->click();
        QCOMPARE(m_session->api->networkRequests(), sent);
        QVERIFY(screen->dialog());

        dialog->montoField()->setText(u"48.500,50"_s);
        // The tenth day of last month, so the payment falls in that month and not the current one.
        dialog->fechaEdit()->setDate(mesPasado.addDays(9));
        QSignalSpy finished(screen, &PorCobrarScreen::cobroFinished);
        dialog->registrarButton()->click();
        QVERIFY(finished.wait(15000));
        QTRY_VERIFY(!screen->dialog()); // closed once the backend accepted it
        // A count of two means the first load and the reload after the collection.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 20000); // the rows were built again
        for (const auto& f : screen->filas()) {
            QVERIFY2(f.presupuesto.id != primera.presupuesto.id, "the paid job is still listed");
        }
        // Last month's income must grow by exactly the collected balance, to the cent.
        QCOMPARE(ingresosDe(mesPasado), std::optional<Dinero>(*antes + primera.saldo));
    }
};

// Widgets are shown here, so a full application object is needed.
QTEST_MAIN(TestIngresosScreens)
#include "tst_ingresos_screens.moc"
