#include "app_window.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/auth/brand_panel.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/home/bottom_bar.h"
#include "screens/home/dashboard_placeholder.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/more_sheet.h"
#include "screens/home/page_title_screen.h"
#include "screens/home/side_bar.h"
#include "screens/home/side_item.h"
#include "screens/home/sidebar_profile_avatar.h"
#include "scripted_screen_test.h"
#include "widgets/theme.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The main window's frame: layouts, administrator entries, pages and sign-out. The user records
// come from a scripted server because the real one never answers with a role like "ADMIN".
class TestHomeScreen : public ScriptedScreenTest
{
    Q_OBJECT

private:
    void serveUser(const QByteArray& userJson)
    {
        m_server->on(QStringLiteral("user/me.php"), 200, "{\"ok\":true,\"user\":" + userJson + "}");
    }

    // A signed-in main window of the given width, after its account bundle arrived.
    std::unique_ptr<AppWindow> openHome(int width)
    {
        return openAndWait(new HomeScreenV2(m_session->context()), &HomeScreenV2::accountLoaded, width,
                           "the account bundle never arrived");
    }

    static HomeScreenV2* homeOf(const AppWindow& w) { return qobject_cast<HomeScreenV2*>(w.stack->top()); }

private Q_SLOTS:
    void initTestCase() { Theme::install(*qApp); }

    void init()
    {
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        signInOnServer();
        serveUser(R"({"id":1,"name":"Ana","email":"ana@x.com","role":"user"})");
        m_server->on(QStringLiteral("dashboard/account.php"), 200,
                     R"({"ok":true,"account":{"profile":{"name":"Ana"}}})");
    }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("desktop");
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
        QCOMPARE(home->isDesktopLayout(), !desktop);
        w->resize(width);
        QTRY_COMPARE(home->width(), width);
        QCOMPARE(home->isDesktopLayout(), desktop);
        QCOMPARE(home->sideBar()->isVisible(), desktop);
        QCOMPARE(home->bottomBar()->isVisible(), !desktop);
        if (desktop) {
            QCOMPARE(home->sideBar()->width(), SideBar::Width);
        }
    }

    void authScreensSwitchToTwoColumns_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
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
        AuthFrame* screen = registration ? static_cast<AuthFrame*>(new RegisterScreen(m_session->context()))
                                         : static_cast<AuthFrame*>(new LoginScreen(m_session->context()));
        AppWindow w(screen, twoColumns ? 500 : 1200);
        w.resize(width);
        QTRY_COMPARE(screen->width(), width);
        QCOMPARE(screen->isTwoColumn(), twoColumns);
        BrandPanel* brand = screen->findChild<BrandPanel*>();
        QVERIFY(brand);
        QCOMPARE(brand->isVisible(), twoColumns);
    }

    void administratorEntries_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin") << QByteArray(R"({"name":"A","role":"admin"})") << true;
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
        QCOMPARE(home->sideBar()->item(DashboardPage::Administracion)->isVisible(), admin);

        w->resize(420);
        QTRY_VERIFY(!home->isDesktopLayout());
        home->_showMore();
        QVERIFY(home->moreSheet());
        QCOMPARE(home->moreSheet()->pages().contains(DashboardPage::Developer), admin);
        QCOMPARE(home->moreSheet()->pages().contains(DashboardPage::Administracion), admin);
    }

    void failedAccountBundleFallsBack()
    {
        serveUser(R"({"name":"Ana","role":"admin"})");
        m_server->on(QStringLiteral("dashboard/account.php"), 401, R"({"ok":false})");
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        QVERIFY(!home->isAdmin());
        QVERIFY(!home->sideBar()->showsAdminEntries());
        QCOMPARE(home->displayName(), QStringLiteral("técnico"));
        QCOMPARE(home->sideBar()->findChild<SidebarProfileAvatar*>()->initial(), QStringLiteral("T"));
        const QList<DashboardPlaceholder*> dashboards = home->findChildren<DashboardPlaceholder*>();
        QCOMPARE(dashboards.size(), 2); // the wide and the compact form
        for (DashboardPlaceholder* dashboard : dashboards) {
            QVERIFY2(dashboard->greetingText().endsWith(QStringLiteral("técnico! 👋")),
                     qPrintable(dashboard->greetingText()));
        }
    }

    void desktopPagesStartFresh()
    {
        auto w = openHome(1366);
        HomeScreenV2* home = homeOf(*w);
        QCOMPARE(home->pageStack(), nullptr);
        home->sideBar()->item(DashboardPage::Clientes)->click();
        QCOMPARE(home->selectedPage(), DashboardPage::Clientes);
        NavigationStack* clientes = home->pageStack();
        QVERIFY(clientes);
        QVERIFY(qobject_cast<ClientesScreen*>(clientes->top()));
        clientes->push(new QWidget); // a detail opened inside the page
        QCOMPARE(clientes->depth(), 2);
        QVERIFY(home->sideBar()->isVisible());

        home->sideBar()->item(DashboardPage::Agenda)->click();
        home->sideBar()->item(DashboardPage::Clientes)->click();
        QCOMPARE(home->pageStack()->depth(), 1);
        QVERIFY(qobject_cast<ClientesScreen*>(home->pageStack()->top()));
        QCOMPARE(w->stack->depth(), 1); // nothing covered the window
    }

    void bottomBarPushesOverTheWindowAndReturnsToInicio()
    {
        auto w = openHome(420);
        HomeScreenV2* home = homeOf(*w);
        home->bottomBar()->button(BottomBar::Clientes)->click();
        QCOMPARE(w->stack->depth(), 2);
        QVERIFY(qobject_cast<ClientesScreen*>(w->stack->top()));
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
        auto w = openHome(fromMoreSheet ? 420 : 1366);
        HomeScreenV2* home = homeOf(*w);
        w->stack->push(new QWidget); // something open on top must go as well
        w->stack->pop();
        if (fromMoreSheet) {
            home->_showMore();
            QPushButton* logout = home->moreSheet()->findChild<QPushButton*>(QStringLiteral("moreLogout"));
            QVERIFY(logout);
            logout->click();
        } else {
            home->sideBar()->logoutButton()->click();
        }
        QCOMPARE(w->stack->depth(), 1);
        QVERIFY(qobject_cast<LoginScreen*>(w->stack->top()));
        QVERIFY(!w->stack->pop()); // no way back
        QVERIFY(qobject_cast<LoginScreen*>(w->stack->top()));
        QVERIFY(m_session->session->token().isEmpty());
        QVERIFY(m_session->session->email().isEmpty());
        QTRY_VERIFY(w->window->findChildren<HomeScreenV2*>().isEmpty());
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
