/*
 * Captures the administration screens and the update dialog at five window sizes, then three of
 * those screens again through an API client aimed at a stopped server. Each screen goes through
 * open, which puts it in a fresh Shooter window and waits for its first load. Shooter::save then
 * writes one PNG per state, and the window is closed before the next screen. The loop changes
 * shot.size, so each file name carries its size, and the caller's size is put back at the end.
 */
#include "shots_admin.h"

#include "api/api_client.h"
#include "api/app_context.h"
#include "dialogs/update_dialog.h"
#include "screens/admin/admin_account_deletions_screen.h"
#include "screens/admin/admin_activity_screen.h"
#include "screens/admin/admin_alerts_screen.h"
#include "screens/admin/admin_system_settings_screen.h"
#include "screens/admin/admin_users_screen.h"
#include "screens/admin/developer_dashboard_screen.h"
#include "shooter.h"

#include <QLineEdit>

namespace {

// Sets root through the reference so the caller can save and close the new window. The wait gives
// up after waitFor's default ten seconds, and the screen is returned either way, so a slow load
// still gets its shot.
template <typename Screen> Screen* open(Shooter& shot, QWidget*& root, Screen* screen)
{
    root = shot.window(screen);
    waitFor([screen] { return !screen->isLoading(); });
    return screen;
}

} // namespace

void shootAdmin(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    const QString longWord = QStringLiteral("Instalacionesytermotanquesdelsurgranbuenosaires");
    // The first two sizes get the full set. The 979/980 pair and the 429 width sit on either side
    // of layout changes, as the header puts it, and only get the dashboard and settings shots
    // before the continue below.
    for (const QSize size : {QSize(1366, 800), QSize(420, 860), QSize(979, 900), QSize(980, 900), QSize(429, 900)}) {
        shot.size = size;
        const bool main = size == QSize(1366, 800) || size == QSize(420, 860);
        QWidget* root = nullptr;

        // The two handlers are connected after the first load, so the panel is loaded again and
        // awaited before its shot. The empty lambdas use dash as their context, so they go away
        // with it.
        auto* dash = open(shot, root, new DeveloperDashboardScreen(context));
        // Other modules' tiles show once something handles them.
        QObject::connect(dash, &DeveloperDashboardScreen::supportInboxRequested, dash, [](AdminPage*) {});
        QObject::connect(dash, &DeveloperDashboardScreen::centroTecnicoAdminRequested, dash, [](AdminPage*) {});
        dash->cargarPanel();
        waitFor([dash] { return !dash->isLoading(); });
        shot.save(root, QStringLiteral("DeveloperDashboardScreen"));
        root->close();

        auto* settings = open(shot, root, new AdminSystemSettingsScreen(context));
        shot.save(root, QStringLiteral("AdminSystemSettingsScreen"));
        // At the two main sizes only, guardar runs with a bare domain in the download page field
        // and an empty version field, and the result is saved as the -errores shot.
        if (main) {
            settings->downloadPageField()->setText(QStringLiteral("obranova.com.ar"));
            settings->versionField()->clear();
            settings->guardar();
            shot.save(root, QStringLiteral("AdminSystemSettingsScreen-errores"));
        }
        root->close();
        if (!main) {
            continue;
        }

        auto* users = open(shot, root, new AdminUsersScreen(context, true));
        shot.save(root, QStringLiteral("AdminUsersScreen"));
        users->searchField()->setText(longWord);
        shot.save(root, QStringLiteral("AdminUsersScreen-sin-resultados"));
        users->searchField()->clear();
        QWidget* sheet = nullptr;
        // guard is the connection's context, so the lambda that writes the local sheet is
        // disconnected when guard is destroyed at the end of this iteration. The detail shot is
        // taken even if no detail arrives within five seconds.
        QObject guard;
        QObject::connect(users, &AdminUsersScreen::detailOpened, &guard, [&](QWidget* s) { sheet = s; });
        users->abrirUsuario(0);
        waitFor([&] { return sheet != nullptr; }, 5000);
        shot.save(root, QStringLiteral("AdminUsersScreen-ficha"));
        root->close();

        open(shot, root, new AdminActivityScreen(context));
        shot.save(root, QStringLiteral("AdminActivityScreen"));
        root->close();
        open(shot, root, new AdminAlertsScreen(context));
        shot.save(root, QStringLiteral("AdminAlertsScreen"));
        root->close();
        open(shot, root, new AdminAccountDeletionsScreen(context));
        shot.save(root, QStringLiteral("AdminAccountDeletionsScreen"));
        root->close();

        // An empty QWidget fills the stack so the dialogs have a window to sit over. The optional
        // dialog is answered with an empty choice before the mandatory one opens; the mandatory
        // one has no notes and no link.
        root = shot.window(new QWidget);
        auto* optional = new UpdateDialog(root, QStringLiteral("1.3.0+8"),
                                          QStringLiteral("• Panel administrativo nuevo.\n• Correcciones en los PDF.\n")
                                              + longWord,
                                          QStringLiteral("https://obranova.com.ar/descargas"), false);
        optional->open();
        shot.save(root, QStringLiteral("UpdateDialog"));
        optional->choose(QString());
        auto* mandatory = new UpdateDialog(root, QStringLiteral("2.0.0"), QString(), QString(), true);
        mandatory->open();
        shot.save(root, QStringLiteral("UpdateDialog-obligatoria"));
        mandatory->abrirDescarga();
        shot.save(root, QStringLiteral("UpdateDialog-sin-enlace"));
        root->close();
    }
    // The server stopped: what each screen says then.
    ApiClient stopped(QUrl(QStringLiteral("http://127.0.0.1:9")), context.session);
    // offline keeps a pointer to stopped, so these screens are made, shot and closed while stopped
    // is still in scope.
    const AppContext offline{&stopped, context.session};
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        QWidget* root = nullptr;
        open(shot, root, new DeveloperDashboardScreen(offline));
        shot.save(root, QStringLiteral("DeveloperDashboardScreen-sin-servidor"));
        root->close();
        open(shot, root, new AdminSystemSettingsScreen(offline));
        shot.save(root, QStringLiteral("AdminSystemSettingsScreen-sin-servidor"));
        root->close();
        open(shot, root, new AdminActivityScreen(offline));
        shot.save(root, QStringLiteral("AdminActivityScreen-sin-servidor"));
        root->close();
    }
    shot.size = original;
}
