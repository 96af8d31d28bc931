#pragma once

#include "api/app_context.h"
#include "screens/admin/admin_page.h"

#include <QJsonObject>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class StatTile;
class TarjetaAccion;
class TileGrid;

// "Alertas": what needs an administrator's attention, each alert leading to the screen that
// deals with it.
class AdminAlertsScreen : public AdminPage
{
    Q_OBJECT
public:
    enum class Lista { Cargando, Vacia, Alertas };

    explicit AdminAlertsScreen(const AppContext& context, bool withBack = true, QWidget* parent = nullptr);

    Lista lista() const;
    QList<TarjetaAccion*> tarjetas() const { return m_cards; }
    QString headerTitle() const;
    qint64 pendientes() const { return m_pending; }
    bool supportReady() const { return m_supportReady; }
    QList<StatTile*> statTiles() const { return m_stats; }

public Q_SLOTS:
    void cargar();
    // Opens the screen an alert's target names; an unknown or empty target does nothing.
    void abrirDestino(const QString& target);

Q_SIGNALS:
    void loaded();
    // Targets whose screens live elsewhere; handled with `from`'s abrirPantalla().
    void supportInboxRequested(AdminPage* from);
    void centroTecnicoAdminRequested(AdminPage* from);

private:
    void mostrar(const QList<QJsonObject>& items);

    AppContext m_context;
    qint64 m_pending = 0;
    bool m_supportReady = false;
    bool m_first = true;

    QWidget* m_header;
    QLabel* m_headerIcon;
    QLabel* m_headerTitle;
    QLabel* m_headerLine;
    TileGrid* m_statGrid;
    QList<StatTile*> m_stats;
    QLabel* m_supportIcon;
    QStackedWidget* m_area;
    QWidget* m_cardsBox;
    QVBoxLayout* m_cardsColumn;
    QList<TarjetaAccion*> m_cards;
};
