/*
 * Declares the audit log screen, its three list states, and the accessors for the current filter,
 * the loaded entries and the widgets that show them.
 */
#pragma once

#include "api/app_context.h"
#include "screens/admin/admin_page.h"

#include <QJsonObject>

class JsonListModel;
class QButtonGroup;
class QLineEdit;
class QListView;
class QStackedWidget;
class StatTile;
class TileGrid;

// "Actividad": the audit log of important events, searchable and filtered by module.
class AdminActivityScreen : public AdminPage
{
    Q_OBJECT
public:
    // The values equal the page indices of the stacked area, in the order the pages are added.
    enum class Lista { Cargando, Vacia, Entradas };

    explicit AdminActivityScreen(const AppContext& context, bool withBack = true, QWidget* parent = nullptr);

    // The filter chips: key and label, "all" first.
    static const QList<QPair<QString, QString>>& modulos();

    QString modulo() const { return m_modulo; }
    QString busqueda() const { return m_busqueda; }
    Lista lista() const;
    int entradas() const;
    QJsonObject entrada(int row) const;
    QList<StatTile*> statTiles() const { return m_stats; }
    QLineEdit* searchField() const { return m_search; }
    TileGrid* statGrid() const { return m_statGrid; }

public Q_SLOTS:
    void cargar();
    void buscar();
    void limpiarBusqueda();
    void elegirModulo(const QString& key);

Q_SIGNALS:
    void loaded();

private:
    AppContext m_context;
    QString m_busqueda;
    // "all" is both the chip checked at start and the filter of the first load.
    QString m_modulo = QStringLiteral("all");
    // Counts the loads started. A reply is applied only when its number is still the latest.
    int m_loads = 0;
    // True until the first reply, so only the first load uses the page's full loading state.
    bool m_first = true;

    TileGrid* m_statGrid;
    QList<StatTile*> m_stats;
    QLineEdit* m_search;
    QButtonGroup* m_chips;
    QStackedWidget* m_area;
    QListView* m_view;
    JsonListModel* m_model;
};
