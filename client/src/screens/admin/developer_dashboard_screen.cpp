/*
 * Builds the admin panel: a header with icon, title and chips, four stat tiles, an error card for
 * missing stats, a collaborator note and a grid of module cards. cargarPanel fetches the current
 * user and the stats. mostrar then decides between the super admin and collaborator views,
 * rebuilds the chips and module cards, and shows or hides each section. A module card calls
 * abrirModulo, which opens a screen, emits a request signal or shows a snack bar. The support and
 * technical center cards appear only when something is connected to the matching signal.
 */
#include "screens/admin/developer_dashboard_screen.h"

#include "api/async.h"
#include "screens/admin/admin_account_deletions_screen.h"
#include "screens/admin/admin_activity_screen.h"
#include "screens/admin/admin_alerts_screen.h"
#include "screens/admin/admin_system_settings_screen.h"
#include "screens/admin/admin_users_screen.h"
#include "screens/admin/module_card.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "services/admin_service.h"
#include "services/user_service.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QToolButton>
#include <cmath>

namespace {

// As many columns as keep each card no wider than `maxWidth`, but never so many that a card
// gets narrower than its content needs (`minWidth`): a narrow window then stacks them.
int columnsFor(int width, int maxWidth, int minWidth, int spacing = 14)
{
    // Worked example with spacing 14. Width 1000, max 250 and min 200 give wanted = ceil(1014 /
    // 264) = 4 and fitting = 1014 / 214 = 4, so 4 columns. Width 300 gives wanted 2 but fitting 1,
    // so 1 column.
    const int wanted = int(std::ceil(double(width + spacing) / double(maxWidth + spacing)));
    const int fitting = (width + spacing) / (minWidth + spacing);
    return std::max(1, std::min(wanted, fitting));
}

QColor toneColor(PanelAdmin::Tono tono)
{
    // Azul, and any value not listed, falls through to the accent color.
    switch (tono) {
    case PanelAdmin::Tono::Rojo:
        return Theme::danger();
    case PanelAdmin::Tono::Naranja:
        return Theme::orange();
    case PanelAdmin::Tono::Azul:
        break;
    }
    return Theme::main().accent;
}

QColor moduleColor(const PanelAdmin::Tarjeta& t)
{
    // Alert cards take their color from their tone; every other card takes it from its module.
    // Modules not listed get the accent color.
    if (t.modulo == PanelAdmin::Modulo::Alertas) {
        return toneColor(t.tono);
    }
    switch (t.modulo) {
    case PanelAdmin::Modulo::Eliminaciones:
        return Theme::danger();
    case PanelAdmin::Modulo::CentroTecnico:
        return Theme::green();
    case PanelAdmin::Modulo::Soporte:
    case PanelAdmin::Modulo::Ia:
        return Theme::purple();
    case PanelAdmin::Modulo::Actividad:
        return Theme::orange();
    default:
        return Theme::main().accent;
    }
}

} // namespace

