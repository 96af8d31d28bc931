/*
 * Drives the back-office screens and the update dialog through Qt Test, each slot building its own
 * window over a ScriptedResponder that init() recreates and signs in on before every test. A test
 * scripts backend answers with on(path, status, body) before opening a screen, waits on that
 * screen's signals, and then checks widgets, the snack text and the recorded traffic through
 * count, requests and lastBody. One RecordingLauncher is the current UrlLauncher for the whole
 * run; its opened list is cleared and accept reset before each test, so a test that refuses or
 * swaps it cannot affect the next. Data-driven slots pair a _data method that adds rows with a
 * body that fetches the columns by name.
 */
#include "dialogs/update_dialog.h"
#include "recording_launcher.h"
#include "screens/admin/admin_account_deletions_screen.h"
#include "screens/admin/admin_alerts_screen.h"
#include "screens/admin/admin_system_settings_screen.h"
#include "screens/admin/admin_users_screen.h"
#include "screens/admin/developer_dashboard_screen.h"
#include "screens/admin/module_card.h"
#include "screens/admin/usuario_detalle_sheet.h"
#include "screens/home/home_screen_v2.h"
#include "scripted_screen_test.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QLabel>
#include "widgets/stat_tile.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
// Three users: an active one, an administrator with no status field, and a suspended one with a
// reason. The users tests depend on this shape. The suspended counter reads 1, the active filter
// keeps two of the three (so a missing status counts as active), and the first entry's id 7 is
// what a suspension request sends.
const QByteArray kUsers = "{\"ok\":true,\"users\":[ {\"id\":7,\"name\":\"Ana Pérez\",\"email\":\"ana@taller.com\",\"role\":\"user\",\"status\":\"active\"}, {\"id\":12,\"name\":\"Beto Admin\",\"email\":\"beto@x.com\",\"role\":\"admin\"}, {\"id\":31,\"name\":\"Carla\",\"email\":\"carla@taller.com\",\"status\":\"suspended\",\"suspension_reason\":\"Spam\"}]}";

// Launcher whose openUrl throws instead of answering; the "system fails" row uses it to check that
// the dialog turns an exception into a snack message and stays open.
class ThrowingLauncher : public UrlLauncher
{
public:
    // Never returns; the bool return type only satisfies the override.
    bool openUrl(const QUrl&) override { throw std::runtime_error("no handler"); }
};

// Collects each card's title in card order, so comparing with a QStringList checks both which
// modules appear and their order.
QStringList titles(const QList<ModuleCard*>& cards)
{
    QStringList out;
    for (const ModuleCard* c : cards) {
        out << c->titulo();
    }
    return out;
}
} // namespace

// The back-office screens and the update dialog, offscreen against a scripted backend: what
// each kind of administrator is offered, the users' filters and status changes, the settings
// form's rules, the twice-confirmed deletion, and the dialog that cannot be dismissed.
class TestAdminScreens : public ScriptedScreenTest
{
    Q_OBJECT

    RecordingLauncher m_launcher;

    // Opens the screen in a new window stored in the caller's unique_ptr, so the window outlives
    // this call. It fails with the message if Screen::loaded never fires, and returns the same
    // pointer with its concrete type. The default width of 1366 gives the wide layout.
    template <typename Screen> Screen* openScreen(std::unique_ptr<AppWindow>& w, Screen* screen, int width = 1366)
    {
        w = openAndWait(screen, &Screen::loaded, width, "the screen did not load");
        return screen;
    }

    // Returns the last UpdateDialog still parented to the window, or nullptr. A dialog that is
    // only hidden still counts, so a null result means it was deleted.
    static UpdateDialog* updateDialog(const AppWindow& w)
    {
        const QList<UpdateDialog*> dialogs = w.window->findChildren<UpdateDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.constLast();
    }

private Q_SLOTS:
    // Every openUrl in the run goes to m_launcher, whose opened list and accept flag the tests
    // read and set.
    void initTestCase()
    {
        Theme::install(*qApp);
        UrlLauncher::setCurrent(&m_launcher);
    }
    // Detaches the global launcher before the member it points to is destroyed with the test
    // object.
    void cleanupTestCase() { UrlLauncher::setCurrent(nullptr); }
    void init()
    {
        // A warning about an unknown icon name fails the current test instead of only being
        // logged.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Icons: unknown icon")));
        // A fresh responder per test means scripted answers and recorded requests never carry
        // over. settingsValidationAndSaving counts requests() from zero on this basis.
        m_server = std::make_unique<ScriptedResponder>();
        QVERIFY(m_server->start());
        signInOnServer();
        // Reset because downloadAddressProblems sets accept to false for its refusing row.
        m_launcher.opened.clear();
        m_launcher.accept = true;
    }

