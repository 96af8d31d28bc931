/*
 * Hosts the signed-in home screen with two arrangements held in one QStackedLayout: a desktop view
 * with a sidebar and page area, and a mobile view with a top bar, a stacked area and a bottom bar.
 * Each view has its own HomeDashboard. Both are fed the same account, stats, income and pending
 * reminders, and redraw pushes them to both. The data comes from four parallel loads, guarded by a
 * generation counter so that only the latest reload applies. A page other than Inicio lives in a
 * single NavigationStack, which applyLayout moves between the two views when the width crosses the
 * breakpoint. Screens opened over the whole window go to the enclosing NavigationStack.
 */
#include "screens/home/home_screen_v2.h"

#include "api/api_client.h"
#include "api/async.h"
#include "api/session_store.h"
#include "models/user_record.h"
#include "screens/auth/session_flow.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/configuracion/configuracion_empresa_screen.h"
#include "screens/cuenta/mi_cuenta_screen.h"
#include "screens/home/bottom_bar.h"
#include "screens/home/home_dashboard.h"
#include "screens/home/more_sheet.h"
#include "screens/home/page_title_screen.h"
#include "screens/home/side_bar.h"
#include "screens/home/asistente_ia_screen.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/presupuestos/presupuestos_screen.h"
#include "screens/agenda/agenda_screen.h"
#include "services/dashboard_service.h"
#include "services/ingresos_service.h"
#include "services/notification_service.h"
#include "services/agenda_service.h"
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"
#include "screens/soporte/soporte_screen.h"
#include "screens/admin/admin_centro_tecnico_screen.h"
#include "screens/admin/admin_soporte_screen.h"
#include "widgets/refresh_keys.h"
#include "widgets/buttons.h"
#include "widgets/navigation_stack.h"
#include "widgets/responsive.h"
#include "widgets/theme.h"
#include "widgets/unsaved_changes.h"
#include "dialogs/update_dialog.h"
#include "platform/app_version.h"
#include "screens/admin/admin_users_screen.h"
#include "screens/admin/developer_dashboard_screen.h"
#include "services/app_version_service.h"
#include "services/version_check.h"

#include <QDebug>
#include <QEvent>
#include <QTimer>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

HomeScreenV2::HomeScreenV2(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_watcher(new BreakpointWatcher(this, Breakpoints::Desktop))
    , m_modes(new QStackedLayout(this))
{
    Theme::paintBackground(this, QStringLiteral("HomeScreenV2"), Theme::main().background);
    // The order sets the indices applyLayout relies on: 0 is desktop and 1 is mobile.
    m_modes->addWidget(buildDesktop());
    m_modes->addWidget(buildMobile());
    connect(m_watcher, &BreakpointWatcher::wideChanged, this, &HomeScreenV2::applyLayout);
    applyLayout(m_watcher->isWide());
    // redraw runs before any data arrives, so both dashboards and the sidebar start in their empty
    // and loading state.
    redraw();
    _reload();
}

QWidget* HomeScreenV2::buildDesktop()
{
    auto* view = new QWidget;
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sideBar = new SideBar(view);
    row->addWidget(m_sideBar);
    connect(m_sideBar, &SideBar::pageSelected, this, &HomeScreenV2::_selectDesktopPage);
    connect(m_sideBar, &SideBar::logoutRequested, this, &HomeScreenV2::_logout);

    // Index 0 of m_content is the dashboard's scroll area. showDesktopPage returns to it for
    // Inicio, and any page stack is added after it.
    m_content = new QStackedWidget(view);
    auto* scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_desktopDashboard = new HomeDashboard(HomeDashboard::Form::Wide);
    connectDashboard(m_desktopDashboard);
    scroll->setWidget(m_desktopDashboard);
    addRefreshKeys(scroll, [this] { _refresh(); });
    m_content->addWidget(scroll);
    row->addWidget(m_content, 1);
    return view;
}

QWidget* HomeScreenV2::buildMobile()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The dashboard, or the desktop page the user was on when the window became narrow.
    m_mobileContent = new QStackedWidget(view);
    auto* home = new QWidget(m_mobileContent);
    auto* homeColumn = new QVBoxLayout(home);
    homeColumn->setContentsMargins(0, 0, 0, 0);
    homeColumn->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 4);
    auto* menu = Buttons::icon(QStringLiteral("menu"), QStringLiteral("Menú"), Theme::main().text, home);
    menu->setObjectName(QStringLiteral("menuButton"));
    connect(menu, &QToolButton::clicked, this, &HomeScreenV2::_showMore);
    top->addWidget(menu);
    top->addStretch(1);
    auto* refresh = Buttons::icon(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Theme::main().text, home);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh, &QToolButton::clicked, this, &HomeScreenV2::_refresh);
    addRefreshKeys(home, [this] { _refresh(); });
    top->addWidget(refresh);
    homeColumn->addLayout(top);

    auto* scroll = new QScrollArea(home);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mobileDashboard = new HomeDashboard(HomeDashboard::Form::Compact);
    connectDashboard(m_mobileDashboard);
    scroll->setWidget(m_mobileDashboard);
    homeColumn->addWidget(scroll, 1);
    m_mobileContent->addWidget(home);
    column->addWidget(m_mobileContent, 1);

    m_bottomBar = new BottomBar(view);
    connect(m_bottomBar, &BottomBar::destinationChosen, this, &HomeScreenV2::chooseBottomDestination);
    column->addWidget(m_bottomBar);
    return view;
}

