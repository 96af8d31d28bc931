/*
 * Drives the quote screens (list, editor and detail) and the new-client form through a scripted
 * HTTP responder that answers each endpoint with a canned status and body and records every
 * request. A recording URL launcher captures the links the screens try to open and accepts or
 * refuses them through its accept flag. Before every test, init() starts a fresh responder, signs
 * in, registers the launcher and scripts default answers. A test overrides an endpoint with
 * m_server->on before its screen makes the request. Screens are pushed onto AppWindow's navigation
 * stack, and because requests complete asynchronously, tests wait on signals such as loaded,
 * clientesLoaded, saveFailed or operationFinished through QSignalSpy before checking the view
 * state, the snack bar, focus or the body sent.
 */
#include "dinero_test.h"
#include "app_window.h"
#include "platform/url_launcher.h"
#include "recording_launcher.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "screens/presupuestos/money_field.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/presupuestos/presupuesto_card_delegate.h"
#include "screens/presupuestos/presupuestos_screen.h"
#include "screens/presupuestos/rentabilidad_preview.h"
#include "scripted_screen_test.h"
#include "widgets/error_panel.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QScrollArea>
#include <QToolButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Returns a future that has already finished with the given value, so a PDF generator hook can
// answer at once. start(), addResult() and finish() must run in this order for the future to carry
// the result and report itself as finished.
QFuture<Result<QString, ErrorMessage>> finishedWith(Result<QString, ErrorMessage> value)
{
    QPromise<Result<QString, ErrorMessage>> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

} // namespace

// The quote screens against answers the real server never gives (and to see what they send).
class TestQuoteScreens : public ScriptedScreenTest
{
    Q_OBJECT

private:
    // Reset in init() and set as the current launcher, so the list of opened URLs and the accept
    // flag start fresh in each test; cleanup() unregisters it.
    RecordingLauncher m_launcher;

    // Total is zero and labour is 800, so the main amount is 800 and comes from labour. Materials
    // cost 100, and the status is the lower-case "aceptado". Several tests depend on these
    // numbers: the editor's price field, the save bodies, the balances and the WhatsApp text.
    static Presupuesto stored()
    {
        Presupuesto p;
        p.id = QStringLiteral("41");
        p.numero = QStringLiteral("12");
        p.clienteId = QStringLiteral("5");
        p.clienteNombre = QStringLiteral("Ana López");
        p.trabajo = QStringLiteral("Service de caldera");
        p.materiales = QStringLiteral("Filtro");
        p.observaciones = QStringLiteral("Con garantía");
        p.manoObra = Dinero::pesos(800);
        p.total = Dinero();
        p.costoMateriales = Dinero::pesos(100);
        p.estado = QStringLiteral("aceptado");
        p.fecha = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
        return p;
    }

    // Opens the list screen at the given window width and blocks until it emits loaded, failing
    // with the message if it never does.
    std::unique_ptr<AppWindow> openList(int width = 1366)
    {
        return openAndWait(new PresupuestosScreen(m_session->context()), &PresupuestosScreen::loaded, width,
                           "the list never loaded");
    }

    // Casts the top of the stack, which is null when the top screen is not a quote list.
    static PresupuestosScreen* listOf(const AppWindow& w) { return qobject_cast<PresupuestosScreen*>(w.stack->top()); }

private Q_SLOTS:
    // Installed once for the whole run; editorPreview compares colours taken from the theme.
    void initTestCase() { Theme::install(*qApp); }

