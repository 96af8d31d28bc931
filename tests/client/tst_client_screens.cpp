/*
 * Runs the client list, client form and client detail screens against a scripted responder. By
 * default, init makes list, save and delete answer with success, and a test scripts a path again
 * before opening a screen to drive other states. A recording launcher replaces the URL opener for
 * each test and is removed in cleanup, so the call and WhatsApp actions are checked through the
 * URLs it recorded. Data-driven slots pin the answer-parsing rules, width breakpoints, form
 * validation and phone-to-URL conversion, reading the screens' exposed state and the snack bar
 * text.
 */
#include "app_window.h"
#include "platform/url_launcher.h"
#include "recording_launcher.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/clientes/detalle_cliente_screen.h"
#include "scripted_screen_test.h"
#include "widgets/error_panel.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The client screens against a scripted backend: what they show, send and open.
class TestClientScreens : public ScriptedScreenTest
{
    Q_OBJECT

private:
    // Reassigned in init, so acceptance and the recorded URLs start fresh for every test.
    RecordingLauncher m_launcher;

    // Builds a client with a fixed name and creation date, so only id and phone vary; the name Ana
    // López reappears in the WhatsApp text checked below.
    static Cliente cliente(const QString& id, const QString& telefono)
    {
        Cliente c;
        c.id = id;
        c.nombre = QStringLiteral("Ana");
        c.apellido = QStringLiteral("López");
        c.telefono = telefono;
        c.fechaAlta = QDateTime(QDate(2025, 3, 14), QTime(10, 22));
        return c;
    }

