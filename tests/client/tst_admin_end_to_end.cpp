/*
 * Runs the back-office screens against a real backend process started once in initTestCase. There,
 * the demo account is seeded and signed in, and an administrator is created and signed in, leaving
 * two sessions on one server. Qt runs the test slots in declaration order, and they share the
 * server's data. The suspension test therefore reactivates the demo user and signs that session in
 * again for the slots after it. The deletion test comes last because it removes the demo account
 * that the others use.
 */
#include "api/api_client.h"
#include "demo_session.h"
#include "dialogs/update_dialog.h"
#include "screens/admin/admin_account_deletions_screen.h"
#include "screens/admin/admin_system_settings_screen.h"
#include "screens/admin/admin_users_screen.h"
#include "screens/admin/developer_dashboard_screen.h"
#include "screens/admin/usuario_detalle_sheet.h"
#include "screens/home/home_screen_v2.h"
#include "app_window.h"
#include "services/admin_service.h"
#include "services/presupuestos_api.h"
#include "services/user_service.h"
#include "widgets/buttons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kDemo = u"tecnico@obranova.test"_s;
const QString kDemoPassword = u"secreto123"_s;
const QString kAdmin = u"admin@obranova.test"_s;
const QString kAdminPassword = u"admin12345"_s;
} // namespace

// The back-office against the real backend, as the demo super administrator: true statistics,
// a demo user suspended (and signed out at once) and reactivated, a deletion requested from the
// account processed, and a published version offered on the next start.
class TestAdminEndToEnd : public QObject
{
    Q_OBJECT

    ServerProcess m_server;
    // The demo user's session; its token is replaced when the suspension test signs it in again.
    std::unique_ptr<TestSession> m_demo;
    std::unique_ptr<TestSession> m_admin;

    // Waits for the screen's loaded signal for at most 15 seconds and only warns on timeout, so a
    // slow load shows up as a failing check later in the slot.
    template <typename Screen> std::unique_ptr<AppWindow> open(Screen* screen)
    {
        QSignalSpy loaded(screen, &Screen::loaded);
        auto w = std::make_unique<AppWindow>(screen, 1366, 800);
        if (!loaded.wait(15000)) {
            qWarning("the screen did not load");
        }
        return w;
    }

    // Finds the demo account by e-mail in the administrator's user list and returns 0 when it is
    // absent, which the deletion test checks for.
    qint64 demoUserId()
    {
        for (const QJsonValue& v : awaitResult(AdminService(m_admin->api.get()).usuarios())) {
            if (v.toObject().value(u"email"_s).toString() == kDemo) {
                return v.toObject().value(u"id"_s).toInteger();
            }
        }
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        const QString error = startSignedInDemo(m_server, m_demo, kDemo, kDemoPassword);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(m_server.createAdmin(kAdmin, u"Ana Admin"_s, kAdminPassword, true));
        m_admin = std::make_unique<TestSession>(m_server.baseUrl());
        const SessionResult signedIn = awaitResult(AuthService(m_admin->api.get()).login(kAdmin, kAdminPassword));
        // error() is only read when the sign-in failed.
        QVERIFY2(signedIn.ok(), signedIn.ok() ? "" : qPrintable(signedIn.error().text));
        m_admin->session->signIn(signedIn.value(), kAdmin);
    }

    void statisticsAreTrue()
    {
        auto* dash = new DeveloperDashboardScreen(m_admin->context());
        auto w = open(dash);
        QVERIFY(dash->isSuperAdmin());
        QVERIFY(!dash->statsErrorShown());
        // The figures are the backend's own: they match its user list.
        const QList<QJsonObject> users
            = UsuarioAdmin::objetos(awaitResult(AdminService(m_admin->api.get()).usuarios()));
        QVERIFY(users.size() >= 2);
        const UsuarioAdmin::Contadores counted = UsuarioAdmin::contar(users);
        // Tiles 0 and 1 must equal the counts worked out from the backend's own user list, so the
        // dashboard is checked against real data, not constants.
        QCOMPARE(dash->statTiles().at(0)->value(), QString::number(counted.usuarios));
        QCOMPARE(dash->statTiles().at(1)->value(), QString::number(counted.admins));
        const PresupuestosResult quotes = awaitResult(PresupuestosApi::listar(m_demo->api.get()));
        QVERIFY(quotes.ok());
        // Tile 3 is compared with the demo user's quote list alone, so the match expects no other
        // account on this server to have quotes.
        QCOMPARE(dash->statTiles().at(3)->value(), QString::number(quotes.value().size()));
    }