bool HomeScreenV2::isDesktopLayout() const
{
    return m_watcher->isWide();
}

int HomeScreenV2::selectedBottomIndex() const
{
    return m_bottomBar->currentIndex();
}

bool HomeScreenV2::isAdmin() const
{
    return UserRecord::isAdmin(m_bundle.user);
}

QString HomeScreenV2::displayName() const
{
    return UserRecord::displayName(m_bundle.user);
}

// For example, narrowing the window with Clientes open: from is m_content and to is
// m_mobileContent, so the stack is moved and shown in place of the mobile dashboard. If the stack
// is already in the target it is only made current.
void HomeScreenV2::applyLayout(bool desktop)
{
    // The selected page's screens move with the layout, so a narrower window keeps them as they are.
    if (m_pageStack) {
        QStackedWidget* from = desktop ? m_mobileContent : m_content;
        QStackedWidget* to = desktop ? m_content : m_mobileContent;
        if (m_pageStack->parentWidget() == from) {
            from->removeWidget(m_pageStack);
            to->addWidget(m_pageStack);
        }
        to->setCurrentWidget(m_pageStack);
    }
    m_modes->setCurrentIndex(desktop ? 0 : 1);
}

void HomeScreenV2::_reload()
{
    // The four loads run side by side; each redraws what it brings as it arrives.
    const int generation = ++m_generation;
    // Clearing the reminders makes the next redraw show "Cargando agenda..." until the new list
    // arrives.
    m_pendientes.reset();
    const QDate today = QDate::currentDate();
    const QFuture<AccountBundle> account = AccountBundle::load(m_context.api);
    const QFuture<QVariantMap> stats = DashboardService(m_context.api).resumen();
    const QFuture<IngresosResult> income = IngresosService(m_context.api).obtenerMes(today.year(), today.month());
    const QFuture<QList<Reminder>> pending = ReminderService(m_context.api).listar(Reminder::Pendiente);
    auto current = [this, generation] { return generation == m_generation; };

    whenDone(account, this, [this, current](const AccountBundle& bundle) {
        if (!current()) {
            return;
        }
        // The account is kept before redraw, which reads it for the name, image and admin check;
        // the signal is emitted after the screen shows it.
        m_bundle = bundle;
        m_loaded = true;
        redraw();
        Q_EMIT accountLoaded();
    });
    whenDone(stats, this, [this, current](const QVariantMap& value) {
        if (current()) {
            m_stats = value;
            redraw();
        }
    });
    whenDone(income, this, [this, current](const IngresosResult& value) {
        if (current()) {
            // A failed income load shows $0.
            m_ingresos = value.ok() ? value.value().value(QStringLiteral("ingresos")) : QVariant(0);
            redraw();
        }
    });
    whenDone(pending, this, [this, current](const QList<Reminder>& value) {
        if (current()) {
            m_pendientes = value;
            // While the app runs, the pending reminders notify at their time.
            NotificationService::instance().synchronizeAgenda(value);
            redraw();
        }
    });
    // dashboardLoaded is emitted once all four loads have finished, and only for the latest
    // reload.
    whenDone(QtFuture::whenAll(account, stats, income, pending), this, [this, current](const auto&) {
        if (current()) {
            Q_EMIT dashboardLoaded();
        }
    });
}

void HomeScreenV2::_refresh()
{
    _reload();
    // Redraws right away so the loading state cleared in _reload shows before any result arrives.
    redraw();
}

