#pragma once

#include "api/app_context.h"
#include "models/recordatorio.h"
#include "screens/home/dashboard_page.h"
#include "services/cuenta_bundle.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class BottomBar;
class BreakpointWatcher;
class HomeDashboard;
class MoreSheet;
class NavigationStack;
class QStackedLayout;
class QStackedWidget;
class SideBar;

// The main window: a sidebar with one navigation stack per page from 900 pixels of width,
// a bottom bar and the "more" sheet below that.
class HomeScreenV2 : public QWidget
{
    Q_OBJECT
public:
    explicit HomeScreenV2(const AppContext& context, QWidget* parent = nullptr);

    bool isDesktopLayout() const;
    DashboardPage selectedPage() const { return m_selectedPage; }
    int selectedBottomIndex() const;
    bool isAdmin() const;
    QString displayName() const;

    SideBar* sideBar() const { return m_sideBar; }
    BottomBar* bottomBar() const { return m_bottomBar; }
    // The navigation stack of the selected desktop page (none for "Inicio").
    NavigationStack* pageStack() const { return m_pageStack; }
    MoreSheet* moreSheet() const;
    bool hasLoadedAccount() const { return m_loaded; }
    HomeDashboard* dashboard() const;

public Q_SLOTS:
    void _reload();
    void _refresh();
    void _open(QWidget* screen);
    void _openIa();
    // "Ganancias", pushed over the whole window at every width (the "Facturado" figure opens it).
    void openIngresos();
    void _selectDesktopPage(DashboardPage page);
    void _showMore();
    void _logout();
    // Once per window, after its first frame: offers a newer version of the app.
    void checkForUpdates();

Q_SIGNALS:
    // Each completed load; tests and later pages wait on it.
    void accountLoaded();
    // All four loads of one _reload have completed.
    void dashboardLoaded();
    // The version check finished (whether or not it offered anything).
    void versionChecked();

protected:
    bool event(QEvent* event) override;

private:
    QWidget* buildDesktop();
    QWidget* buildMobile();
    void applyLayout(bool desktop);
    void redraw();
    void showDesktopPage(DashboardPage page);
    void signOut();
    void chooseBottomDestination(int index);
    QWidget* screenFor(DashboardPage page, bool overWholeWindow);
    void connectDashboard(HomeDashboard* dashboard);
    void openFromDashboard(DashboardPage page);

    AppContext m_context;
    AccountBundle m_bundle;
    bool m_loaded = false;
    // The dashboard's three other loads; nothing while a load runs.
    QVariantMap m_stats;
    QVariant m_ingresos;
    std::optional<QList<Reminder>> m_pendientes;
    int m_generation = 0; // a reload's answers replace only those of the same reload
    DashboardPage m_selectedPage = DashboardPage::Inicio;

    BreakpointWatcher* m_watcher;
    QStackedLayout* m_modes;
    SideBar* m_sideBar = nullptr;
    QStackedWidget* m_content = nullptr;
    HomeDashboard* m_desktopDashboard = nullptr;
    NavigationStack* m_pageStack = nullptr;
    QStackedWidget* m_mobileContent = nullptr;
    HomeDashboard* m_mobileDashboard = nullptr;
    BottomBar* m_bottomBar = nullptr;
    QPointer<MoreSheet> m_moreSheet;
    bool m_versionCheckStarted = false;
};
