/*
 * Runs the agenda list, the reminder editor, the client list, the quote detail and the home
 * screens inside an AppWindow against a backend started once and signed into the demo account.
 * Each test builds a screen, attaches a QSignalSpy to its loaded signal before the window exists,
 * and waits up to ten seconds before reading counters, filters or the screen stack. Saved data is
 * checked by listing reminders again through ReminderService and awaiting the result. The server
 * and the demo session are shared by every test in declaration order, so records written by one
 * test stay in place for the tests that follow it.
 */
#include "app_window.h"
#include "await.h"
#include "demo_session.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/home/home_dashboard.h"
#include "screens/home/home_screen_v2.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "screens/agenda/nuevo_recordatorio_screen.h"
#include "screens/agenda/agenda_screen.h"
#include "services/presupuestos_api.h"
#include "services/agenda_service.h"
#include "widgets/buttons.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The agenda screens and the home page on the real backend with the demo account.
class TestAgendaScreens : public QObject
{
    Q_OBJECT

private:
    // Backend started in initTestCase and kept for the whole run; the fresh-account scenario also
    // reuses its base URL.
    ServerProcess m_server;
    // Session signed into the demo account, shared by every test that does not build its own
    // session.
    std::unique_ptr<TestSession> m_session;

    // Returns the text of the last SnackBar found among the window's children, or an empty string
    // when none has been shown.
    static QString snackText(QWidget* window)
    {
        const QList<SnackBar*> bars = window->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed on the application once, before any screen is constructed.
        Theme::install(*qApp);
        // Starts the backend and signs into the demo; a non-empty result is the failure text, and
        // a failing initTestCase makes QtTest skip every test after it.
        const QString error = startSignedInDemo(m_server, m_session);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void agendaListsCountsAndFiltersTheDemo()
    {
        auto* agenda = new RemindersScreen(m_session->context());
        // The spy exists before AppWindow is built, so an early loaded emission is not missed.
        QSignalSpy loaded(agenda, &RemindersScreen::loaded);
        // At a width of 1366 the stat tiles are laid out in four columns, as checked below.
        AppWindow w(agenda, 1366);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(agenda->vista(), RemindersScreen::Vista::Contenido);
        // The demo data is expected to hold at least ten reminders, and every counter below is
        // derived from this loaded total.
        const int total = int(agenda->recordatorios().size());
        QVERIFY(total >= 10);
        QCOMPARE(agenda->registradosTexto(), QString::number(total) + u" recordatorios registrados"_s);
        // Tile 0 holds the overall total and tile 3 the count for today.
        QCOMPARE(agenda->tiles().at(0)->value(), QString::number(total));
        QVERIFY(agenda->tiles().at(3)->value().toInt() >= 1); // the demo has work for today
        QCOMPARE(agenda->tileColumns(), 4);

        // Clicking a chip filters at once, so the visible list can be checked without waiting;
        // states are compared in lower case.
        agenda->chip(u"cancelado"_s)->click();
        QVERIFY(!agenda->visibles().isEmpty());
        for (const Reminder& r : agenda->visibles()) {
            QCOMPARE(r.estado.toLower(), u"cancelado"_s);
        }
        QVERIFY(agenda->chip(u"cancelado"_s)->isChecked());
        QVERIFY(!agenda->chip(u"todos"_s)->isChecked());
        // Search and state filter combine: text that matches nothing leaves an empty list and
        // shows the no-results widget. isVisibleTo checks visibility relative to the screen,
        // independent of whether the window is exposed.
        agenda->searchField()->setText(u"palabra-que-no-está"_s);
        QVERIFY(agenda->visibles().isEmpty());
        QVERIFY(agenda->sinResultados()->isVisibleTo(agenda));
        QCOMPARE(agenda->tiles().at(0)->value(), QString::number(total)); // counters count everything

        // The search and the filter survive a reload.
        agenda->cargar();
        // QSignalSpy::wait only returns for a new emission, so the earlier loaded signal does not
        // satisfy this wait.
        QVERIFY(loaded.wait(10000));
        QCOMPARE(agenda->filtro(), u"cancelado"_s);
        QCOMPARE(agenda->searchField()->text(), u"palabra-que-no-está"_s);

        w.resize(700);
        // The column count follows the resize through the event loop, so QTRY polls for it: 700
        // gives two columns and 500 gives one.
        QTRY_COMPARE(agenda->tileColumns(), 2);
        w.resize(500);
        QTRY_COMPARE(agenda->tileColumns(), 1);
    }

    void unreachableBackendIsAnErrorNotAnEmptyAgenda()
    {
        // A session aimed at a local port where no server is expected to answer.
        TestSession nowhere(QUrl(u"http://127.0.0.1:9/"_s));
        auto* agenda = new RemindersScreen(nowhere.context());
        QSignalSpy loaded(agenda, &RemindersScreen::loaded);
        AppWindow w(agenda);
        // A failed load still emits loaded, but it switches the view to Error instead of showing
        // an empty list.
        QVERIFY(loaded.wait(10000));
        QCOMPARE(agenda->vista(), RemindersScreen::Vista::Error);
        QCOMPARE(agenda->errorText(), u"Error de conexión con el servidor"_s);
    }

    void editorChecksAndFills()
    {
        // A blank title sends nothing.
        auto* form = new NuevoRecordatorioScreen(m_session->context(), std::nullopt);
        AppWindow w(form);
        QCOMPARE(form->titleText(), u"Organizá tu próxima tarea"_s);
        QCOMPARE(form->saveButton()->text(), u"Guardar recordatorio"_s);
        // Focus reaches the title field only after the window is shown, hence the polling check.
        QTRY_VERIFY(form->tituloField()->hasFocus());
        // A title of only spaces counts as blank.
        form->tituloField()->setText(u"   "_s);
        // Validation runs synchronously: the snack appears, no save starts and the form stays on
        // top of the stack.
        form->guardar();
        QCOMPARE(snackText(w.window.get()), u"El título es obligatorio"_s);
        QVERIFY(!form->isSaving());
        QCOMPARE(w.stack->top(), form);
        // A new reminder starts with no time, and building it yields an empty hora.
        QVERIFY(!form->hora());
        QCOMPARE(form->construir().hora, QString());

        // A pre-filled new reminder is in edit mode; odd stored forms open cleanly.
        Reminder r;
        r.titulo = u"Visita"_s;
        // An unpadded stored time, an upper-case state and a date before the picker's range are
        // set to check that the editor normalises each of them.
        r.hora = u"8:5"_s;
        r.estado = u"HECHO"_s;
        r.fecha = QDateTime(QDate(2019, 5, 1), QTime(0, 0));
        auto* edit = new NuevoRecordatorioScreen(m_session->context(), r);
        w.stack->push(edit);
        QCOMPARE(edit->titleText(), u"Actualizar recordatorio"_s);
        QCOMPARE(edit->saveButton()->text(), u"Guardar cambios"_s);
        // "8:5" is read as 08:05 and written back zero-padded; the state matches the lower-case
        // combo data.
        QCOMPARE(edit->horaField()->time(), QTime(8, 5));
        QCOMPARE(edit->construir().hora, u"08:05"_s);
        QCOMPARE(edit->estadoField()->currentData().toString(), u"hecho"_s);
        QCOMPARE(edit->fechaField()->date(), QDate(2024, 1, 1)); // the picker's first day
        // Normalising the odd stored values on opening does not count as an unsaved change.
        QVERIFY(!edit->hasUnsavedChanges());
        // The time can be taken away and picked again, starting from the current time.
        edit->findChild<QToolButton*>(u"quitarHoraButton"_s)->click();
        // After the time is removed the built reminder has no hora, and the no-time button takes
        // the field's place.
        QCOMPARE(edit->construir().hora, QString());
        QVERIFY(edit->sinHoraButton()->isVisibleTo(edit));
        const QTime before = QTime::currentTime();
        edit->sinHoraButton()->click();
        const QTime picked = *edit->hora();
        // The hour is accepted if it matches either the snapshot taken before the click or the
        // time after it, which tolerates the clock crossing an hour boundary during the click.
        QVERIFY(picked.hour() == before.hour() || picked.hour() == QTime::currentTime().hour());
        QVERIFY(!edit->horaField()->isHidden());
    }

    void visitFromTheClientListIsANewReminderLinkedToTheClient()
    {
        auto* clientes = new ClientesScreen(m_session->context());
        QSignalSpy loaded(clientes, &ClientesScreen::loaded);
        AppWindow w(clientes);
        QVERIFY(loaded.wait(10000));
        // The first visible client is the one agendarVisita(0) acts on.
        const Cliente cliente = clientes->clientesVisibles().first();
        clientes->agendarVisita(0);
        auto* form = qobject_cast<NuevoRecordatorioScreen*>(w.stack->top());
        QVERIFY(form);
        // The visit form arrives pre-filled, so it is in edit mode and labelled like an update,
        // yet saving must still create a record.
        QCOMPARE(form->saveButton()->text(), u"Guardar cambios"_s);
        const QString titulo = form->tituloField()->text();
        QCOMPARE(titulo, u"Visita a "_s + cliente.nombreCompleto());
        // Count taken directly from the backend before saving, to tell a creation from an
        // overwrite.
        const int before = int(awaitResult(ReminderService(m_session->api.get()).listar()).size());
        form->guardar();
        // A successful save pops the form and returns to the client list; up to ten seconds are
        // allowed for the round trip.
        QTRY_COMPARE_WITH_TIMEOUT(w.stack->top(), clientes, 10000);
        QCOMPARE(snackText(w.window.get()), u"Visita agregada a la agenda"_s);
        const QList<Reminder> after = awaitResult(ReminderService(m_session->api.get()).listar());
        QCOMPARE(after.size(), before + 1); // created, not an update of another reminder
        bool linked = false;
        for (const Reminder& r : after) {
            // The client id arrives as text on Cliente and is converted before comparing with the
            // reminder's numeric clienteId.
            linked = linked || (r.titulo == titulo && r.clienteId == cliente.id.toLongLong());
        }
        QVERIFY(linked);
    }

    // Schedule a job from its quote, see it as the next job on "Inicio", mark it done.
    void scheduleFromQuoteThenDoneOnTheAgenda()
    {
        // A fresh account, so the demo's own agenda does not compete for "next job".
        TestSession own(m_server.baseUrl());
        const QString email = u"agenda.e2e@obranova.test"_s;
        // Registers a new account and signs the separate session in with the token it returns.
        const SessionResult created = awaitResult(
            AuthService(own.api.get()).registerAccount(u"Marta"_s, email, u"secreto123"_s));
        QVERIFY(created.ok());
        own.session->signIn(created.value(), email);
        Presupuesto nuevo;
        nuevo.clienteNombre = u"Consorcio Mitre"_s;
        nuevo.trabajo = u"Cambiar bomba de agua"_s;
        QVERIFY(awaitResult(PresupuestosApi::guardar(own.api.get(), nuevo)).ok());
        const PresupuestosResult quotes = awaitResult(PresupuestosApi::listar(own.api.get()));
        // The new account holds exactly this one quote, so the screens below cannot pick another.
        QVERIFY(quotes.ok() && quotes.value().size() == 1);

        auto* detalle = new DetallePresupuestoScreen(own.context(), quotes.value().first());
        AppWindow w(detalle);
        auto* programar = detalle->findChild<QPushButton*>(u"programarButton"_s);
        // The schedule button is found by object name and must be enabled for a saved quote.
        QVERIFY(programar && programar->isEnabled());
        programar->click();
        auto* form = qobject_cast<NuevoRecordatorioScreen*>(w.stack->top());
        QVERIFY(form);
        // The form is pre-filled from the quote: its job becomes the title and its client name the
        // client field.
        QCOMPARE(form->tituloField()->text(), u"Cambiar bomba de agua"_s);
        QCOMPARE(form->clienteField()->text(), u"Consorcio Mitre"_s);
        // The last minute of the day keeps the job ahead of the current time for almost any run
        // time, so the home dashboard reads it as today's next job.
        form->setHora(QTime(23, 59));
        form->guardar();
        QTRY_COMPARE_WITH_TIMEOUT(w.stack->top(), detalle, 10000);
        QCOMPARE(snackText(w.window.get()), u"Trabajo agregado a la agenda"_s);

        auto* home = new HomeScreenV2(own.context());
        QSignalSpy homeLoaded(home, &HomeScreenV2::dashboardLoaded);
        w.stack->push(home);
        QVERIFY(homeLoaded.wait(10000));
        QCOMPARE(home->dashboard()->nextTitle(), u"Cambiar bomba de agua"_s);
        // The next-job line joins the day label, the time and the client with middle dots.
        QCOMPARE(home->dashboard()->nextLine(), u"Hoy · 23:59 · Consorcio Mitre"_s);
        QCOMPARE(home->dashboard()->metricValue(u"Presupuestos"_s), u"1"_s);

        auto* agenda = new RemindersScreen(own.context());
        QSignalSpy agendaLoaded(agenda, &RemindersScreen::loaded);
        w.stack->push(agenda);
        QVERIFY(agendaLoaded.wait(10000));
        QCOMPARE(agenda->recordatorios().size(), 1);
        // The reminder's description links back to the quote by its number.
        QVERIFY(agenda->recordatorios().first().descripcion.startsWith(u"Presupuesto: 1"_s));
        // Marking it done reloads the agenda, which emits loaded again.
        agenda->marcarHecho(agenda->recordatorios().first());
        QVERIFY(agendaLoaded.wait(10000));
        QVERIFY(agenda->recordatorios().first().estaHecho());

        w.stack->pop();
        // With the agenda popped, home is reloaded by hand; the only reminder is done, so no
        // upcoming job remains.
        home->_refresh();
        QVERIFY(homeLoaded.wait(10000));
        QCOMPARE(home->dashboard()->nextTitle(), u"No tenés trabajos próximos"_s);
    }
};

// QTEST_MAIN creates a full QApplication, which the widget screens need.
QTEST_MAIN(TestAgendaScreens)
#include "tst_agenda_screens.moc"