    // A new responder for each test keeps scripted answers and recorded requests from leaking
    // between tests. The default list holds Ana (accepted, 1000), Beto (pending, total 0 with 500
    // of labour) and Caro ("En ejecución", 700, dated February).
    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        signInOnServer();
        m_launcher = RecordingLauncher{};
        UrlLauncher::setCurrent(&m_launcher);
        m_server->on(QStringLiteral("presupuestos/list.php"), 200,
                     R"({"ok":true,"presupuestos":[
                        {"id":1,"numero":"1","cliente_nombre":"Ana","trabajo":"Split","estado":"Aceptado","total":1000,"fecha":"2026-03-01"},
                        {"id":2,"numero":"2","cliente_nombre":"Beto","trabajo":"Gas","estado":"pendiente","total":0,"mano_obra":500,"fecha":"2026-03-02"},
                        {"id":3,"numero":"3","cliente_nombre":"Caro","trabajo":"Caldera","estado":"En ejecución","total":700,"fecha":"2026-02-10"}]})");
        m_server->on(QStringLiteral("clientes/list.php"), 200,
                     R"({"ok":true,"clientes":[{"id":5,"nombre":"Ana","apellido":"López"},{"id":9,"nombre":"beto"}]})");
        m_server->on(QStringLiteral("presupuestos/save.php"), 200, R"({"ok":true})");
        m_server->on(QStringLiteral("presupuestos/delete.php"), 200, R"({"ok":true})");
        m_server->on(QStringLiteral("presupuestos/pagos/list.php"), 200, R"({"ok":true,"pagos":[]})");
    }

    void cleanup() { UrlLauncher::setCurrent(nullptr); }

    void withoutTokenNothingIsSent()
    {
        // Signing out first means the screens have no token when they load.
        m_session->session->signOut();
        auto w = openList();
        QCOMPARE(listOf(*w)->vista(), PresupuestosScreen::Vista::Error);
        QCOMPARE(listOf(*w)->errorText(), QStringLiteral("Sesión vencida. Volvé a iniciar sesión."));

        auto* editor = new NuevoPresupuestoScreen(m_session->context());
        QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        w->stack->push(editor);
        // The signal may already have fired during push(), in which case wait() would miss it, so
        // the spy's count is checked first.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        QCOMPARE(editor->vista(), NuevoPresupuestoScreen::Vista::Error);
        QCOMPARE(editor->errorText(), QStringLiteral("Sesión vencida. Volvé a iniciar sesión."));
        // Neither screen contacted the server.
        QVERIFY(m_server->requests().isEmpty());
    }

    void listLoadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A null string means the row expects content, not an error panel.
        QTest::addColumn<QString>("error"); // null: content shown
        // The HTTP status is ignored when the body says ok true.
        QTest::newRow("500 with ok true is success")
            << 500 << QByteArray(R"({"ok":true,"presupuestos":[{"id":1,"total":5}]})") << QString();
        QTest::newRow("refused with error")
            << 200 << QByteArray(R"({"ok":false,"error":"Sin permiso"})") << QStringLiteral("Sin permiso");
        QTest::newRow("refused without error")
            << 403 << QByteArray(R"({"ok":false})") << QStringLiteral("No se pudieron cargar los presupuestos");
        // "ok" must be the boolean true; the number 1 is a refusal.
        QTest::newRow("ok as 1 is not ok") << 200 << QByteArray(R"({"ok":1,"presupuestos":[]})")
                                           << QStringLiteral("No se pudieron cargar los presupuestos");
        QTest::newRow("not JSON") << 200 << QByteArray("<b>Fatal error</b>")
                                  << QStringLiteral("Error de conexión con el servidor");
        // One element with a number in a text field fails the whole list, which surfaces as the
        // connection error.
        QTest::newRow("one malformed quote fails all")
            << 200 << QByteArray(R"({"ok":true,"presupuestos":[{"id":1},{"id":2,"cliente_nombre":42}]})")
            << QStringLiteral("Error de conexión con el servidor");
        QTest::newRow("list missing") << 200 << QByteArray(R"({"ok":true})")
                                      << QStringLiteral("Error de conexión con el servidor");
    }
    void listLoadFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        m_server->on(QStringLiteral("presupuestos/list.php"), status, body);
        auto w = openList();
        PresupuestosScreen* screen = listOf(*w);
        // isNull tells QString() apart from an empty message.
        if (error.isNull()) {
            QCOMPARE(screen->vista(), PresupuestosScreen::Vista::Contenido);
            return;
        }
        QCOMPARE(screen->vista(), PresupuestosScreen::Vista::Error);
        QCOMPARE(screen->findChild<ErrorPanel*>()->message(), error);
        // The message shows whole, at the narrow width too.
        for (int width : {1366, 360}) {
            w->resize(width);
            QTRY_COMPARE(screen->width(), width);
            QCoreApplication::processEvents();
            const QLabel* text = screen->findChild<ErrorPanel*>()->findChildren<QLabel*>().constLast();
            // A label shorter than its heightForWidth would clip lines of the message.
            QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                     qPrintable(QStringLiteral("%1 px tall for %2").arg(text->height()).arg(text->heightForWidth(text->width()))));
            // The label's right edge, mapped into the window, must not pass the window width.
            QVERIFY(text->mapTo(w->window.get(), QPoint(text->width(), 0)).x() <= width);
        }
        // "Reintentar" loads again.
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true,"presupuestos":[]})");
        QSignalSpy loaded(screen, &PresupuestosScreen::loaded);
        // Emitting the panel's signal directly stands for pressing its button. The new answer is
        // an empty list, so the screen moves to Vacio.
        Q_EMIT screen->findChild<ErrorPanel*>()->retryRequested();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(screen->vista(), PresupuestosScreen::Vista::Vacio);
    }

    void countersIgnoreFiltersAndTheCountLineDoesNot()
    {
        auto w = openList();
        PresupuestosScreen* screen = listOf(*w);
        // What the four tiles show, caption by caption.
        const auto counters = [screen] {
            QStringList shown;
            for (const StatTile* tile : screen->findChildren<StatTile*>()) {
                shown << tile->caption() + QStringLiteral(": ") + tile->value();
            }
            return shown;
        };
        const QStringList before = counters();
        // Counters come from all three quotes: only Beto is pending, and only Ana is accepted,
        // since "En ejecución" is neither. Amounts use a dot as thousands separator.
        QCOMPARE(before, (QStringList{QStringLiteral("Presupuestos: 3"), QStringLiteral("Pendientes: 1"),
                                      QStringLiteral("Aceptados: 1"), QStringLiteral("Total aceptado: $ 1.000")}));
        // "gas" matches only Beto's job "Gas".
        screen->setBusqueda(QStringLiteral("gas"));
        QCOMPARE(screen->conteoTexto(), QStringLiteral("1 resultado"));
        QVERIFY(screen->ofreceLimpiarFiltros());
        screen->setBusqueda(QStringLiteral("nada"));
        QCOMPARE(screen->conteoTexto(), QStringLiteral("0 resultados"));
        // With zero results the list view is hidden.
        QVERIFY(!screen->listView()->isVisible());
        // The tiles did not move with the search.
        QCOMPARE(counters(), before);
        screen->limpiarFiltros();
        QVERIFY(!screen->ofreceLimpiarFiltros());
        screen->setOrden(OrdenPresupuestos::importeDescendente);
        const QList<Presupuesto> visible = screen->presupuestosVisibles();
        // Main amounts are 1000, 700 and 500.
        QCOMPARE(visible.at(0).id, QStringLiteral("1"));
        QCOMPARE(visible.at(1).id, QStringLiteral("3"));
        QCOMPARE(visible.at(2).id, QStringLiteral("2")); // 500 of labour, total 0
    }

    // Pushed over the whole window (narrow layout), the list has a way back in every state.
    void pushedListHasAWayBackInEveryState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("how");
        // Three states times three ways back give nine rows.
        for (const QString& state : {QStringLiteral("loading"), QStringLiteral("error"), QStringLiteral("empty")}) {
            for (const QString& how : {QStringLiteral("arrow"), QStringLiteral("escape"), QStringLiteral("mouse back")}) {
                QTest::newRow(qPrintable(state + QLatin1Char(' ') + how)) << state << how;
            }
        }
    }
    void pushedListHasAWayBackInEveryState()
    {
        QFETCH(QString, state);
        QFETCH(QString, how);
        if (state == QStringLiteral("loading")) {
            // The list request gets no answer, so the screen stays in Cargando.
            m_server->hangOn(QStringLiteral("presupuestos/list.php"));
        } else if (state == QStringLiteral("error")) {
            m_server->on(QStringLiteral("presupuestos/list.php"), 200, "<b>Fatal error</b>");
        } else {
            m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true,"presupuestos":[]})");
        }
        // A plain base widget at width 420 sits under the pushed list, so popping should leave
        // depth 1.
        AppWindow w(new QWidget, 420);
        auto* list = new PresupuestosScreen(m_session->context(), true);
        QSignalSpy loaded(list, &PresupuestosScreen::loaded);
        w.stack->push(list);
        if (state != QStringLiteral("loading")) {
            // In the loading state, loaded never fires, so the test does not wait for it.
            QVERIFY(loaded.wait(5000));
        }
        QCOMPARE(list->vista(), state == QStringLiteral("loading") ? PresupuestosScreen::Vista::Cargando
                                : state == QStringLiteral("error")  ? PresupuestosScreen::Vista::Error
                                                                    : PresupuestosScreen::Vista::Vacio);
        if (how == QStringLiteral("arrow")) {
            QToolButton* back = nullptr;
            // More than one widget may carry this name; the last one visible inside the list is
            // kept.
            for (QToolButton* b : list->findChildren<QToolButton*>(QStringLiteral("backButton"))) {
                back = b->isVisibleTo(list) ? b : back;
            }
            QVERIFY(back);
            back->click();
        } else if (how == QStringLiteral("escape")) {
            // Escape goes to whichever widget has focus, or to the list if none does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list, Qt::Key_Escape);
        } else {
            // The mouse's back button is the third way back.
            QTest::mouseClick(list, Qt::BackButton);
        }
        QCOMPARE(w.stack->depth(), 1);
    }

    void largeCountsAreGrouped()
    {
        QByteArray quotes;
        for (int i = 1; i <= 10000; ++i) {
            // A comma goes before every element except the first, so the 10000 objects form a
            // valid JSON array.
            quotes += (i > 1 ? "," : "") + QStringLiteral(R"({"id":%1,"estado":"Pendiente","total":10})").arg(i).toUtf8();
        }
        m_server->on(QStringLiteral("presupuestos/list.php"), 200, R"({"ok":true,"presupuestos":[)" + quotes + "]}");
        auto w = openList();
        PresupuestosScreen* screen = listOf(*w);
        bool headerFound = false;
        for (const QLabel* label : w->window->findChildren<QLabel*>()) {
            // The header text lives outside the screen, so the whole window's labels are searched.
            headerFound = headerFound || label->text() == QStringLiteral("10.000 presupuestos registrados");
        }
        QVERIFY(headerFound);
        // The first tile, the header and the count line all group 10000 as "10.000".
        QCOMPARE(screen->findChildren<StatTile*>().at(0)->value(), QStringLiteral("10.000"));
        QCOMPARE(screen->conteoTexto(), QStringLiteral("10.000 resultados"));
    }

    void periodFilterUsesTheScreensClock()
    {
        auto w = openList();
        PresupuestosScreen* screen = listOf(*w);
        // The clock is replaced after loading; the period filters must read this clock, not the
        // system time. The quotes are dated 1 March, 2 March and 10 February.
        screen->setReloj([] { return QDateTime(QDate(2026, 3, 8), QTime(18, 0)); }); // a Sunday
        screen->setPeriodo(PeriodoPresupuestos::EstaSemana);
        QCOMPARE(screen->presupuestosVisibles().size(), 1); // 2 March only; 1 March was last week
        screen->setPeriodo(PeriodoPresupuestos::EsteMes);
        // This month includes 1 and 2 March; 10 February stays out.
        QCOMPARE(screen->presupuestosVisibles().size(), 2);
    }

    void listBreakpoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("buttonsUnder");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("wideCards");
        // Counters switch to a grid below 700, cards become wide at 640 and above, and the buttons
        // move under the title below 620.
        QTest::newRow("700") << 700 << false << false << true;
        QTest::newRow("699") << 699 << false << true << true;
        QTest::newRow("640") << 640 << false << true << true;
        QTest::newRow("639") << 639 << false << true << false;
        QTest::newRow("620") << 620 << false << true << false;
        QTest::newRow("619") << 619 << true << true << false;
    }
    void listBreakpoints()
    {
        QFETCH(int, width);
        QFETCH(bool, buttonsUnder);
        QFETCH(bool, grid);
        QFETCH(bool, wideCards);
        // The window opens on the other side of the card breakpoint, so resizing has to cross it;
        // this checks that layout follows a resize, not only the width at creation.
        auto w = openList(wideCards ? 420 : 1366);
        PresupuestosScreen* screen = listOf(*w);
        w->resize(width);
        QTRY_COMPARE(screen->width(), width);
        QCOMPARE(screen->buttonsUnderTitle(), buttonsUnder);
        QCOMPARE(screen->countersInGrid(), grid);
        QCOMPARE(screen->cardsWide(), wideCards);
        const int rowHeight = wideCards ? PresupuestoCardDelegate::WideHeight : PresupuestoCardDelegate::StackedHeight;
        // The list view is exactly as tall as its three default quotes, with nothing hidden behind
        // a scroll.
        QCOMPARE(screen->listView()->height(), 3 * rowHeight);
        // The third row has the same height as the one chosen above.
        QCOMPARE(screen->listView()->visualRect(screen->listView()->model()->index(2, 0)).height(), rowHeight);
    }

    void editorPreview_data()
    {
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QStringList>("costos");
        QTest::addColumn<QString>("ganancia");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<bool>("green");
        // 10.000 minus (2500 + 1.500) leaves 6.000; 6000 / 10000 is 60.0%. Dots group thousands as
        // typed.
        QTest::newRow("profit") << QStringLiteral("10.000")
                                << QStringList{QStringLiteral("2500"), QStringLiteral("1.500")}
                                << QStringLiteral("$ 6.000") << QStringLiteral("60.0%") << true;
        // 10000 - 12.000 = -2.000, and -2000 / 10000 is -20.0%.
        QTest::newRow("loss") << QStringLiteral("10000") << QStringList{QStringLiteral("12.000")}
                              << QStringLiteral("-$ 2.000") << QStringLiteral("-20.0%") << false;
        // With no price the loss is the cost itself, and the margin shows 0.0% instead of dividing
        // by zero.
        QTest::newRow("no price") << QString() << QStringList{QStringLiteral("500")} << QStringLiteral("-$ 500")
                                  << QStringLiteral("0.0%") << false;
    }
    void editorPreview()
    {
        QFETCH(QString, precio);
        QFETCH(QStringList, costos);
        QFETCH(QString, ganancia);
        QFETCH(QString, margen);
        QFETCH(bool, green);
        auto* editor = new NuevoPresupuestoScreen(m_session->context());
        AppWindow w(editor);
        // A new quote opens with its costs folded.
        QVERIFY(!editor->costosExpanded());
        // The costs are unfolded before typing into them.
        editor->setCostosExpanded(true);
        // keyClicks types one character at a time, so the preview is updated through normal
        // typing.
        QTest::keyClicks(editor->precioField(), precio);
        for (int i = 0; i < costos.size(); ++i) {
            QTest::keyClicks(editor->costoFields().at(i), costos.at(i));
        }
        QCOMPARE(editor->preview()->gananciaText(), ganancia);
        QCOMPARE(editor->preview()->margenText(), margen);
        QCOMPARE(editor->preview()->resultColor(), green ? Theme::green() : Theme::danger());
    }

    void editorOpensAnOldQuoteAndSavesSixteenKeys()
    {
        auto* editor = new NuevoPresupuestoScreen(m_session->context(), stored());
        QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        AppWindow w(new QWidget);
        QSignalSpy closed(w.stack, &NavigationStack::changed);
        w.stack->push(editor);
        QVERIFY(loaded.wait(5000));
        // The stored total is zero, so the price field shows the labour of 800.
        QCOMPARE(editor->precioField()->text(), QStringLiteral("800")); // the main amount, from labour
        QCOMPARE(editor->costoFields().at(0)->text(), QStringLiteral("100"));
        QCOMPARE(editor->costoFields().at(1)->text(), QString());
        // The section opens by itself because a cost is set.
        QVERIFY(editor->costosExpanded());
        // The stored client id 5 is selected among the loaded clients.
        QCOMPARE(editor->clienteSeleccionado()->id, QStringLiteral("5"));
        editor->guardarPresupuesto();
        // A successful save pops the editor.
        QTRY_COMPARE(w.stack->depth(), 1);
        const QJsonObject body = lastBody(QStringLiteral("presupuestos/save.php"));
        QCOMPARE(body.size(), 16);
        QCOMPARE(body.value(QLatin1String("id")).toString(), QStringLiteral("41"));
        QCOMPARE(body.value(QLatin1String("numero")).toString(), QStringLiteral("12"));
        // The main amount is saved as the total, and labour goes back as 0.
        QCOMPARE(body.value(QLatin1String("total")).toDouble(), 800.0);
        QCOMPARE(body.value(QLatin1String("mano_obra")).toDouble(), 0.0);
        QCOMPARE(body.value(QLatin1String("cliente_nombre")).toString(), QStringLiteral("Ana López"));
        QCOMPARE(body.value(QLatin1String("estado")).toString(), QStringLiteral("aceptado"));
        QCOMPARE(body.value(QLatin1String("costo_materiales")).toDouble(), 100.0);
    }

    // The wheel over an unfocused drop-down scrolls the form; it never picks another client.
    void editorWheelOverClientScrollsInstead()
    {
        auto* editor = new NuevoPresupuestoScreen(m_session->context(), stored());
        QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        // A window only 420 tall makes the form longer than the window, so the scroll area has a
        // range, as checked below.
        AppWindow w(editor, 1366, 420);
        QVERIFY(loaded.wait(5000));
        QComboBox* box = editor->clienteBox();
        QCOMPARE(box->currentIndex(), 0);
        QScrollArea* scroll = nullptr;
        // Walks up the parents until the first QScrollArea around the drop-down.
        for (QWidget* p = box->parentWidget(); p && !scroll; p = p->parentWidget()) {
            scroll = qobject_cast<QScrollArea*>(p);
        }
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        const int before = scroll->verticalScrollBar()->value();

        auto wheelDown = [box] {
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            // An angle delta of (0, -120) is one notch of the wheel downwards.
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        };
        // Focus is put elsewhere, so the drop-down is not focused when the wheel arrives.
        editor->precioField()->setFocus();
        wheelDown();
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(scroll->verticalScrollBar()->value() > before);

        // Aimed at on purpose: with focus the wheel does change the choice.
        box->setFocus();
        wheelDown();
        QCOMPARE(box->currentIndex(), 1);
    }

    // A form opens with its first field ready for typing.
    void formsOpenOnTheirFirstField_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("new client") << QStringLiteral("client");
        QTest::newRow("quote editor") << QStringLiteral("quote");
    }
    void formsOpenOnTheirFirstField()
    {
        QFETCH(QString, form);
        AppWindow w(new QWidget);
        // Focus widgets are only reported for the active window, so the window is activated and
        // waited for.
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        if (form == QStringLiteral("client")) {
            auto* screen = new AgregarClienteScreen(m_session->context());
            w.stack->push(screen);
            // The client form focuses its first name field.
            QTRY_COMPARE(QApplication::focusWidget(), screen->nombreController());
        } else {
            auto* editor = new NuevoPresupuestoScreen(m_session->context());
            QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
            w.stack->push(editor);
            QVERIFY(loaded.wait(5000));
            // The quote editor focuses the client box only after the clients have loaded, hence
            // the wait and the longer timeout.
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), editor->clienteBox(), 2000);
        }
    }

    // "abc" or "15mil" is not saved as $ 0: the field is marked, shown and focused, nothing is sent.
    void editorRefusesAmountsThatAreNotNumbers_data()
    {
        QTest::addColumn<int>("field"); // -1: the price; otherwise a cost
        QTest::addColumn<QString>("text");
        QTest::newRow("price in words") << -1 << QStringLiteral("15mil");
        QTest::newRow("price letters") << -1 << QStringLiteral("abc");
        // Index 4 is a cost field inside the section left folded, because the materials cost is
        // cleared below.
        QTest::newRow("hidden cost") << 4 << QStringLiteral("diez");
    }
    void editorRefusesAmountsThatAreNotNumbers()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        Presupuesto p = stored();
        p.costoMateriales = Dinero();
        auto* editor = new NuevoPresupuestoScreen(m_session->context(), p);
        QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        AppWindow w(editor, 1366, 500);
        QVERIFY(loaded.wait(5000));
        QVERIFY(!editor->costosExpanded());
        MoneyField* money = field < 0 ? editor->precioField() : editor->costoFields().at(field);
        money->setText(text);
        // The field is marked invalid as soon as its text does not parse.
        QVERIFY(money->property("invalid").toBool());
        // Focus is moved away to check that the failed save brings it back.
        editor->trabajoField()->setFocus();
        editor->guardarPresupuesto();
        QCOMPARE(snackText(w), MoneyField::InvalidMessage);
        QCOMPARE(m_server->count(QStringLiteral("presupuestos/save.php")), 0);
        QVERIFY(!editor->isSaving());
        // A hidden invalid cost unfolds its section so it can be seen.
        QVERIFY(editor->costosExpanded() || field < 0);
        QCOMPARE(QApplication::focusWidget(), money);

        // Valid text clears the mark, and the same save then sends one request.
        money->setText(QStringLiteral("15.000"));
        QVERIFY(!money->property("invalid").toBool());
        editor->guardarPresupuesto();
        QTRY_COMPARE(m_server->count(QStringLiteral("presupuestos/save.php")), 1);
    }

    void editorWithoutTheQuotesClientAsksForOne()
    {
        Presupuesto p = stored();
        // Id 77 is not among the loaded clients (5 and 9).
        p.clienteId = QStringLiteral("77");
        p.costoMateriales = Dinero();
        auto* editor = new NuevoPresupuestoScreen(m_session->context(), p);
        QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        AppWindow w(editor);
        QVERIFY(loaded.wait(5000));
        QVERIFY(!editor->costosExpanded());
        // No client is selected, so saving is refused locally.
        QCOMPARE(editor->clienteBox()->currentIndex(), -1);
        editor->guardarPresupuesto();
        QCOMPARE(snackText(w), QStringLiteral("Seleccione un cliente"));
        QCOMPARE(m_server->count(QStringLiteral("presupuestos/save.php")), 0);
    }

    void editorSaveRefusedKeepsTheForm()
    {
        m_server->on(QStringLiteral("presupuestos/save.php"), 400,
                     R"({"ok":false,"error":"El total es demasiado grande."})");
        auto* editor = new NuevoPresupuestoScreen(m_session->context());
        QSignalSpy loaded(editor, &NuevoPresupuestoScreen::clientesLoaded);
        AppWindow w(editor);
        QVERIFY(loaded.wait(5000));
        // Sorted by full name in lower case: "Ana López" before "beto".
        QCOMPARE(editor->clienteBox()->itemText(1), QStringLiteral("beto"));
        editor->clienteBox()->setCurrentIndex(1);
        editor->precioField()->setText(QStringLiteral("999.999.999.999")); // the largest typed amount
        QSignalSpy failed(editor, &NuevoPresupuestoScreen::saveFailed);
        editor->guardarPresupuesto();
        // While saving, the form reports busy and its fields are disabled.
        QVERIFY(editor->isSaving());
        QVERIFY(!editor->precioField()->isEnabled());
        QVERIFY(failed.wait(5000));
        // The server's own error text is shown.
        QCOMPARE(snackText(w), QStringLiteral("El total es demasiado grande."));
        QVERIFY(!editor->isSaving());
        // The typed amount survives the refusal.
        QCOMPARE(editor->precioField()->text(), QStringLiteral("999.999.999.999"));
        // The body carries the id of the chosen client, "beto".
        QCOMPARE(lastBody(QStringLiteral("presupuestos/save.php")).value(QLatin1String("cliente_id")).toString(),
                 QStringLiteral("9"));
    }

    void statusChange_data()
    {
        QTest::addColumn<QString>("storedEstado");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("sent");
        // An exactly equal label sends nothing.
        QTest::newRow("same label exactly") << QStringLiteral("Aceptado") << QStringLiteral("Aceptado") << false;
        // A difference in case alone still counts as a change and is sent.
        QTest::newRow("same word, other case") << QStringLiteral("aceptado") << QStringLiteral("Aceptado") << true;
        QTest::newRow("another status") << QStringLiteral("Pendiente") << QStringLiteral("Finalizado") << true;
    }
    void statusChange()
    {
        QFETCH(QString, storedEstado);
        QFETCH(QString, chosen);
        QFETCH(bool, sent);
        Presupuesto p = stored();
        p.estado = storedEstado;
        AppWindow w(new QWidget);
        QVariant result;
        // The detail is pushed with the window as owner and a callback that stores the result it
        // is popped with.
        w.stack->push(new DetallePresupuestoScreen(m_session->context(), p), w.window.get(),
                      [&result](const QVariant& r) { result = r; });
        auto* detail = qobject_cast<DetallePresupuestoScreen*>(w.stack->top());
        detail->aplicarEstado(chosen);
        if (!sent) {
            // A short wait gives an unwanted request time to show up before counting.
            QTest::qWait(50);
            QCOMPARE(m_server->count(QStringLiteral("presupuestos/save.php")), 0);
            QCOMPARE(w.stack->depth(), 2);
            return;
        }
        QTRY_COMPARE(w.stack->depth(), 1);
        // A sent change pops the detail with the result true.
        QCOMPARE(result, QVariant(true));
        QCOMPARE(snackText(w), QStringLiteral("Estado actualizado a ") + chosen);
        const QJsonObject body = lastBody(QStringLiteral("presupuestos/save.php"));
        QStringList keys = body.keys();
        // Sorted so that the comparison does not depend on key order.
        keys.sort();
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("cliente_id"), QStringLiteral("cliente_nombre"), QStringLiteral("estado"),
                              QStringLiteral("id"), QStringLiteral("mano_obra"), QStringLiteral("materiales"),
                              QStringLiteral("numero"), QStringLiteral("observaciones"), QStringLiteral("total"),
                              QStringLiteral("trabajo")}));
        QCOMPARE(body.value(QLatin1String("estado")).toString(), chosen);
        // Labour goes back unchanged here, unlike in the editor's save.
        QCOMPARE(body.value(QLatin1String("mano_obra")).toDouble(), 800.0);
    }

    void refusedDeletionStaysOpen()
    {
        m_server->on(QStringLiteral("presupuestos/delete.php"), 404,
                     R"({"ok":false,"error":"El presupuesto no existe o fue eliminado."})");
        AppWindow w(new QWidget);
        auto* detail = new DetallePresupuestoScreen(m_session->context(), stored());
        w.stack->push(detail);
        QSignalSpy done(detail, &DetallePresupuestoScreen::operationFinished);
        detail->eliminarPresupuesto();
        // Busy while the request is pending.
        QVERIFY(detail->isBusy());
        QVERIFY(done.wait(5000));
        QVERIFY(!detail->isBusy());
        // The refused deletion leaves the detail on the stack.
        QCOMPARE(w.stack->depth(), 2);
        QCOMPARE(snackText(w), QStringLiteral("El presupuesto no existe o fue eliminado."));
        // The body is only the id, as text.
        QCOMPARE(lastBody(QStringLiteral("presupuestos/delete.php")),
                 QJsonObject({{QStringLiteral("id"), QStringLiteral("41")}}));
    }

    void collectionsSummary_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cobrado");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("icon");
        // The quote's main amount is 800 (labour; total is 0).
        QTest::newRow("amounts as text, one without amount")
            << QByteArray(R"({"ok":true,"pagos":[{"monto":"300"},{"importe":"200.5"},{"fecha":"x"},"junk"]})")
            << QStringLiteral("$ 500,50") << QStringLiteral("$ 299,50") << QStringLiteral("schedule");
        // "total_cobrado" is used when there is no list; 800 collected settles the 800 owed.
        QTest::newRow("total key without a list")
            << QByteArray(R"({"ok":true,"total_cobrado":"800"})") << QStringLiteral("$ 800") << QStringLiteral("$ 0")
            << QStringLiteral("done");
        // Keys "amount" and "valor" are read too. 1500 + 2500,5 = 4000,50, and the balance stops
        // at $ 0 instead of going negative.
        QTest::newRow("more than the amount")
            << QByteArray(R"({"ok":true,"pagos":[{"amount":1500},{"valor":2500.5}]})") << QStringLiteral("$ 4.000,50")
            << QStringLiteral("$ 0") << QStringLiteral("done");
        // When the answer says ok false, its total is ignored.
        QTest::newRow("refused counts nothing")
            << QByteArray(R"({"ok":false,"total_cobrado":500})") << QStringLiteral("$ 0") << QStringLiteral("$ 800")
            << QStringLiteral("schedule");
        QTest::newRow("not JSON counts nothing")
            << QByteArray("oops") << QStringLiteral("$ 0") << QStringLiteral("$ 800") << QStringLiteral("schedule");
    }
    void collectionsSummary()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, cobrado);
        QFETCH(QString, saldo);
        QFETCH(QString, icon);
        m_server->on(QStringLiteral("presupuestos/pagos/list.php"), 200, body);
        auto* detail = new DetallePresupuestoScreen(m_session->context(), stored());
        QSignalSpy loaded(detail, &DetallePresupuestoScreen::cobrosLoaded);
        // Before the answer arrives, the text shows it is loading.
        QCOMPARE(detail->cobradoText(), QStringLiteral("Cargando..."));
        AppWindow w(detail);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(detail->cobradoText(), cobrado);
        QCOMPARE(detail->saldoText(), saldo);
        QCOMPARE(detail->saldoIcon(), icon);
        // Payments are asked for by the quote's id as a query parameter.
        QCOMPARE(m_server->requests().constLast().query, QStringLiteral("presupuesto_id=41"));
    }

    void sending_data()
    {
        QTest::addColumn<bool>("pdfOk");
        QTest::addColumn<bool>("whatsappOpens");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("opened");
        QTest::newRow("pdf and whatsapp")
            << true << true << QStringLiteral("PDF generado. Se abrirá WhatsApp para enviar el mensaje.") << 1;
        QTest::newRow("whatsapp missing")
            << true << false << QStringLiteral("No fue posible abrir WhatsApp. Verificá que esté instalado.") << 3;
        QTest::newRow("pdf fails, no whatsapp")
            << false << true << QStringLiteral("No fue posible generar el PDF.") << 0;
    }
    void sending()
    {
        QFETCH(bool, pdfOk);
        QFETCH(bool, whatsappOpens);
        QFETCH(QString, snack);
        QFETCH(int, opened);
        // Decides whether the recording launcher reports that a URL opened.
        m_launcher.accept = whatsappOpens;
        auto* detail = new DetallePresupuestoScreen(m_session->context(), stored());
        int pdfCalls = 0;
        // The generator is replaced by one that finishes at once, with a file name built from the
        // id or with an error, and counts its calls.
        detail->setGeneradorPdf([&](const Presupuesto& p) {
            ++pdfCalls;
            return finishedWith(
                pdfOk ? Result<QString, ErrorMessage>(QStringLiteral("presupuesto_") + p.id + QStringLiteral(".pdf"))
                      : Result<QString, ErrorMessage>(ErrorMessage{QStringLiteral("sin fuentes")}));
        });
        AppWindow w(detail);
        QSignalSpy done(detail, &DetallePresupuestoScreen::operationFinished);
        detail->enviarPdfWhatsapp();
        // The operation may finish during the call itself, so the count is checked before waiting.
        QVERIFY(done.count() > 0 || done.wait(5000));
        QCOMPARE(pdfCalls, 1);
        QVERIFY(!detail->isBusy());
        QCOMPARE(snackText(w), snack);
        QCOMPARE(m_launcher.opened.size(), opened);
        if (opened > 0) {
            QVERIFY(m_launcher.opened.first().toString().startsWith(QStringLiteral("whatsapp://send?text=")));
            const QString text
                = QUrlQuery(m_launcher.opened.first()).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
            // The message's total line shows the main amount, 800 from labour.
            QVERIFY(text.contains(QStringLiteral("\n💰 Total\n$ 800\n")));
        }
    }

    void detailBreakpoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<bool>("twoColumns");
        // Two columns start at 900; the header stacks below 700.
        QTest::newRow("900") << 900 << false << true;
        QTest::newRow("899") << 899 << false << false;
        QTest::newRow("700") << 700 << false << false;
        QTest::newRow("699") << 699 << true << false;
    }
    void detailBreakpoints()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        QFETCH(bool, twoColumns);
        auto* detail = new DetallePresupuestoScreen(m_session->context(), stored());
        // The window opens on the other side of the column breakpoint, so the resize has to cross
        // it.
        AppWindow w(detail, twoColumns ? 420 : 1366);
        w.resize(width);
        QTRY_COMPARE(detail->width(), width);
        QCOMPARE(detail->headerStacked(), stacked);
        QCOMPARE(detail->twoColumns(), twoColumns);
    }

    // A serial number or an address with no spaces wraps instead of pushing the summary column,
    // the balance and the buttons out of the window; the number shows alone.
    void detailLongWordsWrap_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("two columns") << 1100;
        QTest::newRow("one column") << 420;
    }
    void detailLongWordsWrap()
    {
        QFETCH(int, width);
        Presupuesto p = stored();
        // A 160-character word with no break point.
        p.trabajo = QStringLiteral("Cambio de placa serie ") + QString(160, QLatin1Char('X'));
        // A long client name with no spaces.
        p.clienteNombre = QStringLiteral("https://example.com/") + QString(80, QLatin1Char('a'));
        auto* detail = new DetallePresupuestoScreen(m_session->context(), p);
        AppWindow w(detail, width);
        QTRY_COMPARE(detail->width(), width);
        // Lets pending layout work run before positions are measured.
        QCoreApplication::processEvents();
        const QList<QWidget*> shown = detail->findChildren<QWidget*>();
        for (const QWidget* child : shown) {
            if (!child->isVisibleTo(detail) || qobject_cast<const QScrollBar*>(child)) {
                continue;
            }
            const QRect inWindow(child->mapTo(w.window.get(), QPoint(0, 0)), child->size());
            // right() is the last pixel inside, so this allows each widget to end at most at the
            // window width.
            QVERIFY2(inWindow.right() < width + 1,
                     qPrintable(QStringLiteral("%1 ends at %2").arg(child->objectName()).arg(inWindow.right())));
        }
        const auto* number = detail->findChild<QLabel*>(QStringLiteral("numberLabel"));
        QVERIFY(number);
        // The number label shows only the number.
        QCOMPARE(number->text(), QStringLiteral("12"));
    }

    // Making a document takes a moment: it shows progress and repeat clicks make no second one.
    void pdfRepeatClicksMakeOneDocument()
    {
        auto* detail = new DetallePresupuestoScreen(m_session->context(), stored());
        // The promise is started but never finished by the generator, so the document stays in
        // progress until the test finishes it.
        QPromise<Result<QString, ErrorMessage>> pending;
        int calls = 0;
        detail->setGeneradorPdf([&](const Presupuesto&) {
            ++calls;
            pending.start();
            return pending.future();
        });
        AppWindow w(detail);
        const auto* progress = detail->findChild<QWidget*>(QStringLiteral("busyBar"));
        QVERIFY(progress);
        detail->generarPdf();
        // The repeat click and the send request arrive while a document is still being made; the
        // generator was still called only once.
        detail->generarPdf();
        detail->enviarPdfWhatsapp();
        QCOMPARE(calls, 1);
        QVERIFY(detail->isMakingPdf());
        QVERIFY(progress->isVisible());
        QSignalSpy done(detail, &DetallePresupuestoScreen::operationFinished);
        // Finishing the promise ends the operation and hides the progress bar.
        pending.addResult(Result<QString, ErrorMessage>(QStringLiteral("presupuesto.pdf")));
        pending.finish();
        QVERIFY(done.wait(5000));
        QVERIFY(!detail->isMakingPdf());
        QVERIFY(!progress->isVisible());
    }
};

// Unlike the logic tests, this needs a full QApplication because it creates widgets.
QTEST_MAIN(TestQuoteScreens)
#include "tst_quote_screens.moc"