DeveloperDashboardScreen::DeveloperDashboardScreen(const AppContext& context, bool withBack, QWidget* parent)
    : AdminPage(QStringLiteral("DeveloperDashboardScreen"), QStringLiteral("Panel Administrativo"),
                QStringLiteral("Actualizar"), withBack, parent)
    , m_context(context)
{
    QWidget* host = content();
    auto* header = new Card(host, 22);
    header->setObjectName(QStringLiteral("panelHeader"));
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(16);
    m_headerIcon = new QLabel(header);
    m_headerIcon->setFixedSize(56, 56);
    m_headerIcon->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(m_headerIcon, 0, Qt::AlignTop);
    auto* headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(4);
    m_headerTitle = new QLabel(header);
    m_headerTitle->setObjectName(QStringLiteral("headerTitle"));
    m_headerTitle->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    headerTexts->addWidget(m_headerTitle);
    m_headerLine = new QLabel(header);
    m_headerLine->setWordWrap(true);
    m_headerLine->setProperty("role", QStringLiteral("subtitle"));
    headerTexts->addWidget(m_headerLine);
    m_chips = new QWidget(header);
    new FlowLayout(m_chips, 8, 8);
    headerTexts->addWidget(m_chips);
    headerRow->addLayout(headerTexts, 1);
    header->body()->addLayout(headerRow);
    column()->addWidget(header);

    m_resumen = AdminPage::section(QStringLiteral("Resumen"), QStringLiteral("Indicadores actuales de la plataforma"),
                                   host);
    column()->addWidget(m_resumen);
    // The maximum card width comes from the screen width (250 from 800 px, 220 from 430 px, 190
    // below). The fit is measured on the grid's own width, with cards never narrower than 200 px.
    m_statGrid = new TileGrid([this](int) {
        const int w = width();
        return columnsFor(m_statGrid->width(), w >= 800 ? 250 : w >= 430 ? 220 : 190, 200);
    });
    // Tiles are shorter on screens narrower than 430 px.
    m_statGrid->setAltura([this](int) { return width() < 430 ? 132 : 142; });
    // The order must match the keys used in mostrar: users, admins, clients, budgets.
    const struct {
        const char* icon;
        QColor tint;
        const char* caption;
    } stats[] = {{"people", Theme::main().accent, "Usuarios"},
                 {"admin_panel_settings", Theme::purple(), "Administradores"},
                 {"groups", Theme::green(), "Clientes"},
                 {"request_quote", Theme::orange(), "Presupuestos"}};
    QList<QWidget*> tiles;
    for (const auto& s : stats) {
        auto* tile = new StatTile(QLatin1String(s.icon), s.tint, QLatin1String(s.caption));
        m_statTiles.append(tile);
        tiles.append(tile);
    }
    m_statGrid->setTiles(tiles);
    column()->addWidget(m_statGrid);

    m_statsError = new Card(host, 18);
    m_statsError->setObjectName(QStringLiteral("statsError"));
    auto* errorText = new QLabel(
        QStringLiteral("No se pudieron cargar las estadísticas. Deslizá hacia abajo para volver a intentar."),
        m_statsError);
    errorText->setWordWrap(true);
    errorText->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::danger())));
    m_statsError->body()->addWidget(errorText);
    column()->addWidget(m_statsError);

    m_collaboratorInfo = new Card(host, 18);
    m_collaboratorInfo->setObjectName(QStringLiteral("collaboratorInfo"));
    auto* info = new QLabel(QStringLiteral("Tu cuenta tiene permisos de colaborador: podés suspender y reactivar "
                                           "usuarios y mantener actualizada la biblioteca técnica. La configuración "
                                           "general está reservada al Super Admin."),
                            m_collaboratorInfo);
    info->setWordWrap(true);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(Icons::label(QStringLiteral("info"), 24, Theme::main().accent, m_collaboratorInfo), 0,
                       Qt::AlignTop);
    infoRow->addWidget(info, 1);
    m_collaboratorInfo->body()->addLayout(infoRow);
    column()->addWidget(m_collaboratorInfo);

    m_modulesTitleSuper = AdminPage::section(QStringLiteral("Administración"),
                                             QStringLiteral("Accesos rápidos al centro de control"), host);
    m_modulesTitleCollaborator = AdminPage::section(
        QStringLiteral("Herramientas disponibles"),
        QStringLiteral("Solo se muestran las funciones habilitadas para tu cuenta"), host);
    column()->addWidget(m_modulesTitleSuper);
    column()->addWidget(m_modulesTitleCollaborator);
    // Module cards are at most 360 px wide on narrow screens and 330 px otherwise, and never
    // narrower than 290 px.
    m_moduleGrid = new TileGrid([this](int) {
        return columnsFor(m_moduleGrid->width(), width() < 430 ? 360 : 330, 290);
    });
    m_moduleGrid->setAltura([this](int) { return width() < 430 ? 112 : 138; });
    column()->addWidget(m_moduleGrid);
    column()->addStretch(1);

    connect(this, &AdminPage::refreshRequested, this, &DeveloperDashboardScreen::cargarPanel);
    cargarPanel();
}

QString DeveloperDashboardScreen::nombre() const
{
    return PanelAdmin::nombreVisible(m_user);
}

