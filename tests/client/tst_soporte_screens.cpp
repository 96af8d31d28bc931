/*
 * Tests the support screens as widgets against a real backend process. `initTestCase` starts a
 * demo backend with a signed-in user, creates a support admin and signs that admin in. Both
 * sessions and the server are shared by every slot, so tickets pile up between tests, and only
 * `inboxCountsActiveTickets` starts its own server to get exact counts. The static helpers sign
 * in, create tickets, open screens in an `AppWindow` and wait for their signals. Each wait is
 * capped at 10 seconds.
 */
#include "app_window.h"
#include "await.h"
#include "demo_session.h"
#include "screens/admin/admin_soporte_screen.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/more_sheet.h"
#include "screens/soporte/message_bubble.h"
#include "screens/soporte/new_ticket_dialog.h"
#include "screens/soporte/soporte_conversacion_screen.h"
#include "screens/soporte/soporte_screen.h"
#include "screens/soporte/ticket_list_model.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/soporte_service.h"
#include "test_session.h"
#include "widgets/navigation_stack.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The support screens against the real backend: a user and support holding a conversation, the
// states of both lists, the new-ticket dialog's rules and what the screens show on failure.
class TestSupportScreens : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot, so tickets created in one test are still there in later tests.
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_user;
    std::unique_ptr<TestSession> m_admin;

    // Logs in through `AuthService` and stores the returned token in the new session. A failed
    // login calls `qFatal`, which aborts the whole run rather than one test.
    static std::unique_ptr<TestSession> signIn(const QUrl& base, const QString& email)
    {
        auto session = std::make_unique<TestSession>(base);
        const SessionResult r = awaitResult(AuthService(session->api.get()).login(email, u"secreto123"_s));
        if (!r.ok()) {
            qFatal("could not sign in %s: %s", qPrintable(email), qPrintable(r.error().text));
        }
        session->session->signIn(r.value(), email);
        return session;
    }

    // Creates the ticket straight through the service with the fixed category "Problema técnico".
    // The argument order is category, message, subject, so `message` comes before `subject` here.
    static qint64 newTicket(TestSession& session, const QString& subject, const QString& message)
    {
        const SupportCreateResult r
            = awaitResult(SupportService(session.api.get()).create(u"Problema técnico"_s, message, subject));
        if (!r.ok()) {
            qFatal("could not create a ticket: %s", qPrintable(r.error().text));
        }
        return r.value();
    }

    // Linear search by id that returns -1 when the ticket is not listed. Some callers pass the
    // result straight to `ticket()` without checking it.
    static int rowOf(const TicketListModel* model, qint64 id)
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->ticket(row).id == id) {
                return row;
            }
        }
        return -1;
    }

    template <typename Screen, typename Ready>
    static std::unique_ptr<AppWindow> open(Screen* screen, Ready ready, int width = 1280)
    {
        // The spy exists before the window is built, so a ready signal emitted while the window is
        // being built is still caught. A timeout only warns, and the caller's state checks then
        // report the failure.
        QSignalSpy spy(screen, ready);
        auto w = std::make_unique<AppWindow>(screen, width);
        if (!spy.wait(10000)) {
            qWarning("the screen did not load");
        }
        return w;
    }

    // Opens the ticket from the list on top and waits for its messages.
    template <typename List> static SupportConversationScreen* openConversation(AppWindow& w, List* list, qint64 id)
    {
        // Returns nullptr when the ticket is not in the list or when the screen on top is not a
        // conversation.
        const int row = rowOf(list->model(), id);
        if (row < 0) {
            return nullptr;
        }
        list->openTicket(row);
        auto* conversation = qobject_cast<SupportConversationScreen*>(w.stack->top());
        if (conversation) {
            QSignalSpy loaded(conversation, &SupportConversationScreen::messagesLoaded);
            // Waits only while the conversation is still loading. If the messages are already in,
            // `messagesLoaded` would not fire again and the wait would stall for the full 10
            // seconds.
            if (conversation->state() == SupportConversationScreen::State::Loading) {
                loaded.wait(10000);
            }
        }
        return conversation;
    }

    static bool sendTyped(SupportConversationScreen* conversation, const QString& text)
    {
        QSignalSpy done(conversation, &SupportConversationScreen::sendFinished);
        conversation->composer()->setPlainText(text);
        // Pressing Return in the composer sends the text. The result is the first argument of
        // `sendFinished`, and it is false on a timeout as well.
        QTest::keyClick(conversation->composer(), Qt::Key_Return);
        return done.wait(10000) && done.constFirst().constFirst().toBool();
    }

    // Closes the screen on top and waits for the list under it to reload.
    template <typename List> static void goBackTo(AppWindow& w, List* list)
    {
        // The spy is set before `goBack` so that a reload started by going back is caught. A
        // failing `QVERIFY` here returns only from this helper; the failure is still recorded for
        // the test.
        QSignalSpy reloaded(list, &List::loaded);
        QVERIFY(w.stack->goBack());
        QVERIFY(reloaded.wait(10000));
    }

    static QString snackText(const QWidget* window)
    {
        // Uses the most recently created snack bar, or an empty string when there is none.
        const QList<SnackBar*> bars = window->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.constLast()->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        // `startSignedInDemo` starts `m_server`, fills `m_user` and returns an empty string on
        // success.
        const QString error = startSignedInDemo(m_server, m_user);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(m_server.createAdmin(u"soporte@obranova.test"_s, u"Sofía Soporte"_s, u"secreto123"_s));
        m_admin = signIn(m_server.baseUrl(), u"soporte@obranova.test"_s);
    }

    // Runs before each test: any warning that starts with "Icons: unknown icon" fails that test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("^Icons: unknown icon"))); }

    // The whole path in both modes: the user writes, support reads and answers, the user reads
    // the answer; support closes, the closed ticket offers reopening only to support.
    void userAndSupportHoldAConversation()
    {
        // The ticket is created before the list opens, so it appears in the first load.
        const qint64 id = newTicket(*m_user, u"No sube el logo"_s, u"El PNG no sube desde Configuración"_s);

        auto* list = new SupportScreen(m_user->context());
        auto userWindow = open(list, &SupportScreen::loaded);
        QCOMPARE(list->state(), SupportScreen::State::Loaded);
        // seed-demo's three conversations are there too.
        QVERIFY(list->model()->rowCount() >= 4);
        SupportConversationScreen* user = openConversation(*userWindow, list, id);
        QVERIFY(user);
        QVERIFY(!user->isAdmin());
        QVERIFY(!user->userBand());
        QCOMPARE(user->composer()->placeholderText(), u"Escribí un mensaje..."_s);
        QCOMPARE(user->menuEntries(), QStringList{u"Cerrar consulta"_s});
        // The composer has focus as soon as the conversation opens.
        QVERIFY(user->composer()->hasFocus());
        const QString markup = u"<b>Urgente</b> & <i>gracias</i>"_s;
        // A successful send clears the composer. The two bubbles are the message from creation and
        // the one just sent.
        QVERIFY(sendTyped(user, markup));
        QVERIFY(user->composer()->toPlainText().isEmpty());
        QList<MessageBubble*> bubbles = user->bubbles();
        QCOMPARE(bubbles.size(), 2);
        QVERIFY(bubbles.at(1)->isOwn());
        // Typed markup is shown as typed.
        QCOMPARE(bubbles.at(1)->textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(bubbles.at(1)->textLabel()->text(), markup);
        QCOMPARE(bubbles.at(1)->senderText(), u"Técnico Demo"_s);

        auto* inbox = new AdminSupportScreen(m_admin->context());
        auto adminWindow = open(inbox, &AdminSupportScreen::loaded);
        QCOMPARE(inbox->state(), AdminSupportScreen::State::Loaded);
        const int inboxRow = rowOf(inbox->model(), id);
        QVERIFY(inboxRow >= 0);
        // Support has not read either of the user's two messages yet, so `unreadAdmin` is 2.
        QCOMPARE(inbox->model()->ticket(inboxRow).unreadAdmin, 2);
        SupportConversationScreen* support = openConversation(*adminWindow, inbox, id);
        QVERIFY(support);
        QVERIFY(support->isAdmin());
        QVERIFY(support->userBand());
        // Only support sees the band with the user's name and e-mail; the user's view has none.
        QCOMPARE(support->userBand()->text(), u"Técnico Demo · tecnico@obranova.test"_s);
        QCOMPARE(support->composer()->placeholderText(), u"Responder como soporte"_s);
        bubbles = support->bubbles();
        QCOMPARE(bubbles.size(), 2);
        QVERIFY(!bubbles.at(0)->isOwn());
        QVERIFY(sendTyped(support, u"Probá con un PNG de menos de 2 MB."_s));
        bubbles = support->bubbles();
        QCOMPARE(bubbles.size(), 3);
        QVERIFY(bubbles.at(2)->isOwn());
        QCOMPARE(bubbles.at(2)->senderText(), u"Sofía Soporte"_s);
        goBackTo(*adminWindow, inbox);
        // Reading and answering clears support's unread count and turns the status to
        // "respondido".
        QCOMPARE(inbox->model()->ticket(rowOf(inbox->model(), id)).unreadAdmin, 0);
        QCOMPARE(inbox->model()->ticket(rowOf(inbox->model(), id)).status, u"respondido"_s);

        // The user's window: back on the list, the answer is unread; opening it reads it.
        goBackTo(*userWindow, list);
        SupportTicket seen = list->model()->ticket(rowOf(list->model(), id));
        QCOMPARE(seen.status, u"respondido"_s);
        // Support's answer counts as one unread for the user. Opening the conversation reads it,
        // and the next reload shows 0.
        QCOMPARE(seen.unreadUser, 1);
        user = openConversation(*userWindow, list, id);
        QCOMPARE(user->bubbles().size(), 3);
        QVERIFY(!user->bubbles().at(2)->isOwn());
        goBackTo(*userWindow, list);
        QCOMPARE(list->model()->ticket(rowOf(list->model(), id)).unreadUser, 0);

        // Support closes it: the conversation leaves and the inbox reloads.
        support = openConversation(*adminWindow, inbox, id);
        // This spy is made before the close is triggered and is reused for the reopen below, where
        // `wait` catches the next emission.
        QSignalSpy reloaded(inbox, &AdminSupportScreen::loaded);
        support->menuAction(u"Cerrar consulta"_s)->trigger();
        QVERIFY(reloaded.wait(10000));
        QCOMPARE(adminWindow->stack->top(), inbox);
        QCOMPARE(inbox->model()->ticket(rowOf(inbox->model(), id)).status, u"cerrado"_s);

        // Closed: no composer on either side; only support may reopen.
        list->reload();
        QTRY_COMPARE(list->state(), SupportScreen::State::Loaded);
        user = openConversation(*userWindow, list, id);
        // A closed ticket has no composer. The user gets no menu entries and a hidden menu button,
        // while support gets only "Reabrir consulta".
        QVERIFY(!user->composer());
        QCOMPARE(user->closedNote()->text(), u"Esta consulta está cerrada."_s);
        QVERIFY(user->menuEntries().isEmpty());
        QVERIFY(user->menuButton()->isHidden());
        support = openConversation(*adminWindow, inbox, id);
        QVERIFY(!support->composer());
        QCOMPARE(support->menuEntries(), QStringList{u"Reabrir consulta"_s});
        support->menuAction(u"Reabrir consulta"_s)->trigger();
        QVERIFY(reloaded.wait(10000));
        QCOMPARE(inbox->model()->ticket(rowOf(inbox->model(), id)).status, u"abierto"_s);
    }

    // An unknown ticket (or one of another user): the messages fail with a way to retry, and a
    // refused send keeps the typed text and shows nothing.
    void conversationFailures()
    {
        // Id 987654 is not on the server, so loading the messages fails and the retry button is
        // shown.
        SupportTicket ticket;
        ticket.id = 987654;
        ticket.subject = u"Una consulta que no existe"_s;
        auto* conversation = new SupportConversationScreen(m_user->context(), ticket, false);
        auto w = open(conversation, &SupportConversationScreen::messagesLoaded);
        QCOMPARE(conversation->state(), SupportConversationScreen::State::Failed);
        // The error text is a fixed heading, then a newline and the backend's reason.
        QCOMPARE(conversation->errorText(), u"No se pudieron cargar los mensajes.\nLa consulta no existe."_s);
        QPushButton* retry = conversation->findChild<QPushButton*>(u"retryButton"_s);
        QVERIFY(retry && retry->isVisible());

        QSignalSpy done(conversation, &SupportConversationScreen::sendFinished);
        // The text has padding on purpose. After the refused send, the composer keeps it exactly,
        // spaces included, and no snack bar appears.
        conversation->composer()->setPlainText(u"  Hola  "_s);
        conversation->sendButton()->click();
        // The sending state and the disabled button are set at once when the button is clicked,
        // before any reply arrives.
        QVERIFY(conversation->isSending());
        QVERIFY(!conversation->sendButton()->isEnabled());
        QVERIFY(done.wait(10000));
        QCOMPARE(done.constFirst().constFirst().toBool(), false);
        QVERIFY(!conversation->isSending());
        QVERIFY(conversation->sendButton()->isEnabled());
        QCOMPARE(conversation->composer()->toPlainText(), u"  Hola  "_s);
        QVERIFY(snackText(w->window.get()).isEmpty());

        // Blank text sends nothing.
        conversation->composer()->setPlainText(u" \n "_s);
        // Calling `enviar` directly with blank text never enters the sending state.
        conversation->enviar();
        QVERIFY(!conversation->isSending());
    }

    void listFailures()
    {
        // This session is never signed in. The list's error carries the "Exception: " prefix,
        // while the inbox below shows the backend's refusal as it is.
        TestSession signedOut(m_server.baseUrl());
        auto* list = new SupportScreen(signedOut.context());
        auto w = open(list, &SupportScreen::loaded);
        QCOMPARE(list->state(), SupportScreen::State::Failed);
        QCOMPARE(list->errorText(), u"No pudimos cargar tus consultas.\nException: Sesión vencida."_s);

        // The inbox with a user's session: the backend's refusal, without any prefix.
        auto* inbox = new AdminSupportScreen(m_user->context());
        auto w2 = open(inbox, &AdminSupportScreen::loaded);
        QCOMPARE(inbox->state(), AdminSupportScreen::State::Failed);
        QCOMPARE(inbox->errorText(),
                 u"No se pudieron cargar las consultas.\nNecesitás permisos de administrador para esta acción."_s);
    }

    void newTicketRules_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QString>("focused"); // the field that falls short
        // The minimums apply after trimming: the subject needs 3 characters and the message 5. The
        // focused cell holds the objectName of the field that falls short.
        QTest::newRow("two-letter subject") << u"  ab "_s << u"El logo no sube"_s << false << u"subjectField"_s;
        QTest::newRow("four characters of message") << u"Logo"_s << u"  1234 \n"_s << false << u"messageField"_s;
        // The trimmed values "Abc" and "12345" are what the new list row must show at the end.
        QTest::newRow("both at their minimum") << u" Abc "_s << u" 12345 "_s << true << QString();
    }
    void newTicketRules()
    {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(bool, sends);
        QFETCH(QString, focused);
        auto* list = new SupportScreen(m_user->context());
        auto w = open(list, &SupportScreen::loaded);
        const int before = list->model()->rowCount();
        list->newButton()->click();
        // The dialog is looked up as a child of the window after clicking the new-ticket button.
        auto* dialog = w->window->findChild<NewTicketDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->subjectField()->hasFocus());
        QCOMPARE(dialog->categoryBox()->currentText(), u"Consulta"_s);
        dialog->categoryBox()->setCurrentText(u"Sugerencia"_s);
        dialog->subjectField()->setText(subject);
        dialog->messageField()->setPlainText(message);
        QSignalSpy created(dialog, &NewTicketDialog::created);
        QSignalSpy reloaded(list, &SupportScreen::loaded);
        dialog->sendButton()->click();
        if (!sends) {
            // Nothing goes out and nothing is said; the dialog waits with what was typed.
            QVERIFY(!dialog->isSending());
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->sendButton()->text(), u"Enviar consulta"_s);
            QVERIFY(snackText(w->window.get()).isEmpty());
            // A refused form moves focus to the field that falls short, which is identified by its
            // objectName.
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
            dialog->cancelButton()->click();
            // The dialog may not disappear at once, so `QTRY_VERIFY` polls until it is gone.
            QTRY_VERIFY(!w->window->findChild<NewTicketDialog*>());
            QCOMPARE(created.count(), 0);
            return;
        }
        QVERIFY(dialog->isSending());
        QCOMPARE(dialog->sendButton()->text(), u"Enviando..."_s);
        QVERIFY(!dialog->sendButton()->isEnabled());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        // Success emits `created` with the new id as its first argument and reloads the list. The
        // new ticket must then be at row 0.
        QVERIFY(created.wait(10000));
        QVERIFY(reloaded.wait(10000));
        QTRY_VERIFY(!w->window->findChild<NewTicketDialog*>());
        QCOMPARE(list->model()->rowCount(), before + 1);
        const SupportTicket newest = list->model()->ticket(0);
        QCOMPARE(newest.id, created.constFirst().constFirst().toLongLong());
        QCOMPARE(newest.subject, u"Abc"_s);
        QCOMPARE(newest.category, u"Sugerencia"_s);
        QCOMPARE(newest.lastMessage, u"12345"_s);
    }

    // A refused creation says why (without any prefix) and gives the form back as it was.
    void newTicketRefused()
    {
        // Creation is refused because this session has no token. The snack bar shows the reason
        // without a prefix.
        TestSession signedOut(m_server.baseUrl());
        auto* list = new SupportScreen(signedOut.context());
        auto w = open(list, &SupportScreen::loaded);
        list->newButton()->click();
        auto* dialog = w->window->findChild<NewTicketDialog*>();
        QVERIFY(dialog);
        dialog->subjectField()->setText(u"El logo"_s);
        dialog->messageField()->setPlainText(u"No me deja subirlo"_s);
        dialog->sendButton()->click();
        // Polls until the reply arrives. The dialog then stays open with both buttons enabled and
        // the message text kept.
        QTRY_VERIFY(!dialog->isSending());
        QCOMPARE(snackText(w->window.get()), u"Sesión vencida."_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->sendButton()->isEnabled());
        QVERIFY(dialog->cancelButton()->isEnabled());
        QCOMPARE(dialog->messageField()->toPlainText(), u"No me deja subirlo"_s);
    }

    // A fresh backend, so the inbox's counts are exact.
    void inboxCountsActiveTickets()
    {
        // A separate backend, so that no ticket from another slot changes the counts.
        ServerProcess server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY(server.createAdmin(u"jefa@obranova.test"_s, u"Jefa"_s, u"secreto123"_s));
        auto admin = signIn(server.baseUrl(), u"jefa@obranova.test"_s);
        auto ana = std::make_unique<TestSession>(server.baseUrl());
        const SessionResult registered = awaitResult(
            AuthService(ana->api.get()).registerAccount(u"Ana"_s, u"ana@obranova.test"_s, u"secreto123"_s));
        QVERIFY(registered.ok());
        ana->session->signIn(registered.value(), u"ana@obranova.test"_s);

        auto* inbox = new AdminSupportScreen(admin->context());
        auto w = open(inbox, &AdminSupportScreen::loaded);
        // With no tickets, the text is "0 consultas activas", the "no tickets" view shows and the
        // list view is hidden.
        QCOMPARE(inbox->activeText(), u"0 consultas activas"_s);
        QVERIFY(inbox->showsNoTickets());
        QVERIFY(inbox->listView()->isHidden());

        auto* own = new SupportScreen(ana->context());
        auto w2 = open(own, &SupportScreen::loaded);
        QCOMPARE(own->state(), SupportScreen::State::Empty);

        const qint64 first = newTicket(*ana, u"Primera"_s, u"Primera consulta"_s);
        QSignalSpy loaded(inbox, &AdminSupportScreen::loaded);
        inbox->reload();
        QVERIFY(loaded.wait(10000));
        // The count text uses the singular for exactly one ticket. The first message makes
        // `unreadAdmin` 1.
        QCOMPARE(inbox->activeText(), u"1 consulta activa"_s);
        QVERIFY(!inbox->showsNoTickets());
        QCOMPARE(inbox->model()->ticket(0).unreadAdmin, 1);

        newTicket(*ana, u"Segunda"_s, u"Segunda consulta"_s);
        newTicket(*ana, u"Tercera"_s, u"Tercera consulta"_s);
        // The user closes the ticket through `status` with `admin` false. After that, only two of
        // the three tickets count as active.
        QVERIFY(awaitResult(SupportService(ana->api.get()).status(first, u"cerrado"_s, false)).ok());
        inbox->reload();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(inbox->activeText(), u"2 consultas activas"_s);
        QCOMPARE(inbox->model()->rowCount(), 3);
        // Open ones first; the closed one is still listed, last.
        QCOMPARE(inbox->model()->ticket(2).id, first);
        // The list view's height is three times the first row's size hint, one row per listed
        // ticket.
        QCOMPARE(inbox->listView()->height(), 3 * inbox->listView()->sizeHintForRow(0));
    }

    // The "Soporte" page of the main window, beside the sidebar and over the whole window.
    void supportPageInTheMainWindow()
    {
        // At a width of 1366 the desktop layout shows Soporte as a sidebar page with no back
        // button. At 700, the tile in the "more" sheet pushes a `SupportScreen` onto the window's
        // stack with a back button.
        auto* home = new HomeScreenV2(m_user->context());
        AppWindow w(home, 1366);
        home->_selectDesktopPage(DashboardPage::Soporte);
        auto* page = qobject_cast<SupportScreen*>(home->pageStack()->top());
        QVERIFY(page);
        QVERIFY(!page->findChild<QToolButton*>(u"backButton"_s));
        QTRY_COMPARE(page->state(), SupportScreen::State::Loaded);

        w.resize(700);
        QTRY_VERIFY(!home->isDesktopLayout());
        home->_showMore();
        QVERIFY(home->moreSheet());
        const QList<QPushButton*> tiles = home->moreSheet()->findChildren<QPushButton*>(u"moreTile"_s);
        // A tile's position matches the index of its page in `pages()`, so the Soporte tile is
        // picked by that index.
        const qsizetype at = home->moreSheet()->pages().indexOf(DashboardPage::Soporte);
        QVERIFY(at >= 0 && at < tiles.size());
        tiles.at(at)->click();
        auto* pushed = qobject_cast<SupportScreen*>(w.stack->top());
        QVERIFY(pushed);
        QToolButton* back = pushed->findChild<QToolButton*>(u"backButton"_s);
        QVERIFY(back);
        QTRY_COMPARE(pushed->state(), SupportScreen::State::Loaded);
        back->click();
        // Clicking back pops the pushed screen, so the home screen is on top again.
        QTRY_COMPARE(w.stack->top(), home);
    }
};

// `QTEST_MAIN` builds a full `QApplication`, because the tests create and show widgets.
QTEST_MAIN(TestSupportScreens)
#include "tst_soporte_screens.moc"