void HomeScreenV2::redraw()
{
    const QString name = displayName();
    QString image;
    // Without an account or a profile image the sidebar gets an empty image string.
    if (m_bundle.account && m_bundle.account->profileImage()) {
        image = m_context.api->assetUrl(*m_bundle.account->profileImage());
    }
    m_sideBar->setProfile(name, image);
    m_sideBar->setAdmin(isAdmin());
    m_sideBar->setSelected(m_selectedPage);
    for (HomeDashboard* dashboard : {m_desktopDashboard, m_mobileDashboard}) {
        dashboard->setDisplayName(name);
        // Empty or not-yet-loaded stats fall back to DashboardService::vacio(), and missing income
        // falls back to 0.
        dashboard->setStats(m_stats.isEmpty() ? DashboardService::vacio() : m_stats);
        dashboard->setIngresos(m_ingresos.isValid() ? m_ingresos : QVariant(0));
        dashboard->setPendientes(m_pendientes);
    }
    // An administrator page stays selectable only while the user is one.
    if (!isAdmin() && DashboardPages::isAdminOnly(m_selectedPage)) {
        showDesktopPage(DashboardPage::Inicio);
    }
}

void HomeScreenV2::_selectDesktopPage(DashboardPage page)
{
    // Choosing the page already shown keeps its screens, and whatever is typed in them.
    if (page == m_selectedPage && (m_pageStack || page == DashboardPage::Inicio)) {
        m_sideBar->setSelected(page);
        return;
    }
    const QList<QWidget*> leaving = m_pageStack ? m_pageStack->screens() : QList<QWidget*>{};
    // Open screens can ask to confirm leaving. On cancel the sidebar highlight goes back to the
    // page still shown.
    leaveAfterConfirming(
        this, leaving, [this, page] { showDesktopPage(page); }, [this] { m_sideBar->setSelected(m_selectedPage); });
}

void HomeScreenV2::showDesktopPage(DashboardPage page)
{
    m_selectedPage = page;
    m_sideBar->setSelected(page);
    // Another page starts afresh: the previous page's stack is discarded.
    if (m_pageStack) {
        // The stack is removed from whichever view currently holds it, desktop or mobile, before
        // deletion is scheduled.
        qobject_cast<QStackedWidget*>(m_pageStack->parentWidget())->removeWidget(m_pageStack);
        m_pageStack->deleteLater();
        m_pageStack = nullptr;
    }
    if (page == DashboardPage::Inicio) {
        // Inicio has no stack: both views go back to index 0, their dashboards.
        m_content->setCurrentIndex(0);
        m_mobileContent->setCurrentIndex(0);
        return;
    }
    m_pageStack = new NavigationStack(m_content);
    m_pageStack->setObjectName(QStringLiteral("pageStack"));
    m_pageStack->push(screenFor(page, false));
    m_content->addWidget(m_pageStack);
    m_content->setCurrentWidget(m_pageStack);
    // The new stack is always created in the desktop area; this call moves it to the mobile area
    // when the window is narrow.
    applyLayout(isDesktopLayout());
}

// overWholeWindow is false for screens inside the sidebar page area, and true for those pushed
// from the bottom bar, the "Más" sheet or the compact dashboard. Any page not listed gets a screen
// showing only the page's label.
QWidget* HomeScreenV2::screenFor(DashboardPage page, bool overWholeWindow)
{
    if (page == DashboardPage::Presupuestos) {
        return new PresupuestosScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::Clientes) {
        return new ClientesScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::Configuracion) {
        return new ConfiguracionEmpresaScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::CentroTecnico) {
        return new RecursosTecnicosScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::Agenda) {
        return new RemindersScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::Soporte) {
        return new SupportScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::Cuenta) {
        return new MiCuentaScreen(m_context, overWholeWindow);
    }
    if (page == DashboardPage::Developer) {
        auto* hub = new DeveloperDashboardScreen(m_context, overWholeWindow);
        // The context is copied into the lambdas instead of capturing this. Using hub as the
        // receiver ties the connections to the hub's lifetime.
        const AppContext context = m_context;
        connect(hub, &DeveloperDashboardScreen::supportInboxRequested, hub,
                [context](AdminPage* from) { from->abrirPantalla(new AdminSupportScreen(context), true); });
        connect(hub, &DeveloperDashboardScreen::centroTecnicoAdminRequested, hub,
                [context](AdminPage* from) { from->abrirPantalla(new AdminCentroTecnicoScreen(context), false); });
        return hub;
    }
    if (page == DashboardPage::Administracion) {
        return new AdminUsersScreen(m_context, overWholeWindow);
    }
    return new PageTitleScreen(DashboardPages::label(page), overWholeWindow);
}

void HomeScreenV2::chooseBottomDestination(int index)
{
    // The chosen tab is highlighted while its action runs; afterwards the bar is set back to
    // Inicio.
    m_bottomBar->setCurrentIndex(index);
    switch (index) {
    case BottomBar::Inicio:
        // Back to the dashboard from a page kept when the window became narrow.
        _selectDesktopPage(DashboardPage::Inicio);
        break;
    case BottomBar::Presupuestos:
        _open(screenFor(DashboardPage::Presupuestos, true));
        break;
    case BottomBar::Clientes:
        _open(screenFor(DashboardPage::Clientes, true));
        break;
    case BottomBar::Agenda:
        _open(screenFor(DashboardPage::Agenda, true));
        break;
    case BottomBar::Mas:
        _showMore();
        break;
    default:
        break;
    }
    // The bar always shows "Inicio" when the user comes back.
    m_bottomBar->setCurrentIndex(BottomBar::Inicio);
}

