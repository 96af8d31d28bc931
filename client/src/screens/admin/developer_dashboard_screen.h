#pragma once

#include "admin/panel_admin.h"
#include "api/app_context.h"
#include "screens/admin/admin_page.h"

#include <QJsonObject>
#include <optional>

class Card;
class ModuleCard;
class QLabel;
class StatTile;
class TileGrid;

// "Panel Administrativo": the platform's statistics for the super administrator and the tiles of
// the back-office modules each kind of administrator may use.
class DeveloperDashboardScreen : public AdminPage
{
    Q_OBJECT
public:
    explicit DeveloperDashboardScreen(const AppContext& context, bool withBack = false, QWidget* parent = nullptr);

    bool isSuperAdmin() const { return m_superAdmin; }
    const std::optional<QJsonObject>& stats() const { return m_stats; }
    QString nombre() const;
    QList<ModuleCard*> moduleCards() const;
    QList<StatTile*> statTiles() const { return m_statTiles; }
    bool statsErrorShown() const;
    TileGrid* statGrid() const { return m_statGrid; }
    TileGrid* moduleGrid() const { return m_moduleGrid; }

public Q_SLOTS:
    void cargarPanel();
    void abrirModulo(PanelAdmin::Modulo modulo);

Q_SIGNALS:
    void loaded();
    // Modules whose screens live elsewhere: whoever handles these pushes them with `from`'s
    // abrirPantalla(). Their tiles show only while something is connected.
    void supportInboxRequested(AdminPage* from);
    void centroTecnicoAdminRequested(AdminPage* from);

private:
    void mostrar();
    bool handled(PanelAdmin::Modulo modulo) const;
    // An alerts screen's requests go where the hub's go.
    void forwardRequests(AdminPage* screen);

    AppContext m_context;
    bool m_superAdmin = false;
    std::optional<QJsonObject> m_user;
    std::optional<QJsonObject> m_stats;
    int m_loads = 0; // the panel's generation: an answer for an older load is dropped

    QLabel* m_headerIcon;
    QLabel* m_headerTitle;
    QLabel* m_headerLine;
    QWidget* m_chips;
    QWidget* m_resumen;
    TileGrid* m_statGrid;
    QList<StatTile*> m_statTiles;
    Card* m_statsError;
    Card* m_collaboratorInfo;
    QWidget* m_modulesTitle = nullptr;
    QWidget* m_modulesTitleSuper;
    QWidget* m_modulesTitleCollaborator;
    TileGrid* m_moduleGrid;
};