QList<ModuleCard*> DeveloperDashboardScreen::moduleCards() const
{
    QList<ModuleCard*> out;
    for (QWidget* w : m_moduleGrid->tiles()) {
        // Every tile that mostrar sets is a ModuleCard, so the cast holds.
        out.append(static_cast<ModuleCard*>(w));
    }
    return out;
}

bool DeveloperDashboardScreen::statsErrorShown() const
{
    // Checked relative to the screen, so the answer holds even when the screen itself is not
    // shown.
    return m_statsError->isVisibleTo(this);
}

void DeveloperDashboardScreen::cargarPanel()
{
    // While a load runs the spinner covers the panel, so a second one cannot start.
    if (isLoading() && m_loads > 0) {
        return;
    }
    // Each load gets a number. An answer whose number is no longer m_loads belongs to an older
    // load and is dropped.
    const int load = ++m_loads;
    setLoading(true);
    refreshButton()->setEnabled(false);
    const QFuture<UserRecordResult> user = UserService(m_context.api).me();
    const QFuture<std::optional<QJsonObject>> stats = AdminService(m_context.api).stats();
    // Both requests are under way; the panel redraws once, when both have answered.
    whenDone(user, this, [this, load, stats](const UserRecordResult& record) {
        // The stats future is captured by value. Its handler is attached only after the user
        // answer, and it runs once the stats have also finished.
        whenDone(stats, this, [this, load, record](const std::optional<QJsonObject>& statistics) {
            if (load != m_loads) {
                return;
            }
            m_user = record;
            m_stats = statistics;
            // The role is decided from both the user record and the stats.
            m_superAdmin = PanelAdmin::esSuperAdmin(m_user, m_stats);
            mostrar();
            setLoading(false);
            refreshButton()->setEnabled(true);
            Q_EMIT loaded();
        });
    });
}

void DeveloperDashboardScreen::mostrar()
{
    const QColor accent = m_superAdmin ? Theme::orange() : Theme::main().accent;
    QColor wash = accent;
    // The icon background is the accent color at 18% opacity.
    wash.setAlphaF(0.18f);
    m_headerIcon->setText(Icons::glyph(m_superAdmin ? QStringLiteral("workspace_premium") : QStringLiteral("construction")));
    m_headerIcon->setFont(Icons::font(30));
    m_headerIcon->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 16px;"
                                               " font-family: \"Material Icons\"; font-size: 30px;")
                                    .arg(Theme::css(wash), Theme::css(accent)));
    m_headerTitle->setText(m_superAdmin ? QStringLiteral("Panel Administrativo") : QStringLiteral("Panel de colaborador"));
    m_headerLine->setText(m_superAdmin ? QStringLiteral("Acceso completo al control general de Obranova.")
                                       : QStringLiteral("Gestión de usuarios y recursos técnicos."));
    // The previous chips are deleted before the new ones are added; only direct QLabel children
    // are removed.
    qDeleteAll(m_chips->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
    const QStringList chips = m_superAdmin
                                  ? QStringList{QStringLiteral("SUPER ADMIN"), nombre(),
                                                PanelAdmin::valor(m_stats, "total_users") + QStringLiteral(" usuarios")}
                                  : QStringList{QStringLiteral("ADMIN COLABORADOR"), nombre(), QStringLiteral("Estado activo")};
    for (int i = 0; i < chips.size(); ++i) {
        // Only the first chip, the role, uses the accent color; the name and the third chip are
        // muted.
        QLabel* chip = AdminPage::badge(chips.at(i), i == 0 ? accent : Theme::main().textSecondary, m_chips);
        chip->setObjectName(QStringLiteral("headerChip"));
        chip->setToolTip(chips.at(i));
        m_chips->layout()->addWidget(chip);
    }

    // A super admin sees the tiles when stats arrived and the error card when they did not. A
    // collaborator sees neither, only the note.
    m_resumen->setVisible(m_superAdmin);
    m_statGrid->setVisible(m_superAdmin && m_stats);
    m_statsError->setVisible(m_superAdmin && !m_stats);
    m_collaboratorInfo->setVisible(!m_superAdmin);
    const char* keys[] = {"total_users", "admins", "clientes", "presupuestos"};
    // The loop is bounded by the tile count; keys lists one key per tile in the same order.
    for (int i = 0; i < m_statTiles.size(); ++i) {
        m_statTiles.at(i)->setValue(PanelAdmin::valor(m_stats, keys[i]));
    }
    m_modulesTitleSuper->setVisible(m_superAdmin);
    m_modulesTitleCollaborator->setVisible(!m_superAdmin);

    QList<QWidget*> tiles;
    for (const PanelAdmin::Tarjeta& t : PanelAdmin::modulos(m_superAdmin, m_stats)) {
        // A module nobody would handle gets no card.
        if (!handled(t.modulo)) {
            continue;
        }
        auto* card = new ModuleCard(t.icono, moduleColor(t), t.titulo, t.subtitulo, t.badge);
        card->setProperty("modulo", int(t.modulo));
        const PanelAdmin::Modulo modulo = t.modulo;
        // modulo is copied into the lambda, so each card opens its own module.
        connect(card, &TarjetaAccion::pressed, this, [this, modulo] { abrirModulo(modulo); });
        tiles.append(card);
    }
    m_moduleGrid->setTiles(tiles);
}

