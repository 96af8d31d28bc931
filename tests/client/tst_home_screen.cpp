/*
 * Drives the signed-in main window and the sign-in and registration screens against a scripted
 * local server. Each test gets a fresh responder from init, signs in, and is served a plain user
 * and a minimal account bundle. A test that needs another user or bundle registers it before
 * opening the window, because the window asks for both while it opens. The assertions then cover
 * layout switches at width breakpoints, which entries an administrator gets, how page stacks are
 * kept or rebuilt, the discard question for typed work, sign-out, and the dashboard's loaded
 * figures and links.
 */
#include "app_window.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/auth/brand_panel.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/home/bottom_bar.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/home/home_dashboard.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/more_sheet.h"
#include "screens/home/page_title_screen.h"
#include "screens/home/side_bar.h"
#include "screens/home/side_item.h"
#include "widgets/sidebar_profile_avatar.h"
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"
#include "screens/agenda/agenda_screen.h"
#include "scripted_screen_test.h"
#include "widgets/overlay_dialog.h"
#include "widgets/theme.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// The main window's frame: layouts, administrator entries, pages and sign-out. The user records
// come from a scripted server because the real one never answers with a role like "ADMIN".
class TestHomeScreen : public ScriptedScreenTest
{
    Q_OBJECT

private:
    // Wraps a bare user object in the success envelope that user/me.php answers with, so rows can
    // vary only the user. Call it before openHome, because the window requests the user while
    // opening.
    void serveUser(const QByteArray& userJson)
    {
        m_server->on(QStringLiteral("user/me.php"), 200, "{\"ok\":true,\"user\":" + userJson + "}");
    }

    // A signed-in main window of the given width, after its account bundle arrived.
    std::unique_ptr<AppWindow> openHome(int width)
    {
        // Hands the new screen, the signal that marks the account bundle as loaded, and the
        // starting width to openAndWait; the text is what a failed wait reports. Assertions after
        // this call therefore see the loaded account, not the placeholder state.
        return openAndWait(new HomeScreenV2(m_session->context()), &HomeScreenV2::accountLoaded, width,
                           "the account bundle never arrived");
    }

    // Only valid while the home screen is on top of the window stack; once a bottom-bar page is
    // pushed over it, qobject_cast yields null.
    static HomeScreenV2* homeOf(const AppWindow& w) { return qobject_cast<HomeScreenV2*>(w.stack->top()); }

private Q_SLOTS:
    // Installed once for the whole run so every screen built later picks up the same styling.
    void initTestCase() { Theme::install(*qApp); }