void HomeScreenV2::_open(QWidget* screen)
{
    // A screen is pushed onto the enclosing stack. Without one it is scheduled for deletion, since
    // nothing would show it.
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->push(screen);
    } else {
        screen->deleteLater();
    }
}

HomeDashboard* HomeScreenV2::dashboard() const
{
    // Returns the dashboard of the arrangement currently shown.
    return isDesktopLayout() ? m_desktopDashboard : m_mobileDashboard;
}

void HomeScreenV2::connectDashboard(HomeDashboard* dashboard)
{
    connect(dashboard, &HomeDashboard::openIaRequested, this, &HomeScreenV2::_openIa);
    connect(dashboard, &HomeDashboard::refreshRequested, this, &HomeScreenV2::_refresh);
    connect(dashboard, &HomeDashboard::pageRequested, this, &HomeScreenV2::openFromDashboard);
    connect(dashboard, &HomeDashboard::newQuoteRequested, this,
            [this] { _open(new NuevoPresupuestoScreen(m_context)); });
    connect(dashboard, &HomeDashboard::ingresosRequested, this, &HomeScreenV2::openIngresos);
}

void HomeScreenV2::openFromDashboard(DashboardPage page)
{
    // Wide, the entries with a sidebar page select it; compact, their screen covers the window.
    if (isDesktopLayout()) {
        _selectDesktopPage(page);
    } else {
        _open(screenFor(page, true));
    }
}

void HomeScreenV2::_openIa()
{
    _open(new AsistenteIaScreen);
}

void HomeScreenV2::openIngresos()
{
    _open(new IngresosScreen(m_context));
}

void HomeScreenV2::_showMore()
{
    // While a sheet is open, another tap on the menu does nothing.
    if (m_moreSheet) {
        return;
    }
    m_moreSheet = new MoreSheet(this, isAdmin());
    connect(m_moreSheet, &MoreSheet::pageChosen, this, [this](DashboardPage page) { _open(screenFor(page, true)); });
    connect(m_moreSheet, &MoreSheet::logoutChosen, this, &HomeScreenV2::_logout);
    m_moreSheet->open();
}

void HomeScreenV2::_logout()
{
    const QList<QWidget*> open = m_pageStack ? m_pageStack->screens() : QList<QWidget*>{};
    // Open page screens may ask to confirm before the session ends.
    leaveAfterConfirming(this, open, [this] { signOut(); });
}

void HomeScreenV2::signOut()
{
    // The session is signed out first; then the sheet, if open, is dismissed before the signed-out
    // flow takes over.
    m_context.session->signOut();
    if (m_moreSheet) {
        m_moreSheet->dismiss();
    }
    SessionFlow::signedOut(this, m_context);
}

MoreSheet* HomeScreenV2::moreSheet() const
{
    return m_moreSheet;
}

bool HomeScreenV2::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The check waits until the window has been drawn once, so it never delays the first frame.
    if (event->type() == QEvent::Paint && !m_versionCheckStarted) {
        // Paints can repeat before the queued call runs, queuing several calls. checkForUpdates
        // sets the flag on its first run, so the later calls return at once.
        QTimer::singleShot(0, this, &HomeScreenV2::checkForUpdates);
    }
    return handled;
}

void HomeScreenV2::checkForUpdates()
{
    if (m_versionCheckStarted) {
        return;
    }
    m_versionCheckStarted = true;
    // If the check gives no answer, no dialog opens, but versionChecked is still emitted.
    whenDone(AppVersionService(m_context.api).check(), this, [this](const std::optional<QJsonObject>& answer) {
        if (answer) {
            const QString installed = AppVersion::installed();
            const VersionCheck::Offer offer = VersionCheck::readOffer(*answer, installed);
            qDebug().noquote() << QStringLiteral("VERSIÓN INSTALADA: ") + installed;
            qDebug().noquote() << QStringLiteral("VERSIÓN REMOTA: ") + offer.version;
            // The dialog opens only when the remote version is newer than the installed one;
            // offer.required is passed to it.
            if (VersionCheck::isNewer(offer.version, installed)) {
                auto* dialog = new UpdateDialog(this, offer.version, offer.notes, offer.downloadUrl, offer.required);
                dialog->open();
            }
        }
        Q_EMIT versionChecked();
    });
}