    void mandatoryUpdateCannotBeDismissed()
    {
        // A plain widget as the top page, plus a line edit on it, to see whether keys leak past
        // the modal dialog.
        AppWindow w(new QWidget, 900, 700);
        auto* behind = new QLineEdit(w.stack->top());
        // The last argument marks the update as mandatory; the notes are empty and a download
        // address is given.
        auto* dialog = new UpdateDialog(w.window.get(), u"2.0.0"_s, {}, u"https://obranova.test/descargas"_s, true);
        dialog->open();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // A mandatory dialog has at most one push button, the download one, so no button closes
        // it.
        QVERIFY(!dialog->findChild<QPushButton*>() || dialog->findChildren<QPushButton*>().size() == 1);
        QCOMPARE(dialog->downloadButton()->text(), u"Actualizar ahora"_s);

        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3)); // on the backdrop
        // Keys aimed at the window behind do not get through either.
        behind->setFocus();
        QTest::keyClick(behind, Qt::Key_X);
        QTest::keyClick(behind, Qt::Key_Escape);
        // A short wait lets any deferred close or deletion run before the checks.
        QTest::qWait(50);
        QVERIFY(updateDialog(w) == dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(behind->text().isEmpty());
        // Tab stays inside the dialog.
        dialog->downloadButton()->setFocus();
        QTest::keyClick(dialog->downloadButton(), Qt::Key_Tab);
        // After Tab, focus is still somewhere inside the dialog, so the focus chain wraps rather
        // than escaping to the window behind.
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));

        // Only the download can be opened, and the dialog stays.
        QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
        // Exactly one URL was opened, the configured one.
        QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl(u"https://obranova.test/descargas"_s)});
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>(u"updateMandatory"_s)->text(),
                 u"Debés actualizar Obranova para continuar usando la aplicación."_s);
    }

    void optionalUpdateCanBePostponed()
    {
        AppWindow w(new QWidget, 900, 700);
        // Optional update with notes but no download address.
        auto* dialog = new UpdateDialog(w.window.get(), u"2.0.0"_s, u"Nuevo panel"_s, {}, false);
        dialog->open();
        QCOMPARE(dialog->downloadButton()->text(), u"Descargar"_s);
        QCOMPARE(dialog->findChild<QLabel*>(u"updateNotes"_s)->text(), u"Nuevo panel"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Escape closes an optional dialog. QTRY polls because the deletion happens only after the
        // event loop runs.
        QTRY_VERIFY(!updateDialog(w));

        // With empty notes the dialog shows a default text instead.
        auto* later = new UpdateDialog(w.window.get(), u"2.0.0"_s, {}, {}, false);
        later->open();
        QCOMPARE(later->findChild<QLabel*>(u"updateNotes"_s)->text(), u"Esta versión incluye mejoras y correcciones."_s);
        // Found by its text because the dialog exposes only the download button.
        QPushButton* masTarde = nullptr;
        for (QPushButton* b : later->findChildren<QPushButton*>()) {
            if (b->text() == u"Más tarde"_s) {
                masTarde = b;
            }
        }
        QVERIFY(masTarde);
        QTest::mouseClick(masTarde, Qt::LeftButton);
        QTRY_VERIFY(!updateDialog(w));
    }

    void downloadAddressProblems_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("launcher"); // 0 opens, 1 refuses, 2 throws
        QTest::addColumn<QString>("message");
        // A whitespace-only address is treated as not configured, so the value is trimmed before
        // the check.
        QTest::newRow("none configured") << u"  "_s << 0 << u"Todavía no se configuró el enlace de descarga."_s;
        // An address without a scheme is rejected before the launcher is ever asked.
        QTest::newRow("no scheme") << u"obranova.test/descargas"_s << 0
                                   << u"El enlace de descarga configurado no es válido."_s;
        QTest::newRow("system refuses") << u"https://obranova.test/d"_s << 1 << u"No se pudo abrir el enlace de descarga."_s;
        QTest::newRow("system fails") << u"https://obranova.test/d"_s << 2 << u"Ocurrió un error al abrir la descarga."_s;
    }
    void downloadAddressProblems()
    {
        QFETCH(QString, url);
        QFETCH(int, launcher);
        QFETCH(QString, message);
        // Stack-allocated; it is installed only for row 2 and is destroyed when the slot returns.
        ThrowingLauncher thrower;
        m_launcher.accept = launcher != 1;
        if (launcher == 2) {
            UrlLauncher::setCurrent(&thrower);
        }
        AppWindow w(new QWidget, 900, 700);
        auto* dialog = new UpdateDialog(w.window.get(), u"2.0.0"_s, {}, url, false);
        dialog->open();
        // Calls the download slot directly rather than clicking, so each row reaches the same code
        // path.
        dialog->abrirDescarga();
        // Restored before any check, because a failing QCOMPARE returns early and would otherwise
        // leave the global pointing at the destroyed local thrower.
        UrlLauncher::setCurrent(&m_launcher);
        QCOMPARE(snackText(w), message);
        // In every row the dialog stays visible after the failure.
        QVERIFY(dialog->isVisible());
    }

    void versionCheckAfterFirstFrame_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("mandatory");
        // A text value of "sí" for required is read as mandatory.
        QTest::newRow("newer, mandatory as text")
            << QByteArray("{\"ok\":true,\"version\":\"99.0.0\",\"required\":\"sí\",\"download_page\":\"https://o.test/d\"}") << true
            << true;
        // The version may also arrive under app_version, and a two-part version still compares as
        // newer.
        QTest::newRow("newer, optional") << QByteArray("{\"ok\":true,\"app_version\":\"99.1\"}") << true << false;
        // With no version in the answer, nothing is offered.
        QTest::newRow("same as installed") << QByteArray("{\"ok\":true}") << false << false;
        QTest::newRow("older") << QByteArray("{\"ok\":true,\"version\":\"0.0.1\"}") << false << false;
        QTest::newRow("not ok") << QByteArray("{\"ok\":false,\"version\":\"99.0.0\"}") << false << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << false;
    }
    void versionCheckAfterFirstFrame()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, offered);
        QFETCH(bool, mandatory);
        // Scripted before the home screen exists, because the check starts once the window first
        // draws.
        m_server->on(u"app/version.php"_s, 200, answer);
        auto* home = new HomeScreenV2(m_session->context());
        QSignalSpy checked(home, &HomeScreenV2::versionChecked);
        AppWindow w(home, 1366, 800);
        // versionChecked fires whether or not a dialog is offered, so every row waits on it; the
        // timeout is 10 s.
        QVERIFY(checked.wait(10000));
        UpdateDialog* dialog = updateDialog(w);
        QCOMPARE(dialog != nullptr, offered);
        if (dialog) {
            QCOMPARE(dialog->isMandatory(), mandatory);
        }
        // Once per window, however often it is drawn again.
        home->update();
        home->checkForUpdates();
        QTest::qWait(100);
        QCOMPARE(m_server->count(u"app/version.php"_s), 1);
    }

    void modulesPerAdministrator_data()
    {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<int>("statsStatus");
        // Whether the dashboard's support and technical-centre signals have receivers. Without
        // them, the second row expects those two cards to be left out.
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<bool>("statsError");
        const QStringList all{u"Usuarios"_s, u"Eliminación de cuentas"_s, u"Centro Técnico"_s, u"Soporte"_s,
                              u"Inteligencia artificial"_s, u"Alertas"_s, u"Actividad"_s, u"Configuración"_s};
        QTest::newRow("super, everything handled")
            << QByteArray("{\"ok\":true,\"user\":{\"name\":\"Ana\",\"role\":\"admin\",\"is_super_admin\":1}}") << 200 << true << all
            << false;
        QTest::newRow("super, modules of others not wired yet")
            << QByteArray("{\"ok\":true,\"user\":{\"name\":\"Ana\",\"role\":\"admin\",\"is_super_admin\":\"1\"}}") << 200 << false
            << QStringList{u"Usuarios"_s, u"Eliminación de cuentas"_s, u"Inteligencia artificial"_s, u"Alertas"_s,
                           u"Actividad"_s, u"Configuración"_s}
            << false;
        // A failed statistics load shows the error but keeps every module.
        QTest::newRow("super whose statistics failed")
            << QByteArray("{\"ok\":true,\"user\":{\"role\":\"admin\",\"is_super_admin\":true}}") << 500 << true << all << true;
        // A collaborator gets only three modules, and the statistics answer 403.
        QTest::newRow("collaborator")
            << QByteArray("{\"ok\":true,\"user\":{\"name\":\"Col\",\"role\":\"admin\",\"is_super_admin\":0}}") << 403 << true
            << QStringList{u"Usuarios"_s, u"Centro Técnico"_s, u"Soporte"_s} << false;
        // When the user record fails but statistics load, the user is treated as super.
        QTest::newRow("record failed, statistics came: super")
            << QByteArray("{\"ok\":false}") << 200 << true << all << false;
    }
    void modulesPerAdministrator()
    {
        QFETCH(QByteArray, me);
        QFETCH(int, statsStatus);
        QFETCH(bool, connected);
        QFETCH(QStringList, modules);
        QFETCH(bool, statsError);
        m_server->on(u"user/me.php"_s, 200, me);
        // With total_users 12, the first tile shows 12. The unread count of 150 drives the alerts
        // badge and the 3 pending drive its text.
        m_server->on(u"admin/stats.php"_s, statsStatus,
                     statsStatus == 200 ? QByteArray("{\"ok\":true,\"stats\":{\"total_users\":12,\"admins\":2,\"clientes\":40, \"presupuestos\":250,\"alerts_pending\":3,\"alerts_unread\":150,\"alerts_critical\":0,\"alerts_warning\":2}}")
                                        : QByteArray("{\"ok\":false,\"error\":\"No\"}"));
        auto* dash = new DeveloperDashboardScreen(m_session->context());
        QList<AdminPage*> support;
        if (connected) {
            // The lambda captures support by reference. w is declared after support, so the window
            // and dashboard are destroyed first and the list outlives the connection.
            connect(dash, &DeveloperDashboardScreen::supportInboxRequested, this, [&](AdminPage* from) { support << from; });
            // A no-op receiver, only so the signal counts as connected.
            connect(dash, &DeveloperDashboardScreen::centroTecnicoAdminRequested, this, [](AdminPage*) {});
        }
        std::unique_ptr<AppWindow> w;
        openScreen(w, dash);
        QCOMPARE(titles(dash->moduleCards()), modules);
        QCOMPARE(dash->statsErrorShown(), statsError);
        // Super is inferred from the module count: every super row lists more than three modules
        // and the collaborator exactly three.
        const bool super = modules.size() > 3;
        QCOMPARE(dash->isSuperAdmin(), super);
        if (super && !statsError) {
            QCOMPARE(dash->statTiles().at(0)->value(), u"12"_s);
            // Since the titles already matched, an index in the expected list is also the card's
            // index.
            ModuleCard* alerts = dash->moduleCards().at(modules.indexOf(u"Alertas"_s));
            // 150 unread is above 99, so the badge is capped at "99+".
            QCOMPARE(alerts->badgeText(), u"99+"_s);
            QCOMPARE(alerts->texto(), u"3 activas"_s);
        }
        if (connected) {
            ModuleCard* soporte = dash->moduleCards().at(modules.indexOf(u"Soporte"_s));
            soporte->setFocus();
            // Return on the focused card activates it like a click, emitting supportInboxRequested
            // with the dashboard as the page.
            QTest::keyClick(soporte, Qt::Key_Return);
            QCOMPARE(support, QList<AdminPage*>{dash});
        }
    }

    void usersFiltersAndSuspension()
    {
        m_server->on(u"admin/users.php"_s, 200, kUsers);
        m_server->on(u"admin/beta_settings.php"_s, 200, "{\"ok\":true,\"allow_register\":false}");
        std::unique_ptr<AppWindow> w;
        auto* screen = openScreen(w, new AdminUsersScreen(m_session->context()));
        QVERIFY(!screen->registroSwitch()->isChecked());
        // Counter index 2 is the suspended count: one suspended user in kUsers.
        QCOMPARE(screen->contadores().at(2)->value(), u"1"_s);
        QCOMPARE(screen->conteoTexto(), u"3 resultados"_s);

        // Chips toggle: pressing the active chip keeps two users, and pressing it again clears the
        // filter.
        QTest::mouseClick(screen->chipActivos(), Qt::LeftButton);
        QCOMPARE(screen->visibles().size(), 2);
        QTest::mouseClick(screen->chipActivos(), Qt::LeftButton); // again: everyone
        QCOMPARE(screen->filtro(), UsuarioAdmin::Filtro::Todos);
        QCOMPARE(screen->visibles().size(), 3);
        QTest::mouseClick(screen->chipSuspendidos(), Qt::LeftButton);
        // One match uses the singular wording.
        QCOMPARE(screen->conteoTexto(), u"1 resultado"_s);
        QTest::mouseClick(screen->chipSuspendidos(), Qt::LeftButton);
        // A search with no match hides the list view; clearing it restores all three for the
        // index-based opens below.
        screen->searchField()->setText(u"zzz"_s);
        QVERIFY(!screen->listView()->isVisible());
        screen->searchField()->clear();

        // An administrator's sheet has no suspend button.
        m_server->on(u"admin/user_detail.php"_s, 200, "{\"ok\":true,\"user\":{\"role\":\"admin\"},\"summary\":{},\"activity\":[]}");
        QSignalSpy opened(screen, &AdminUsersScreen::detailOpened);
        // Index 1 is the administrator; the sheet arrives as the first argument of detailOpened.
        screen->abrirUsuario(1);
        QVERIFY(opened.wait());
        auto* sheet = qobject_cast<UsuarioDetalleSheet*>(opened.constLast().at(0).value<QWidget*>());
        QVERIFY(sheet);
        // An administrator's sheet has no status button, so the accessor returns null.
        QVERIFY(!sheet->estadoButton());
        sheet->dismiss();

        // Suspending Ana with a reason of her own.
        m_server->on(u"admin/user_detail.php"_s, 200,
                     "{\"ok\":true,\"user\":{\"name\":\"Ana P.\"},\"summary\":{\"clientes\":3,\"presupuestos\":{\"total\":5, \"amount_total\":1234567.5}},\"activity\":[{\"action_label\":\"Inicio de sesión\",\"module\":\"seguridad_x\"}]}");
        screen->abrirUsuario(0);
        QVERIFY(opened.wait());
        sheet = qobject_cast<UsuarioDetalleSheet*>(opened.constLast().at(0).value<QWidget*>());
        QCOMPARE(sheet->findChild<QLabel*>(u"sheetName"_s)->text(), u"Ana P."_s);
        QCOMPARE(sheet->estadoButton()->text(), u"SUSPENDER USUARIO"_s);
        QTest::mouseClick(sheet->estadoButton(), Qt::LeftButton);
        auto* dialog = w->window->findChild<OverlayDialog*>(u"suspenderDialog"_s);
        QVERIFY(dialog);
        // Defaults to the first reason; picking "Otro" requires a written reason.
        QCOMPARE(dialog->findChild<QComboBox*>()->currentText(), u"Uso indebido"_s);
        dialog->findChild<QComboBox*>()->setCurrentText(u"Otro"_s);
        QPushButton* suspender = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == u"Suspender"_s) {
                suspender = b;
            }
        }
        QTest::mouseClick(suspender, Qt::LeftButton);
        // The empty free-text reason is refused locally, the dialog stays open and no request is
        // sent.
        QCOMPARE(snackText(*w), u"Escribí el motivo de la suspensión"_s);
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_server->count(u"admin/update_user_status.php"_s), 0);
        // Padded on purpose: the body below shows the reason sent trimmed.
        dialog->findChild<QPlainTextEdit*>()->setPlainText(u"  Reventa de cuentas  "_s);
        m_server->on(u"admin/update_user_status.php"_s, 200, "{\"ok\":true}");
        // The reload after the change returns a single user, now suspended.
        m_server->on(u"admin/users.php"_s, 200, "{\"ok\":true,\"users\":[{\"id\":7,\"name\":\"Ana\",\"status\":\"suspended\"}]}");
        QSignalSpy changed(screen, &AdminUsersScreen::statusChanged);
        QSignalSpy reloaded(screen, &AdminUsersScreen::loaded);
        QTest::mouseClick(suspender, Qt::LeftButton);
        QVERIFY(changed.wait());
        // statusChanged's first argument is true on success.
        QCOMPARE(changed.constFirst().at(0).toBool(), true);
        QCOMPARE(lastBody(u"admin/update_user_status.php"_s),
                 QJsonDocument::fromJson("{\"user_id\":7,\"action\":\"suspend\",\"reason\":\"Reventa de cuentas\"}").object());
        QCOMPARE(snackText(*w), u"Usuario suspendido correctamente"_s);
        QVERIFY(reloaded.wait());
        QCOMPARE(screen->usuarios().size(), 1);
        // After the reload, one of one user is suspended, so the counter still reads 1.
        QCOMPARE(screen->contadores().at(2)->value(), u"1"_s);
        QVERIFY(!screen->registroSwitch()->isChecked()); // the switch is not read again
    }

    void registrationSwitchRevertsOnFailure()
    {
        m_server->on(u"admin/users.php"_s, 200, kUsers);
        // Registration starts open, and the scripted answer keeps reporting true after the toggle
        // asks for false.
        m_server->on(u"admin/beta_settings.php"_s, 200, "{\"ok\":true,\"allow_register\":true}");
        std::unique_ptr<AppWindow> w;
        auto* screen = openScreen(w, new AdminUsersScreen(m_session->context()));
        // The backend answers, but with the old value: not stored.
        QSignalSpy changed(screen, &AdminUsersScreen::registroChanged);
        QTest::mouseClick(screen->registroSwitch(), Qt::LeftButton);
        // The switch flips immediately, before any answer arrives.
        QVERIFY(!screen->registroSwitch()->isChecked()); // shown at once
        QVERIFY(changed.wait());
        // Because the answer does not match the requested value, the switch reverts and an error
        // is shown.
        QVERIFY(screen->registroSwitch()->isChecked());
        QCOMPARE(snackText(*w), u"No se pudo actualizar el estado de registros"_s);
        QCOMPARE(lastBody(u"admin/beta_settings.php"_s).value(u"allow_register"_s), QJsonValue(false));
    }

    void settingsValidationAndSaving()
    {
        // The string "True" is read as an enabled force-update; the padded message is later sent
        // trimmed.
        m_server->on(u"admin/system_settings.php"_s, 200,
                     "{\"ok\":true,\"settings\":{\"force_update\":\"True\",\"maintenance_message\":\" Volvemos \"}}");
        m_server->on(u"admin/beta_settings.php"_s, 200, "{\"ok\":true,\"allow_register\":true}");
        std::unique_ptr<AppWindow> w;
        auto* screen = openScreen(w, new AdminSystemSettingsScreen(m_session->context()));
        QCOMPARE(screen->versionField()->text(), u"1.0.0+5"_s);
        QVERIFY(screen->forceSwitch()->isChecked());
        // Two columns at 1366 wide; a resize to 979 switches to one column, polled until the
        // relayout happens.
        QVERIFY(screen->twoColumns());
        w->resize(979);
        QTRY_VERIFY(!screen->twoColumns());

        screen->downloadPageField()->setText(u"obranova.com.ar/descargas"_s);
        screen->versionField()->setText(u"  "_s);
        // Validation runs before any request: a blank version is mandatory, an address without a
        // scheme is invalid, and an empty Android field is accepted.
        screen->guardar();
        QCOMPARE(screen->fieldError(screen->versionField()), u"Campo obligatorio"_s);
        QCOMPARE(screen->fieldError(screen->downloadPageField()), u"Ingresá una URL válida"_s);
        QCOMPARE(screen->fieldError(screen->androidField()), QString());
        QCOMPARE(m_server->requests().size(), 2); // only the two loads

        // The settings fail: the switch is still sent, and the settings' message is shown.
        screen->versionField()->setText(u" 2.0.0+7 "_s);
        screen->downloadPageField()->clear();
        // The settings are rejected with 422, while the registration request succeeds and reports
        // the value asked for.
        screen->registroSwitch()->setChecked(false);
        m_server->on(u"admin/system_settings.php"_s, 422, "{\"ok\":false,\"error\":\"Versión rechazada\"}");
        m_server->on(u"admin/beta_settings.php"_s, 200, "{\"ok\":true,\"allow_register\":false}");
        QSignalSpy saved(screen, &AdminSystemSettingsScreen::saved);
        screen->guardar();
        // The second call while the first save is in flight is ignored, so four requests are
        // recorded rather than six.
        screen->guardar(); // a second press while saving is refused
        QVERIFY(saved.wait());
        QCOMPARE(snackText(*w), u"Versión rechazada"_s);
        const QList<ScriptedResponder::Request>& sent = m_server->requests();
        QCOMPARE(sent.size(), 4);
        // The settings are sent before the registration switch, even though the settings fail.
        QCOMPARE(sent.at(2).path, u"admin/system_settings.php"_s);
        QCOMPARE(sent.at(3).path, u"admin/beta_settings.php"_s);
        const QJsonObject body = QJsonDocument::fromJson(sent.at(2).body).object();
        // The version field is trimmed before sending, as is the maintenance message.
        QCOMPARE(body.value(u"app_version"_s).toString(), u"2.0.0+7"_s);
        QCOMPARE(body.value(u"maintenance_message"_s).toString(), u"Volvemos"_s);
        QCOMPARE(body.value(u"force_update"_s), QJsonValue(true));

        // The settings now succeed, but the registration answer reports true while the switch asks
        // for false. The mismatch counts as a registration failure, hence the partial message.
        m_server->on(u"admin/system_settings.php"_s, 200, "{\"ok\":true}");
        m_server->on(u"admin/beta_settings.php"_s, 200, "{\"ok\":true,\"allow_register\":true}");
        screen->guardar();
        QVERIFY(saved.wait());
        QCOMPARE(snackText(*w),
                 u"La configuración se guardó, pero no se pudo actualizar el estado de registros."_s);
    }

    void settingsLoadFailure()
    {
        // On a 403 the screen shows its own fixed text, not the server's error, and still emits
        // loaded.
        m_server->on(u"admin/system_settings.php"_s, 403, "{\"ok\":false,\"error\":\"Solo el super administrador\"}");
        std::unique_ptr<AppWindow> w;
        auto* screen = openScreen(w, new AdminSystemSettingsScreen(m_session->context()));
        QCOMPARE(screen->errorText(), u"No se pudo cargar la configuración del sistema."_s);
        // The form stays hidden when the load failed.
        QVERIFY(!screen->versionField()->isVisible());
    }

    void deletionIsConfirmedTwice()
    {
        // Three requests: one with a non-numeric id, one with an empty name but an email, and one
        // already completed.
        m_server->on(u"admin/account_deletion_requests.php"_s, 200, "{\"ok\":true,\"requests\":[ {\"id\":\"abc\",\"name\":\"Raro\",\"status\":\"pending\"}, {\"id\":5,\"name\":\"\",\"email\":\"x@y.com\",\"status\":\"pending\",\"requested_at\":\"2025-03-05T13:07:00Z\"}, {\"id\":4,\"name\":\"Luis\",\"status\":\"completed\"}]}");
        std::unique_ptr<AppWindow> w;
        auto* screen = openScreen(w, new AdminAccountDeletionsScreen(m_session->context()));
        // Two pending out of three total, and only pending requests get a process button.
        QCOMPARE(screen->resumen(), u"2 pendientes · 3 totales"_s);
        QCOMPARE(screen->procesarButtons().size(), 2);

        // An id that is not a number cannot be processed.
        QTest::mouseClick(screen->procesarButtons().at(0), Qt::LeftButton);
        // A non-numeric id opens no dialog at all.
        QVERIFY(!w->window->findChild<OverlayDialog*>(u"procesarDialog"_s));

        // Cancelling the second confirmation sends nothing.
        QTest::mouseClick(screen->procesarButtons().at(1), Qt::LeftButton);
        auto* first = w->window->findChild<OverlayDialog*>(u"procesarDialog"_s);
        QVERIFY(first);
        // An empty name falls back to "Usuario", followed by the email.
        QVERIFY(first->findChild<QLabel*>(u"dialogMessage"_s)->text().startsWith(u"Se eliminará la cuenta de Usuario (x@y.com)"_s));
        first->choose(u"Continuar"_s);
        auto* second = w->window->findChild<OverlayDialog*>(u"confirmacionFinalDialog"_s);
        QVERIFY(second);
        // Escape does not close the final confirmation.
        QTest::keyClick(second, Qt::Key_Escape); // not dismissed that way
        QVERIFY(second->isVisible());
        second->choose(u"No eliminar"_s);
        // After a short wait, nothing has reached the deletion endpoint.
        QTest::qWait(50);
        QCOMPARE(m_server->count(u"admin/process_account_deletion.php"_s), 0);

        QTest::mouseClick(screen->procesarButtons().at(1), Qt::LeftButton);
        w->window->findChild<OverlayDialog*>(u"procesarDialog"_s)->choose(u"Continuar"_s);
        // Scripting the answer here is enough, because the request goes out only after the final
        // choice.
        m_server->on(u"admin/process_account_deletion.php"_s, 200, "{\"ok\":true,\"message\":\"Cuenta eliminada.\"}");
        QSignalSpy processed(screen, &AdminAccountDeletionsScreen::processed);
        QSignalSpy reloaded(screen, &AdminAccountDeletionsScreen::loaded);
        w->window->findChild<OverlayDialog*>(u"confirmacionFinalDialog"_s)->choose(u"ELIMINAR DEFINITIVAMENTE"_s);
        // The processing flag is set as soon as the final choice is made, before the answer
        // arrives.
        QVERIFY(screen->isProcessing());
        QVERIFY(processed.wait());
        // The numeric id 5 of the second request is sent as request_id.
        QCOMPARE(lastBody(u"admin/process_account_deletion.php"_s), QJsonDocument::fromJson("{\"request_id\":5}").object());
        QCOMPARE(snackText(*w), u"Cuenta eliminada."_s);
        // A successful deletion reloads the list.
        QVERIFY(reloaded.wait());
    }

    void alertsLeadSomewhere()
    {
        // Three alerts: a critical one leading to deletions, one with an empty target, and one
        // leading to support.
        m_server->on(u"admin/alerts.php"_s, 200, "{\"ok\":true,\"support_ready\":true,\"summary\":{\"pending\":1,\"critical\":1}, \"items\":[{\"priority\":\"critical\",\"type\":\"account_deletions\",\"title\":\"Solicitudes\",\"message\":\"1 pendiente\", \"detail\":\"Revisá hoy\",\"target\":\"deletions\"}, {\"priority\":\"info\",\"title\":\"Sin destino\",\"target\":\"\"}, {\"priority\":\"warning\",\"type\":\"internal_notification\",\"title\":\"Soporte\",\"target\":\"support\"}]}");
        std::unique_ptr<AppWindow> w;
        auto* screen = openScreen(w, new AdminAlertsScreen(m_session->context()));
        // The header comes from summary.pending, with the singular wording for 1.
        QCOMPARE(screen->headerTitle(), u"1 alerta pendiente"_s);
        QCOMPARE(screen->tarjetas().size(), 3);
        QCOMPARE(screen->tarjetas().at(1)->focusPolicy(), Qt::NoFocus); // no target: not pressable

        // The support inbox is not wired here: the alert only says it is coming.
        screen->abrirDestino(u"support"_s);
        QCOMPARE(snackText(*w),
                 u"La bandeja de consultas internas ya está preparada. La conexión desde la app se agregará en una próxima versión."_s);
        // An unknown target opens nothing and the stack stays at one screen.
        screen->abrirDestino(u"nowhere"_s);
        QCOMPARE(w->stack->depth(), 1);

        // Scripted before the press, because the deletions screen pushed by the card loads
        // straight away.
        m_server->on(u"admin/account_deletion_requests.php"_s, 200, "{\"ok\":true,\"requests\":[]}");
        // The card's signal is emitted directly instead of clicking it.
        Q_EMIT screen->tarjetas().at(0)->pressed();
        QCOMPARE(w->stack->depth(), 2);
        QVERIFY(qobject_cast<AdminAccountDeletionsScreen*>(w->stack->top()));
        QSignalSpy reloaded(screen, &AdminAlertsScreen::loaded);
        w->stack->goBack();
        QVERIFY(reloaded.wait()); // closing the opened screen reloads the alerts
    }
};

// QTEST_MAIN builds the application and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestAdminScreens)
#include "tst_admin_screens.moc"