    void suspendSignsOutAndReactivate()
    {
        auto* screen = new AdminUsersScreen(m_admin->context());
        auto w = open(screen);
        int row = -1;
        // If the e-mail appeared more than once, the last matching row would be kept.
        for (int i = 0; i < screen->visibles().size(); ++i) {
            if (UsuarioAdmin::email(screen->visibles().at(i)) == kDemo) {
                row = i;
            }
        }
        QVERIFY(row >= 0);
        QSignalSpy opened(screen, &AdminUsersScreen::detailOpened);
        screen->abrirUsuario(row);
        QVERIFY(opened.wait(10000));
        // detailOpened carries the opened sheet as a QWidget* in its first argument.
        auto* sheet = qobject_cast<UsuarioDetalleSheet*>(opened.constLast().at(0).value<QWidget*>());
        QVERIFY(sheet && sheet->estadoButton());
        QTest::mouseClick(sheet->estadoButton(), Qt::LeftButton);
        auto* dialog = w->window->findChild<OverlayDialog*>(u"suspenderDialog"_s);
        QVERIFY(dialog);
        dialog->findChild<QComboBox*>()->setCurrentText(u"Spam"_s);
        QSignalSpy changed(screen, &AdminUsersScreen::statusChanged);
        // Clicks the dialog button labelled "Suspender" once the reason "Spam" is chosen.
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == u"Suspender"_s) {
                QTest::mouseClick(b, Qt::LeftButton);
            }
        }
        QVERIFY(changed.wait(10000));
        // The first argument of statusChanged reports whether the change succeeded.
        QVERIFY(changed.constFirst().at(0).toBool());
        // Signed out at once: the demo user's session no longer works.
        QVERIFY(!awaitResult(UserService(m_demo->api.get()).me()).has_value());
        // The list reloads after the change; reading usuarios() before it finishes would show the
        // old status.
        QTRY_VERIFY(!screen->isLoading());
        const qint64 id = demoUserId();
        bool shownSuspended = false;
        for (const QJsonObject& u : screen->usuarios()) {
            if (UsuarioAdmin::id(u) == id) {
                shownSuspended = UsuarioAdmin::estaSuspendido(u);
            }
        }
        QVERIFY(shownSuspended);

        // Calls cambiarEstado directly with an object holding only the id, false and an empty
        // reason. The sign-in just after must then succeed.
        screen->cambiarEstado(QJsonObject{{u"id"_s, id}}, false, QString());
        QVERIFY(changed.wait(10000));
        QVERIFY(changed.constLast().at(0).toBool());
        const SessionResult again = awaitResult(AuthService(m_demo->api.get()).login(kDemo, kDemoPassword));
        QVERIFY(again.ok());
        // The old token was revoked by the suspension, so the session is signed in anew for the
        // tests that follow.
        m_demo->session->signIn(again.value(), kDemo);
    }

    void publishedVersionIsOfferedOnNextStart()
    {
        auto* settings = new AdminSystemSettingsScreen(m_admin->context());
        auto w = open(settings);
        // 99.0.0+1 is above any installed version, and the checked force switch should make the
        // offer mandatory.
        settings->versionField()->setText(u"99.0.0+1"_s);
        settings->forceSwitch()->setChecked(true);
        settings->downloadPageField()->setText(u"https://obranova.test/descargas"_s);
        QSignalSpy saved(settings, &AdminSystemSettingsScreen::saved);
        settings->guardar();
        QVERIFY(saved.wait(10000));
        QVERIFY(saved.constFirst().at(0).toBool());

        auto* home = new HomeScreenV2(m_demo->context());
        QSignalSpy checked(home, &HomeScreenV2::versionChecked);
        // A stack-held window, so the home screen and its dialog are destroyed when the slot
        // returns.
        AppWindow start(home, 1366, 800);
        QVERIFY(checked.wait(10000));
        auto* dialog = start.window->findChild<UpdateDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isMandatory());
    }

    void deletionRequestedFromAccountIsProcessed()
    {
        // Asks for the demo account's deletion as the app's account screen would, with password
        // and acceptance.
        ApiRequest request = ApiRequest::post(CallStyle::Account, u"account/request_account_deletion.php"_s,
                                              QJsonObject{{u"email"_s, kDemo}, {u"password"_s, kDemoPassword},
                                                          {u"accepted"_s, true}});
        QVERIFY(awaitResult(m_demo->api->send(request)).ok());
        auto* screen = new AdminAccountDeletionsScreen(m_admin->context());
        auto w = open(screen);
        // The fresh server holds exactly this one request, hence one pending out of one total and
        // a single process button.
        QCOMPARE(screen->resumen(), u"1 pendientes · 1 totales"_s);
        QCOMPARE(screen->procesarButtons().size(), 1);
        QTest::mouseClick(screen->procesarButtons().constFirst(), Qt::LeftButton);
        w->window->findChild<OverlayDialog*>(u"procesarDialog"_s)->choose(u"Continuar"_s);
        // The spy is made before the final confirmation so the processed signal cannot be emitted
        // before it is listened for.
        QSignalSpy processed(screen, &AdminAccountDeletionsScreen::processed);
        w->window->findChild<OverlayDialog*>(u"confirmacionFinalDialog"_s)->choose(u"ELIMINAR DEFINITIVAMENTE"_s);
        QVERIFY(processed.wait(15000));
        QVERIFY(processed.constFirst().at(0).toBool());
        QTRY_COMPARE(screen->procesarButtons().size(), 0);
        // Once processed, the account can no longer sign in and is gone from the administrator's
        // list.
        QVERIFY(!awaitResult(AuthService(m_demo->api.get()).login(kDemo, kDemoPassword)).ok());
        QCOMPARE(demoUserId(), 0);
    }
};

// QTEST_MAIN builds a full QApplication, which the widget screens need.
QTEST_MAIN(TestAdminEndToEnd)
#include "tst_admin_end_to_end.moc"