bool DeveloperDashboardScreen::handled(PanelAdmin::Modulo modulo) const
{
    if (modulo == PanelAdmin::Modulo::Soporte) {
        // True only while some receiver is connected to the signal. Without one, the card would
        // emit into nothing.
        return isSignalConnected(QMetaMethod::fromSignal(&DeveloperDashboardScreen::supportInboxRequested));
    }
    if (modulo == PanelAdmin::Modulo::CentroTecnico) {
        return isSignalConnected(QMetaMethod::fromSignal(&DeveloperDashboardScreen::centroTecnicoAdminRequested));
    }
    return true;
}

// Passes an alerts screen's support and technical center requests on through this screen's
// signals, and only when those signals have a receiver.
void DeveloperDashboardScreen::forwardRequests(AdminPage* screen)
{
    auto* alerts = qobject_cast<AdminAlertsScreen*>(screen);
    if (!alerts) {
        return;
    }
    if (handled(PanelAdmin::Modulo::Soporte)) {
        connect(alerts, &AdminAlertsScreen::supportInboxRequested, this, &DeveloperDashboardScreen::supportInboxRequested);
    }
    if (handled(PanelAdmin::Modulo::CentroTecnico)) {
        connect(alerts, &AdminAlertsScreen::centroTecnicoAdminRequested, this,
                &DeveloperDashboardScreen::centroTecnicoAdminRequested);
    }
}

void DeveloperDashboardScreen::abrirModulo(PanelAdmin::Modulo modulo)
{
    switch (modulo) {
    case PanelAdmin::Modulo::Usuarios:
        abrirPantalla(new AdminUsersScreen(m_context, true));
        break;
    case PanelAdmin::Modulo::Eliminaciones:
        abrirPantalla(new AdminAccountDeletionsScreen(m_context));
        break;
    case PanelAdmin::Modulo::CentroTecnico:
        // Sends this screen along, so the receiver knows which page made the request.
        Q_EMIT centroTecnicoAdminRequested(this);
        break;
    case PanelAdmin::Modulo::Soporte:
        Q_EMIT supportInboxRequested(this);
        break;
    case PanelAdmin::Modulo::Ia:
        SnackBar::show(this, QStringLiteral("Inteligencia artificial se agregará en una próxima etapa."));
        break;
    case PanelAdmin::Modulo::Alertas: {
        auto* alerts = new AdminAlertsScreen(m_context);
        forwardRequests(alerts);
        abrirPantalla(alerts);
        break;
    }
    case PanelAdmin::Modulo::Actividad:
        abrirPantalla(new AdminActivityScreen(m_context));
        break;
    case PanelAdmin::Modulo::Configuracion:
        // Settings do not change what the panel shows.
        abrirPantalla(new AdminSystemSettingsScreen(m_context), false);
        break;
    }
}
