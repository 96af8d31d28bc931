/*
 * Drives a technician's quote workflow end to end against a real backend process, calling screen
 * methods directly instead of simulating most clicks. initTestCase starts the server, builds a
 * session on its base URL, and registers and signs in one account. clientQuoteStatusSearchDelete
 * then builds every screen from that session's context. Each step waits on a screen's load signal
 * before reading its state, because backend replies arrive asynchronously. The steps must run in
 * order: the quote needs the client, and later steps reuse the quote and the list spy from earlier
 * ones.
 */
#include "dinero_test.h"
#include "app_window.h"
#include "await.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "screens/presupuestos/filtros_presupuestos_card.h"
#include "screens/presupuestos/money_field.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/presupuestos/presupuestos_screen.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "test_session.h"
#include "widgets/overlay_dialog.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// A technician's main path through the real backend, driven through the screens: a new client,
// a quote for it, a status change, finding it, deleting it.
class TestQuotesEndToEnd : public QObject
{
    Q_OBJECT

private:
    // The session is built from this server's base URL, so the server must be started before
    // m_session is created.
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_session;

    // Walks every OverlayDialog under the window and returns the first push button whose text
    // matches exactly, or null if none does, so callers must check the result.
    static QPushButton* dialogButton(QWidget* window, const QString& text)
    {
        for (OverlayDialog* dialog : window->findChildren<OverlayDialog*>()) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == text) {
                    return button;
                }
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        QString error;
        // A failed start stops the test case with the server's own error text, since nothing after
        // it can run without a backend.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        m_session = std::make_unique<TestSession>(m_server.baseUrl());
        const QString email = QStringLiteral("rosa.tecnica@obranova.test");
        const SessionResult created
            = awaitResult(AuthService(m_session->api.get())
                              .registerAccount(QStringLiteral("Rosa"), email, QStringLiteral("secreto123")));
        // created.error() is read only when ok() is false, so a successful result never builds the
        // message.
        QVERIFY2(created.ok(), created.ok() ? "" : qPrintable(created.error().text));
        // Signing in the registered account lets the screens make authenticated calls through the
        // shared context.
        m_session->session->signIn(created.value(), email);
    }

    void clientQuoteStatusSearchDelete()
    {
        // 1. A client, through the new-client form opened from the client list.
        auto* clientes = new ClientesScreen(m_session->context());
        QSignalSpy clientesLoaded(clientes, &ClientesScreen::loaded);
        // The spy exists before the window, so the list's first load cannot fire unobserved.
        AppWindow w(clientes);
        QVERIFY(clientesLoaded.wait(10000));
        // A fresh account has no clients, so the list opens in its empty view.
        QCOMPARE(clientes->vista(), ClientesScreen::Vista::Vacio);
        clientes->nuevoCliente();
        auto* form = qobject_cast<AgregarClienteScreen*>(w.stack->top());
        QVERIFY(form);
        // The padded name checks that saving trims input: nombre comes back as exactly "Rosa".
        form->nombreController()->setText(QStringLiteral("  Rosa "));
        form->apellidoController()->setText(QStringLiteral("Benítez"));
        form->telefonoController()->setText(QStringLiteral("011 4444-5555"));
        form->localidadController()->setText(QStringLiteral("Quilmes"));
        form->guardar();
        QVERIFY(clientesLoaded.wait(10000)); // closed with true: the list reloaded
        QCOMPARE(w.stack->top(), clientes);
        QCOMPARE(clientes->lista().size(), 1);
        const Cliente rosa = clientes->lista().at(0);
        QCOMPARE(rosa.nombreCompleto(), QStringLiteral("Rosa Benítez"));
        QCOMPARE(rosa.nombre, QStringLiteral("Rosa"));

        // 2. A quote for her, through the editor opened from the quote list.
        auto* lista = new PresupuestosScreen(m_session->context());
        QSignalSpy listaLoaded(lista, &PresupuestosScreen::loaded);
        w.stack->push(lista);
        QVERIFY(listaLoaded.wait(10000));
        QCOMPARE(lista->vista(), PresupuestosScreen::Vista::Vacio);
        lista->nuevoPresupuesto();
        auto* editor = qobject_cast<NuevoPresupuestoScreen*>(w.stack->top());
        QVERIFY(editor);
        QSignalSpy editorLoaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        QVERIFY(editorLoaded.wait(10000));
        QCOMPARE(editor->vista(), NuevoPresupuestoScreen::Vista::Formulario);
        // Index -1 means no client is chosen yet; index 0 is the only client, Rosa.
        QCOMPARE(editor->clienteBox()->currentIndex(), -1);
        editor->clienteBox()->setCurrentIndex(0);
        editor->trabajoField()->setText(QStringLiteral("Instalación de termotanque"));
        // Dot thousands and comma decimals: "$ 1.234,50" is expected to become cts(123450), that
        // is 1234 pesos 50 cents.
        editor->precioField()->setText(QStringLiteral("$ 1.234,50"));
        editor->costoFields().at(0)->setText(QStringLiteral("500"));
        editor->guardarPresupuesto();
        QVERIFY(listaLoaded.wait(10000));
        QCOMPARE(w.stack->top(), lista);
        QCOMPARE(lista->lista().size(), 1);
        Presupuesto quote = lista->lista().at(0);
        QCOMPARE(quote.clienteId, rosa.id);
        QCOMPARE(quote.clienteNombre, QStringLiteral("Rosa Benítez"));
        QCOMPARE(quote.total, cts(123450));
        // No labor was entered, so manoObra stays at a default-constructed Dinero.
        QCOMPARE(quote.manoObra, Dinero());
        QCOMPARE(quote.costoMateriales, Dinero::pesos(500));
        QCOMPARE(quote.estado, QStringLiteral("Pendiente"));
        QVERIFY(!quote.numero.trimmed().isEmpty()); // the backend numbers it
        QCOMPARE(lista->resumen().pendientes, 1);

        // 3. Its status changes from the detail; the private costs survive the ten-key save.
        lista->abrirDetalle(0);
        auto* detalle = qobject_cast<DetallePresupuestoScreen*>(w.stack->top());
        QVERIFY(detalle);
        detalle->aplicarEstado(QStringLiteral("Aceptado"));
        // The same spy counts a new reload, emitted after the detail screen returns to the list.
        QVERIFY(listaLoaded.wait(10000));
        QCOMPARE(w.stack->top(), lista);
        quote = lista->lista().at(0);
        QCOMPARE(quote.estado, QStringLiteral("Aceptado"));
        // Material costs are rechecked because the status save must not lose them.
        QCOMPARE(quote.costoMateriales, Dinero::pesos(500));
        QCOMPARE(quote.total, cts(123450));
        QCOMPARE(lista->resumen().aceptados, 1);
        QCOMPARE(lista->resumen().totalAceptado, cts(123450));

        // 4. Found by search, typed into the filter card, with the status filter on.
        lista->filtros()->searchField()->setText(QStringLiteral("  TERMOTANQUE "));
        lista->setEstadoFiltro(QStringLiteral("Aceptado"));
        QCOMPARE(lista->presupuestosVisibles().size(), 1);
        QCOMPARE(lista->conteoTexto(), QStringLiteral("1 resultado"));
        // Lower-case "benítez" matches the client name, so search covers client names as well as
        // the job text.
        lista->filtros()->searchField()->setText(QStringLiteral("benítez"));
        QCOMPARE(lista->presupuestosVisibles().size(), 1);
        // With the status filter on Pendiente, the accepted quote is hidden even though the text
        // still matches.
        lista->setEstadoFiltro(QStringLiteral("Pendiente"));
        QCOMPARE(lista->presupuestosVisibles().size(), 0);
        lista->limpiarFiltros();
        QCOMPARE(lista->filtros()->searchField()->text(), QString());

        // 5. Deleted from the detail after confirming.
        lista->abrirDetalle(0);
        detalle = qobject_cast<DetallePresupuestoScreen*>(w.stack->top());
        QVERIFY(detalle);
        // This only opens a confirmation dialog; nothing is deleted until its Eliminar button is
        // clicked.
        detalle->confirmarEliminarPresupuesto();
        QPushButton* eliminar = dialogButton(w.window.get(), QStringLiteral("Eliminar"));
        QVERIFY(eliminar);
        eliminar->click();
        QVERIFY(listaLoaded.wait(10000));
        QCOMPARE(w.stack->top(), lista);
        QCOMPARE(lista->lista().size(), 0);
        // With its only quote gone, the list falls back to the empty view.
        QCOMPARE(lista->vista(), PresupuestosScreen::Vista::Vacio);
    }
};

// QTEST_MAIN creates the application and runs the private slots, with initTestCase before the test
// method.
QTEST_MAIN(TestQuotesEndToEnd)
#include "tst_quotes_end_to_end.moc"