    void init()
    {
        // Any warning starting with "Icons: unknown icon" fails the current test, so a screen that
        // names an icon the theme lacks is caught here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Icons: unknown icon")));
        // A new responder per test keeps one test's scripted answers and request counts from
        // leaking into the next.
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        signInOnServer();
        // The default user has role "user", so administrator entries stay hidden unless a test
        // serves another role.
        serveUser(R"({"id":1,"name":"Ana","email":"ana@x.com","role":"user"})");
        // The smallest bundle that loads: only a profile name, which is enough for accountLoaded
        // to fire.
        m_server->on(QStringLiteral("dashboard/account.php"), 200,
                     R"({"ok":true,"account":{"profile":{"name":"Ana"}}})");
    }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
        // 900 is the first desktop width and 899 the last compact one; the other two rows are
        // typical laptop and phone widths.
        QTest::newRow("900 is desktop") << 900 << true;
        QTest::newRow("899 is compact") << 899 << false;
        QTest::newRow("1366") << 1366 << true;
        QTest::newRow("420") << 420 << false;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, desktop);
        // Start on the other side of the breakpoint so the switch itself is exercised.
        auto w = openHome(desktop ? 600 : 1200);
        HomeScreenV2* home = homeOf(*w);
        // Confirms the window really started on the opposite layout, so the resize below crosses
        // the breakpoint.
        QCOMPARE(home->isDesktopLayout(), !desktop);
        w->resize(width);
        // Waits until the resize has reached the home screen through the layouts; checking at once
        // would read the old geometry.
        QTRY_COMPARE(home->width(), width);
        QCOMPARE(home->isDesktopLayout(), desktop);
        QCOMPARE(home->sideBar()->isVisible(), desktop);
        QCOMPARE(home->bottomBar()->isVisible(), !desktop);
        if (desktop) {
            // On desktop the side bar keeps its fixed width whatever the window width is.
            QCOMPARE(home->sideBar()->width(), SideBar::Width);
        }
    }

    // An administrator's entries on a short window (a small screen at 150 %): they scroll, and the
    // profile card at the bottom keeps its whole height instead of being cut.
    void shortWindowScrollsTheEntriesNotTheProfile()
    {
        // An administrator gets the longest list of entries, which is what overflows a 480 px high
        // window.
        serveUser(R"({"name":"Ana","role":"admin"})");
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        QTRY_VERIFY(home->sideBar()->showsAdminEntries());
        w->window->resize(1366, 480);
        QTRY_COMPARE(home->height(), 480);
        auto* profile = home->sideBar()->findChild<QWidget*>(QStringLiteral("profileCard"));
        QVERIFY(profile);
        // Retried because the card's final geometry only settles after the layout pass that
        // follows the resize.
        QTRY_VERIFY(profile->height() >= profile->sizeHint().height());
        // The card's bottom edge lies inside the side bar, so none of it is clipped.
        QVERIFY(profile->geometry().bottom() < home->sideBar()->height());
        auto* entries = home->sideBar()->findChild<QScrollArea*>(QStringLiteral("sideBarEntries"));
        QVERIFY(entries);
        // A scroll range above zero proves the entries overflow their area and scroll instead of
        // squeezing the profile card.
        QVERIFY(entries->verticalScrollBar()->maximum() > 0);
        // Administracion is used as the last entry; once it is scrolled into view, its whole
        // height must be visible.
        QWidget* last = home->sideBar()->item(DashboardPage::Administracion);
        entries->ensureWidgetVisible(last);
        QVERIFY(last->visibleRegion().boundingRect().height() == last->height());
    }

    void authScreensSwitchToTwoColumns_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        // The auth screens switch at 820: 820 gives two columns and 819 one, for both screens.
        QTest::newRow("sign-in 820") << false << 820 << true;
        QTest::newRow("sign-in 819") << false << 819 << false;
        QTest::newRow("registration 820") << true << 820 << true;
        QTest::newRow("registration 819") << true << 819 << false;
    }
    void authScreensSwitchToTwoColumns()
    {
        QFETCH(bool, registration);
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        // Both screens derive from AuthFrame, so one test body covers them through the shared
        // interface.
        AuthFrame* screen = registration ? static_cast<AuthFrame*>(new RegisterScreen(m_session->context()))
                                         : static_cast<AuthFrame*>(new LoginScreen(m_session->context()));
        // Starts on the other side of the breakpoint (500 for two-column rows, 1200 otherwise) so
        // the switch is exercised.
        AppWindow w(screen, twoColumns ? 500 : 1200);
        w.resize(width);
        QTRY_COMPARE(screen->width(), width);
        QCOMPARE(screen->isTwoColumn(), twoColumns);
        BrandPanel* brand = screen->findChild<BrandPanel*>();
        QVERIFY(brand);
        // The brand panel is present in both layouts and only shown in the two-column one.
        QCOMPARE(brand->isVisible(), twoColumns);
    }

    void administratorEntries_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin") << QByteArray(R"({"name":"A","role":"admin"})") << true;
        // The role is matched regardless of case; a missing role counts as not administrator.
        QTest::newRow("Admin") << QByteArray(R"({"name":"A","role":"Admin"})") << true;
        QTest::newRow("ADMIN") << QByteArray(R"({"name":"A","role":"ADMIN"})") << true;
        QTest::newRow("user") << QByteArray(R"({"name":"A","role":"user"})") << false;
        QTest::newRow("no role") << QByteArray(R"({"name":"A"})") << false;
    }
    void administratorEntries()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, admin);
        serveUser(user);
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        QCOMPARE(home->isAdmin(), admin);
        QCOMPARE(home->sideBar()->showsAdminEntries(), admin);
        // The Administracion entry is hidden for non-administrators, not merely disabled.
        QCOMPARE(home->sideBar()->item(DashboardPage::Administracion)->isVisible(), admin);

        // The more sheet exists only in the compact layout, so the window is narrowed first.
        w->resize(420);
        QTRY_VERIFY(!home->isDesktopLayout());
        // Opens the sheet directly instead of through the bottom bar, so only the sheet's page
        // list is under test.
        home->_showMore();
        QVERIFY(home->moreSheet());
        // Developer and Administracion appear in the sheet only for administrators, the same rule
        // as the side bar.
        QCOMPARE(home->moreSheet()->pages().contains(DashboardPage::Developer), admin);
        QCOMPARE(home->moreSheet()->pages().contains(DashboardPage::Administracion), admin);
    }

    void failedAccountBundleFallsBack()
    {
        serveUser(R"({"name":"Ana","role":"admin"})");
        // The user claims an administrator role while the account bundle is refused with 401.
        m_server->on(QStringLiteral("dashboard/account.php"), 401, R"({"ok":false})");
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        // The bundle did arrive (as the fallback), after both requests were answered.
        QVERIFY(home->hasLoadedAccount());
        // Exactly one request, so a refused bundle is not retried.
        QCOMPARE(m_server->count(QStringLiteral("dashboard/account.php")), 1);
        // Without a bundle the administrator role from user/me.php is not granted.
        QVERIFY(!home->isAdmin());
        QVERIFY(!home->sideBar()->showsAdminEntries());
        // The display name falls back to "técnico", and the avatar takes its capital initial "T".
        QCOMPARE(home->displayName(), QStringLiteral("técnico"));
        QCOMPARE(home->sideBar()->findChild<SidebarProfileAvatar*>()->initial(), QStringLiteral("T"));
        const QList<HomeDashboard*> dashboards = home->findChildren<HomeDashboard*>();
        QCOMPARE(dashboards.size(), 2); // the wide and the compact form
        for (HomeDashboard* dashboard : dashboards) {
            // Checks only the ending, so the greeting's leading words can change without breaking
            // the test.
            QVERIFY2(dashboard->greetingText().endsWith(QStringLiteral("técnico! 👋")),
                     qPrintable(dashboard->greetingText()));
        }
    }

    void desktopPagesStartFreshButTheSamePageKeepsItsScreens()
    {
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        // On Inicio there is no page stack at all.
        QCOMPARE(home->pageStack(), nullptr);
        home->sideBar()->item(DashboardPage::Clientes)->click();
        // A side-bar click selects the page and builds a page stack whose root is the page's
        // screen.
        QCOMPARE(home->selectedPage(), DashboardPage::Clientes);
        NavigationStack* clientes = home->pageStack();
        QVERIFY(clientes);
        QVERIFY(qobject_cast<ClientesScreen*>(clientes->top()));
        clientes->push(new QWidget); // a detail opened inside the page
        QCOMPARE(clientes->depth(), 2);
        QVERIFY(home->sideBar()->isVisible());

        // The entry of the page already shown changes nothing.
        home->sideBar()->item(DashboardPage::Clientes)->click();
        // The same stack object with its pushed detail, so nothing was rebuilt.
        QCOMPARE(home->pageStack(), clientes);
        QCOMPARE(clientes->depth(), 2);

        // Leaving for Agenda and coming back discards the old Clientes stack; the new one holds
        // only the root screen.
        home->sideBar()->item(DashboardPage::Agenda)->click();
        home->sideBar()->item(DashboardPage::Clientes)->click();
        QCOMPARE(home->pageStack()->depth(), 1);
        QVERIFY(qobject_cast<ClientesScreen*>(home->pageStack()->top()));
        QCOMPARE(w->stack->depth(), 1); // nothing covered the window
    }

    // Leaving a page whose form holds typed work asks first; keeping it leaves everything as it was.
    void leavingAFormWithTypedWorkAsks_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("left");
        // An empty choice means either no question was asked or it was dismissed without picking a
        // button.
        QTest::newRow("nothing typed: leaves at once") << false << QString() << true;
        QTest::newRow("typed, keeps editing") << true << QStringLiteral("Cancelar") << false;
        QTest::newRow("typed, dismissed") << true << QString() << false;
        QTest::newRow("typed, discards") << true << QStringLiteral("Descartar") << true;
    }
    void leavingAFormWithTypedWorkAsks()
    {
        QFETCH(bool, typed);
        QFETCH(QString, choice);
        QFETCH(bool, left);
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        home->sideBar()->item(DashboardPage::Clientes)->click();
        // The form is pushed inside the Clientes page, as if opened from the list.
        auto* form = new AgregarClienteScreen(m_session->context());
        home->pageStack()->push(form);
        // QPointer becomes null when the form is deleted, which is how leaving is detected below.
        QPointer<QWidget> alive(form);
        if (typed) {
            // Typing into the name field is what marks the form as holding work.
            QTest::keyClicks(form->nombreController(), QStringLiteral("Ana"));
        }
        // Trying to leave for another page is what may raise the question.
        home->sideBar()->item(DashboardPage::Presupuestos)->click();
        OverlayDialog* question = w->window->findChild<OverlayDialog*>();
        // The question appears only when something was typed.
        QCOMPARE(question != nullptr, typed);
        if (question) {
            // While the question is open the selection has not moved yet.
            QCOMPARE(home->selectedPage(), DashboardPage::Clientes);
            question->choose(choice);
        }
        QCOMPARE(home->selectedPage(), left ? DashboardPage::Presupuestos : DashboardPage::Clientes);
        // Whichever way it ends, the checked side-bar entry matches the selected page, so a
        // refused move leaves Clientes checked.
        QVERIFY(home->sideBar()->item(home->selectedPage())->isChecked());
        if (left) {
            // Waits because the form may be deleted later rather than at once.
            QTRY_VERIFY(!alive);
        } else {
            QVERIFY(alive);
            // Keeping or dismissing leaves the typed text in place.
            QCOMPARE(form->nombreController()->text(), QStringLiteral("Ana"));
        }
    }

    // Going below 900 keeps the page the user was on, with its screens; "Inicio" goes back.
    void narrowWindowKeepsThePage()
    {
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        home->sideBar()->item(DashboardPage::Clientes)->click();
        NavigationStack* clientes = home->pageStack();
        auto* detail = new QWidget;
        clientes->push(detail);
        w->resize(420);
        QTRY_VERIFY(!home->isDesktopLayout());
        // Crossing the breakpoint keeps the same stack object and the detail shown on top of it.
        QCOMPARE(home->pageStack(), clientes);
        QVERIFY(detail->isVisible());
        QVERIFY(home->bottomBar()->isVisible());
        w->resize(1366);
        QTRY_VERIFY(home->isDesktopLayout());
        QVERIFY(detail->isVisible());
        w->resize(420);
        QTRY_VERIFY(!home->isDesktopLayout());
        // In the compact layout, Inicio on the bottom bar leaves the page and drops its stack.
        home->bottomBar()->button(BottomBar::Inicio)->click();
        QCOMPARE(home->selectedPage(), DashboardPage::Inicio);
        QCOMPARE(home->pageStack(), nullptr);
    }

    void bottomBarPushesOverTheWindowAndReturnsToInicio()
    {
        auto w = openHome(420);
        HomeScreenV2* home = homeOf(*w);
        // In the compact layout a bottom-bar page is pushed over the whole window stack instead of
        // into a page stack.
        home->bottomBar()->button(BottomBar::Clientes)->click();
        QCOMPARE(w->stack->depth(), 2);
        QVERIFY(qobject_cast<ClientesScreen*>(w->stack->top()));
        // pop reports success; back on the home screen, the bottom bar's selection returns to
        // Inicio.
        QVERIFY(w->stack->pop());
        QCOMPARE(w->stack->top(), home);
        QCOMPARE(home->selectedBottomIndex(), int(BottomBar::Inicio));
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("fromMoreSheet");
        QTest::newRow("sidebar") << false;
        QTest::newRow("more sheet") << true;
    }
    void signOut()
    {
        QFETCH(bool, fromMoreSheet);
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        // Something open on top must go as well: a page with a screen pushed in it.
        home->sideBar()->item(DashboardPage::Clientes)->click();
        // QPointer tracks whether sign-out deletes the pushed screen.
        QPointer<QWidget> pushed = new QWidget;
        home->pageStack()->push(pushed);
        if (fromMoreSheet) {
            w->resize(420);
            QTRY_VERIFY(!home->isDesktopLayout());
            QVERIFY(pushed->isVisible()); // the page stayed on through the switch
            home->bottomBar()->button(BottomBar::Mas)->click();
            QVERIFY(home->moreSheet());
            // Found by its object name because the sheet's logout button has no other accessor.
            QPushButton* logout = home->moreSheet()->findChild<QPushButton*>(QStringLiteral("moreLogout"));
            QVERIFY(logout);
            logout->click();
        } else {
            home->sideBar()->logoutButton()->click();
        }
        // Sign-out replaces the whole window stack with a single login screen.
        QCOMPARE(w->stack->depth(), 1);
        QVERIFY(qobject_cast<LoginScreen*>(w->stack->top()));
        // pop fails at the root, so the home screen cannot be reached by going back.
        QVERIFY(!w->stack->pop()); // no way back
        QVERIFY(qobject_cast<LoginScreen*>(w->stack->top()));
        // Both token and email are cleared from the session.
        QVERIFY(m_session->session->token().isEmpty());
        QVERIFY(m_session->session->email().isEmpty());
        // Retried because the home screen and the pushed page are deleted after the stack switch,
        // not during it.
        QTRY_VERIFY(w->window->findChildren<HomeScreenV2*>().isEmpty());
        QTRY_VERIFY(!pushed);
    }

    // The dashboard fills in from its loads; its entries reach their pages, the income screen by signal.
    void dashboardShowsTheLoadsAndOpensThePages()
    {
        // Values of mixed types: "7" as text and 3.9 as a fraction, which the dashboard shows as
        // "3". No answer is scripted for income, so that load fails.
        m_server->on(QStringLiteral("dashboard/stats.php"), 200,
                     R"({"ok":true,"stats":{"clientes":"7","presupuestos":12,"en_ejecucion":3.9,"pendientes":4}})");
        // Tomorrow's date is computed at run time so the reminder is always labelled "Mañana".
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        m_server->on(QStringLiteral("reminders/list.php"), 200,
                     (QStringLiteral(R"({"ok":true,"reminders":[{"id":1,"titulo":"Service de aire","fecha":")")
                      + tomorrow
                      + QStringLiteral(R"(","hora":"10:00:00","cliente_nombre":"Ana","estado":"pendiente"}]})"))
                         .toUtf8());
        // Waits for dashboardLoaded rather than accountLoaded, because the metrics and the next
        // reminder come from separate loads.
        auto w = openAndWait(new HomeScreenV2(m_session->context()), &HomeScreenV2::dashboardLoaded, 1366,
                             "the dashboard loads never completed");
        HomeScreenV2* home = homeOf(*w);
        HomeDashboard* dashboard = home->dashboard();
        QCOMPARE(dashboard->metricValue(QStringLiteral("Presupuestos")), QStringLiteral("12"));
        QCOMPARE(dashboard->metricValue(QStringLiteral("Clientes")), QStringLiteral("7"));
        QCOMPARE(dashboard->metricValue(QStringLiteral("En ejecución")), QStringLiteral("3"));
        // A failed load shows "$0" instead of hiding the metric.
        QCOMPARE(dashboard->metricValue(QStringLiteral("Facturado")), QStringLiteral("$0")); // its load failed
        QCOMPARE(dashboard->nextTitle(), QStringLiteral("Service de aire"));
        // The reminder line joins the day label, the time without seconds and the client name.
        QCOMPARE(dashboard->nextLine(), QStringLiteral("Mañana · 10:00 · Ana"));
        bool askedPending = false;
        // Checks that the reminders request asked only for pending ones through the query string.
        for (const auto& request : m_server->requests()) {
            askedPending = askedPending
                           || (request.path == QStringLiteral("reminders/list.php")
                               && request.query == QStringLiteral("estado=pendiente"));
        }
        QVERIFY(askedPending);

        QSignalSpy ingresos(dashboard, &HomeDashboard::ingresosRequested);
        // metric2 is the "Facturado" tile; clicking it emits ingresosRequested once.
        dashboard->findChild<QPushButton*>(QStringLiteral("metric2"))->click();
        QCOMPARE(ingresos.count(), 1);
        // "Facturado" opens the month's income over the whole window; back returns to the dashboard.
        QTRY_VERIFY(qobject_cast<IngresosScreen*>(w->stack->top()));
        QVERIFY(w->stack->goBack());
        QTRY_COMPARE(w->stack->top(), static_cast<QWidget*>(home));
        // The tips button opens Centro Técnico inside the desktop frame.
        dashboard->findChild<QPushButton*>(QStringLiteral("tipLibraryButton"))->click();
        QCOMPARE(home->selectedPage(), DashboardPage::CentroTecnico);
        // Returns to Inicio so the dashboard's buttons are on screen again.
        home->sideBar()->item(DashboardPage::Inicio)->click();
        // The next-job card opens Agenda with the reminders screen at the root of its page stack.
        dashboard->findChild<QPushButton*>(QStringLiteral("nextJobCard"))->click();
        QCOMPARE(home->selectedPage(), DashboardPage::Agenda);
        QVERIFY(qobject_cast<RemindersScreen*>(home->pageStack()->top()));

        // Narrow, the same entries cover the window instead.
        home->sideBar()->item(DashboardPage::Inicio)->click();
        w->resize(420);
        QTRY_VERIFY(!home->isDesktopLayout());
        // Compact, the same tips button pushes the technical resources screen over the whole
        // window.
        home->dashboard()->findChild<QPushButton*>(QStringLiteral("tipLibraryButton"))->click();
        QCOMPARE(w->stack->depth(), 2);
        QVERIFY(qobject_cast<RecursosTecnicosScreen*>(w->stack->top()));
    }
};

// QTEST_MAIN builds a full application object, which the widget tests need.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