    // Opens the list in a window of the given width and waits for loaded; the window comes back
    // through w so it lives as long as the test.
    ClientesScreen* openList(std::unique_ptr<AppWindow>& w, int width = 1366)
    {
        auto* screen = new ClientesScreen(m_session->context());
        w = openAndWait(screen, &ClientesScreen::loaded, width, "the client list never loaded");
        return screen;
    }

private Q_SLOTS:
    // Only the theme is installed once; the launcher is set per test in init.
    void initTestCase() { Theme::install(*qApp); }

    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        signInOnServer();
        // A default RecordingLauncher drops any URLs and refusal left by the previous test.
        m_launcher = RecordingLauncher{};
        UrlLauncher::setCurrent(&m_launcher);
        // Default answers; a test scripts the same path again before opening the screen when it
        // needs another body.
        m_server->on(QStringLiteral("clientes/list.php"), 200,
                     R"({"ok":true,"clientes":[{"id":7,"nombre":"Ana","telefono":"011 4444-5555"}]})");
        m_server->on(QStringLiteral("clientes/save.php"), 200, R"({"ok":true})");
        m_server->on(QStringLiteral("clientes/delete.php"), 200, R"({"ok":true})");
    }

    void cleanup() { UrlLauncher::setCurrent(nullptr); }

    // Pins how the list answer is judged: ok must be boolean true, one malformed item fails the
    // whole list, and the error message comes from the body only when it is a string.
    void listStates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("vista");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty list is not an error")
            << QByteArray(R"({"ok":true,"clientes":[]})") << int(ClientesScreen::Vista::Vacio) << QString();
        // ok given as 1 rather than true counts as failure and gets the list's own fallback
        // message.
        QTest::newRow("ok 1 is a failure")
            << QByteArray(R"({"ok":1,"clientes":[]})") << int(ClientesScreen::Vista::Error)
            << QStringLiteral("No se pudieron cargar los clientes");
        // A numeric telefono is a type error, so the whole answer is rejected with the connection
        // message instead of showing the valid first row.
        QTest::newRow("phone as a number fails all")
            << QByteArray(R"({"ok":true,"clientes":[{"id":1,"nombre":"A"},{"id":2,"telefono":1144445555}]})")
            << int(ClientesScreen::Vista::Error) << QStringLiteral("Error de conexión con el servidor");
        QTest::newRow("backend's error") << QByteArray(R"({"ok":false,"error":"Token inválido"})")
                                         << int(ClientesScreen::Vista::Error) << QStringLiteral("Token inválido");
        QTest::newRow("error that is not text is unreadable")
            << QByteArray(R"({"ok":false,"error":{"code":7}})") << int(ClientesScreen::Vista::Error)
            << QStringLiteral("Error de conexión con el servidor");
        // A null error falls back to the list message, while an object error is unreadable and
        // gets the connection message.
        QTest::newRow("null error takes the fallback")
            << QByteArray(R"({"ok":false,"error":null})") << int(ClientesScreen::Vista::Error)
            << QStringLiteral("No se pudieron cargar los clientes");
    }
    void listStates()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, vista);
        QFETCH(QString, error);
        m_server->on(QStringLiteral("clientes/list.php"), 200, body);
        std::unique_ptr<AppWindow> w;
        ClientesScreen* screen = openList(w);
        QCOMPARE(int(screen->vista()), vista);
        QCOMPARE(screen->errorText(), error);
    }

    // Signed out, the list request is still sent, with an empty bearer value.
    void listSendsEvenWithoutToken()
    {
        m_session->session->signOut();
        std::unique_ptr<AppWindow> w;
        openList(w);
        QCOMPARE(m_server->count(QStringLiteral("clientes/list.php")), 1);
        // "Bearer " goes out; HTTP does not keep the trailing blank of a header value.
        QCOMPARE(m_server->requests().constFirst().header("authorization").trimmed(), QByteArray("Bearer"));
    }

    // The registered count covers all loaded clients and ignores the search; conteoTexto counts
    // the visible rows and uses the singular for 1.
    void countsAndSearch()
    {
        std::unique_ptr<AppWindow> w;
        ClientesScreen* screen = openList(w);
        QCOMPARE(screen->registradosTexto(), QStringLiteral("1 clientes registrados"));
        QCOMPARE(screen->conteoTexto(), QStringLiteral("1 cliente"));
        // "4444-5" matches the phone 011 4444-5555; the extra x below makes "4444-5x", which
        // matches nothing.
        QTest::keyClicks(screen->searchField(), QStringLiteral("4444-5"));
        QCOMPARE(screen->clientesVisibles().size(), 1);
        QTest::keyClicks(screen->searchField(), QStringLiteral("x"));
        QCOMPARE(screen->conteoTexto(), QStringLiteral("0 clientes"));
        QCOMPARE(screen->registradosTexto(), QStringLiteral("1 clientes registrados"));
    }

    // Deleting asks first; choosing Eliminar sends the delete, reloads the list (scripted empty
    // here) and confirms with a snack.
    void deleteAfterConfirmation()
    {
        std::unique_ptr<AppWindow> w;
        ClientesScreen* screen = openList(w);
        screen->confirmarEliminar(0);
        OverlayDialog* dialog = w->window->findChild<OverlayDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text()
                == QStringLiteral("¿Seguro que querés eliminar a Ana?"));
        m_server->on(QStringLiteral("clientes/list.php"), 200, R"({"ok":true,"clientes":[]})");
        QSignalSpy loaded(screen, &ClientesScreen::loaded);
        dialog->choose(QStringLiteral("Eliminar"));
        QVERIFY(loaded.wait(5000));
        // The id 7 arrives in the list as a JSON number and is sent back as the string "7".
        QCOMPARE(lastBody(QStringLiteral("clientes/delete.php")),
                 QJsonObject({{QStringLiteral("id"), QStringLiteral("7")}}));
        QCOMPARE(snackText(*w), QStringLiteral("Cliente eliminado correctamente"));
        QCOMPARE(screen->vista(), ClientesScreen::Vista::Vacio);
    }

    // Widths either side of two thresholds: tiles sit in one row from 720 up, and the buttons go
    // under the title below 620.
    void listBreakpoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("buttonsUnder");
        QTest::addColumn<bool>("tilesRow");
        QTest::newRow("720") << 720 << false << true;
        QTest::newRow("719") << 719 << false << false;
        QTest::newRow("620") << 620 << false << false;
        QTest::newRow("619") << 619 << true << false;
    }
    void listBreakpoints()
    {
        QFETCH(int, width);
        QFETCH(bool, buttonsUnder);
        QFETCH(bool, tilesRow);
        std::unique_ptr<AppWindow> w;
        // The window opens on the other side of the tile threshold, so the resize has to change
        // the layout.
        ClientesScreen* screen = openList(w, tilesRow ? 420 : 1366);
        w->resize(width);
        // The screen takes the new width only after events run, so the test waits for it.
        QTRY_COMPARE(screen->width(), width);
        QCOMPARE(screen->buttonsUnderTitle(), buttonsUnder);
        QCOMPARE(screen->tilesInOneRow(), tilesRow);
    }

    // Blank or null names are refused with a message that differs between adding and editing;
    // otherwise name and e-mail are sent trimmed.
    void forms_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("refusal"); // null: saved
        QTest::newRow("new, blank name") << false << QStringLiteral("   ")
                                         << QStringLiteral("Ingresá al menos el nombre del cliente.");
        // A null name is refused the same way as a blank one.
        QTest::newRow("edit, blank name")
            << true << QString() << QStringLiteral("El nombre del cliente no puede estar vacío.");
        QTest::newRow("new") << false << QStringLiteral("  Rosa ") << QString();
        QTest::newRow("edit") << true << QStringLiteral(" Rosa") << QString();
    }
    void forms()
    {
        QFETCH(bool, edit);
        QFETCH(QString, nombre);
        QFETCH(QString, refusal);
        // A bare QWidget is the root page, so the form can be pushed and then pop back to depth 1.
        AppWindow w(new QWidget);
        // Starts as "untouched" so a cancel, which calls back with an empty QVariant, can be told
        // apart from no callback at all.
        QVariant result = QStringLiteral("untouched");
        ClienteFormScreen* form = edit ? static_cast<ClienteFormScreen*>(
                                      new EditarClienteScreen(m_session->context(), cliente(QStringLiteral("7"), {})))
                                       : new AgregarClienteScreen(m_session->context());
        w.stack->push(form, w.window.get(), [&result](const QVariant& r) { result = r; });
        form->nombreController()->setText(nombre);
        form->emailController()->setText(QStringLiteral(" rosa@x.com "));
        form->guardar();
        if (!refusal.isNull()) {
            QCOMPARE(snackText(w), refusal);
            QCOMPARE(m_server->count(QStringLiteral("clientes/save.php")), 0);
            form->cancelButton()->click();
            QCOMPARE(result, QVariant()); // cancelled: no result, no reload
            return;
        }
        // Saving is asynchronous: the form stays busy until the answer, then pops itself and
        // returns true.
        QVERIFY(form->isSaving());
        QTRY_COMPARE(w.stack->depth(), 1);
        QCOMPARE(result, QVariant(true));
        const QJsonObject body = lastBody(QStringLiteral("clientes/save.php"));
        QCOMPARE(body.value(QLatin1String("nombre")).toString(), QStringLiteral("Rosa"));
        QCOMPARE(body.value(QLatin1String("email")).toString(), QStringLiteral("rosa@x.com"));
        // Only the edit form sends an id, the client's "7" as a string.
        QCOMPARE(body.contains(QLatin1String("id")), edit);
        if (edit) {
            QCOMPARE(body.value(QLatin1String("id")), QJsonValue(QStringLiteral("7")));
        }
    }

    // Paired fields sit side by side at 1366 and stop doing so after a resize to 420.
    void formPairsBreakpoint()
    {
        auto* form = new AgregarClienteScreen(m_session->context());
        AppWindow w(form, 1366);
        QVERIFY(form->pairsSideBySide());
        w.resize(420);
        QTRY_VERIFY(!form->pairsSideBySide());
    }

    // The history keeps only this client's budgets after trimming ids, skips items that are not
    // objects, sorts newest first and counts states.
    void history()
    {
        // cliente_id " 7 " matches after trimming, while the entry for client 8 and the bare
        // string are dropped.
        m_server->on(QStringLiteral("presupuestos/list.php"), 200,
                     R"({"ok":true,"presupuestos":[
                        {"id":1,"cliente_id":" 7 ","trabajo":"Viejo","estado":" Aceptado ","total":0,"mano_obra":5000,"fecha":"2025-01-01"},
                        {"id":2,"cliente_id":"8","trabajo":"Ajeno","total":99999,"fecha":"2025-06-01"},
                        "skip me",
                        {"id":3,"cliente_id":"7","trabajo":"Nuevo","estado":"en ejecucion","total":1500.5,"fecha":"2025-05-01"}]})");
        auto* detail
            = new DetalleClienteScreen(m_session->context(), cliente(QStringLiteral("7"), QStringLiteral("x")));
        QSignalSpy loaded(detail, &DetalleClienteScreen::historialLoaded);
        AppWindow w(detail);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(detail->historial(), DetalleClienteScreen::Historial::Lista);
        QCOMPARE(detail->presupuestos().size(), 2);
        // Sorted by fecha: id 3 (2025-05-01) comes before id 1 (2025-01-01).
        QCOMPARE(detail->presupuestos().at(0).id, QStringLiteral("3")); // newest first
        // " Aceptado " counts as accepted despite the blanks and capital, and "en ejecucion"
        // counts as in execution.
        QCOMPARE(detail->aceptados(), 1);
        QCOMPARE(detail->enEjecucion(), 1);
        // 5000 from the first budget's mano_obra (its total is 0) plus 1500.5 gives 6500.5,
        // formatted with a dot for thousands and a comma for decimals.
        QCOMPARE(detail->summaryValue(3), QStringLiteral("$ 6.500,50"));
    }

    void historyFailure()
    {
        // A top-level array instead of an object gives the history error view with the connection
        // message.
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"([1,2])");
        auto* detail = new DetalleClienteScreen(m_session->context(), cliente(QStringLiteral("7"), {}));
        QSignalSpy loaded(detail, &DetalleClienteScreen::historialLoaded);
        AppWindow w(detail);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(detail->historial(), DetalleClienteScreen::Historial::Error);
        QCOMPARE(detail->errorText(), QStringLiteral("Error de conexión con el servidor"));
    }

    // Phone to URL: the tel: URL keeps the digits and a leading +, while WhatsApp replaces a
    // leading trunk 0 with 54; digit-free text gives a snack, and a blank phone disables both
    // buttons.
    void contactActions_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tel"); // null: nothing opened
        QTest::addColumn<QString>("whatsappPrefix");
        QTest::newRow("international") << QStringLiteral("+54 9 294 412-3456") << true
                                       << QStringLiteral("tel:+5492944123456")
                                       << QStringLiteral(
                                              "whatsapp://send?phone=5492944123456&text=Hola%20Ana%20L%C3%B3pez%20");
        QTest::newRow("trunk zero") << QStringLiteral("0294 4123456") << true << QStringLiteral("tel:02944123456")
                                    << QStringLiteral("whatsapp://send?phone=542944123456&text=");
        QTest::newRow("letters only") << QStringLiteral("no tiene") << true << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << false << QString() << QString();
    }
    void contactActions()
    {
        QFETCH(QString, telefono);
        QFETCH(bool, enabled);
        QFETCH(QString, tel);
        QFETCH(QString, whatsappPrefix);
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true,"presupuestos":[]})");
        auto* detail = new DetalleClienteScreen(m_session->context(), cliente(QStringLiteral("7"), telefono));
        AppWindow w(detail);
        // Edit stays enabled whatever the phone holds.
        QCOMPARE(detail->button(QStringLiteral("llamarButton"))->isEnabled(), enabled);
        QCOMPARE(detail->button(QStringLiteral("whatsappButton"))->isEnabled(), enabled);
        QVERIFY(detail->button(QStringLiteral("editarButton"))->isEnabled());
        if (!enabled) {
            return;
        }
        // For "no tiene" both buttons are enabled but find no digits, so each warns and nothing
        // opens.
        detail->llamar();
        if (tel.isNull()) {
            QCOMPARE(snackText(w), QStringLiteral("El cliente no tiene un teléfono cargado."));
            detail->abrirWhatsapp();
            QCOMPARE(snackText(w), QStringLiteral("El cliente no tiene un teléfono cargado."));
            QVERIFY(m_launcher.opened.isEmpty());
            return;
        }
        QCOMPARE(m_launcher.opened.constLast().toString(), tel);
        detail->abrirWhatsapp();
        QVERIFY2(m_launcher.opened.constLast().toEncoded().startsWith(whatsappPrefix.toUtf8()),
                 m_launcher.opened.constLast().toEncoded().constData());

        // With the launcher refusing, a WhatsApp attempt reaches the launcher three times before
        // the snack, as the recorded count shows.
        m_launcher.accept = false;
        detail->llamar();
        QCOMPARE(snackText(w), QStringLiteral("No fue posible abrir la aplicación de llamadas."));
        m_launcher.opened.clear();
        detail->abrirWhatsapp();
        QCOMPARE(m_launcher.opened.size(), 3);
        QCOMPARE(snackText(w), QStringLiteral("No fue posible abrir WhatsApp. Verificá que esté instalado."));
    }

    // Three thresholds: two columns from 900 up, a stacked header below 700, and no summary pairs
    // below 560.
    void detailBreakpoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<bool>("pairs");
        QTest::newRow("900") << 900 << false << true << true;
        QTest::newRow("899") << 899 << false << false << true;
        QTest::newRow("700") << 700 << false << false << true;
        QTest::newRow("699") << 699 << true << false << true;
        QTest::newRow("560") << 560 << true << false << true;
        QTest::newRow("559") << 559 << true << false << false;
    }
    void detailBreakpoints()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        QFETCH(bool, twoColumns);
        QFETCH(bool, pairs);
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true,"presupuestos":[]})");
        auto* detail = new DetalleClienteScreen(m_session->context(), cliente(QStringLiteral("7"), {}));
        // The window opens on the opposite side of the two-column threshold, so the resize crosses
        // it.
        AppWindow w(detail, twoColumns ? 420 : 1366);
        w.resize(width);
        QTRY_COMPARE(detail->width(), width);
        QCOMPARE(detail->headerStacked(), stacked);
        QCOMPARE(detail->twoColumns(), twoColumns);
        QCOMPARE(detail->summaryInPairs(), pairs);
    }

    // Long notes, e-mails and localities show whole (wrapped), at both layouts; nothing is cut.
    void detailShowsLongContactDataWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("two columns") << 1366;
        QTest::newRow("one column") << 420;
    }
    // Every visible, non-empty label must end inside the window width, and a wrapping label must
    // be at least as tall as its text needs at its width.
    void detailShowsLongContactDataWhole()
    {
        QFETCH(int, width);
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true,"presupuestos":[]})");
        Cliente c = cliente(QStringLiteral("7"), QStringLiteral("11 5555-1234"));
        QStringList notes;
        for (int i = 1; i <= 9; ++i) {
            notes << QStringLiteral("Nota %1: portero eléctrico en planta baja, llamar antes de ir.").arg(i);
        }
        c.observaciones = notes.join(QLatin1Char('\n'));
        c.email = QStringLiteral("administracion.consorcio.avenida.sanmartin.1234@example.com.ar");
        c.localidad = QStringLiteral("Villa General Belgrano, Departamento Calamuchita, Provincia de Córdoba");
        auto* detail = new DetalleClienteScreen(m_session->context(), c);
        AppWindow w(detail, width);
        QTRY_COMPARE(detail->width(), width);
        // Lets pending layout events run so label sizes are final before measuring.
        QCoreApplication::processEvents();
        int checked = 0;
        for (const QLabel* label : detail->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(detail) || label->text().isEmpty()) {
                continue;
            }
            const QRect inWindow(label->mapTo(w.window.get(), QPoint(0, 0)), label->size());
            QVERIFY2(inWindow.right() <= width, qPrintable(label->text().left(40)));
            if (label->wordWrap()) {
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("%1: %2 px for %3").arg(label->text().left(30)).arg(label->height()).arg(
                             label->heightForWidth(label->width()))));
                ++checked;
            }
        }
        // Ensures at least one wrapping label was measured, so the loop did not pass by checking
        // nothing.
        QVERIFY(checked > 0);
    }
};

// The moc include supplies the Q_OBJECT code for this class defined in the .cpp.
QTEST_MAIN(TestClientScreens)
#include "tst_client_screens.moc"
