/*
 * Shows the audit log: a header, four stat tiles, a search field, module filter chips and the
 * entries painted as cards in a list view. The submitted search text and the chosen module live in
 * m_busqueda and m_modulo and are sent with every load. Each change to them calls cargar, which
 * numbers its request so that only the latest reply is applied. The list view doesn't scroll by
 * itself: its height is set to the sum of the card heights, and the page's scroll area carries the
 * whole list.
 */
#include "screens/admin/admin_activity_screen.h"

#include "api/async.h"
#include "api/json_readers.h"
#include "screens/admin/actividad_card_delegate.h"
#include "screens/admin/json_list_model.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "services/admin_service.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/scroll_forwarding.h"
#include "widgets/search_actions.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

// The keys are what is sent as the module filter; the labels are the chip texts. The list is built
// once, on first use.
const QList<QPair<QString, QString>>& AdminActivityScreen::modulos()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("all"), QStringLiteral("Todos")},
        {QStringLiteral("usuarios"), QStringLiteral("Usuarios")},
        {QStringLiteral("presupuestos"), QStringLiteral("Presupuestos")},
        {QStringLiteral("clientes"), QStringLiteral("Clientes")},
        {QStringLiteral("seguridad"), QStringLiteral("Seguridad")},
        {QStringLiteral("centro_tecnico"), QStringLiteral("Centro Técnico")},
        {QStringLiteral("administracion"), QStringLiteral("Administración")},
    };
    return list;
}

AdminActivityScreen::AdminActivityScreen(const AppContext& context, bool withBack, QWidget* parent)
    : AdminPage(QStringLiteral("AdminActivityScreen"), QStringLiteral("Actividad"), QStringLiteral("Actualizar"),
                withBack, parent)
    , m_context(context)
    , m_model(new JsonListModel(this))
{
    QWidget* host = content();
    auto* header = new Card(host, 20);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(14);
    headerRow->addWidget(Icons::label(QStringLiteral("history"), 34, Theme::orange(), header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Historial de actividad"), header);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    texts->addWidget(title);
    auto* line = new QLabel(QStringLiteral("Registro de eventos importantes de Obranova."), header);
    line->setWordWrap(true);
    line->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(line);
    headerRow->addLayout(texts, 1);
    header->body()->addLayout(headerRow);
    column()->addWidget(header);

    // Four tile columns when the screen is 600 px wide or more, two below that.
    m_statGrid = new TileGrid([this](int) { return width() >= 600 ? 4 : 2; });
    m_stats = {new StatTile(QStringLiteral("receipt_long"), Theme::main().accent, QStringLiteral("Total")),
               new StatTile(QStringLiteral("event"), Theme::green(), QStringLiteral("Hoy")),
               new StatTile(QStringLiteral("shield"), Theme::danger(), QStringLiteral("Seguridad")),
               new StatTile(QStringLiteral("admin_panel_settings"), Theme::purple(), QStringLiteral("Admin"))};
    QList<QWidget*> tiles;
    for (StatTile* t : std::as_const(m_stats)) {
        t->setDense(true);
        tiles.append(t);
    }
    m_statGrid->setTiles(tiles);
    column()->addWidget(m_statGrid);

    m_search = new QLineEdit(host);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Buscar nombre, email o acción"));
    QAction* clear = addSearchActions(m_search);
    // The field's clear button also clears the search that was submitted.
    connect(clear, &QAction::triggered, this, &AdminActivityScreen::limpiarBusqueda);
    // A search runs only when Enter is pressed, not on each keystroke.
    connect(m_search, &QLineEdit::returnPressed, this, &AdminActivityScreen::buscar);
    column()->addWidget(m_search);

    auto* chips = new QWidget(host);
    auto* chipsLayout = new FlowLayout(chips, 8, 8);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    // Each chip keeps its key in the "modulo" property, which elegirModulo compares to decide
    // which chip is checked. "all" starts checked because m_modulo starts as "all".
    for (const auto& [key, label] : modulos()) {
        QPushButton* chip = AdminPage::chip(label, chips);
        chip->setProperty("modulo", key);
        chip->setChecked(key == m_modulo);
        m_chips->addButton(chip);
        chipsLayout->addWidget(chip);
        // key = key copies the structured binding into the lambda, since structured bindings can't
        // be captured directly before C++20.
        connect(chip, &QPushButton::clicked, this, [this, key = key] { elegirModulo(key); });
    }
    column()->addWidget(chips);

    // The pages are added in Lista order (spinner, empty card, list view), so the enum values
    // double as page indices.
    m_area = new QStackedWidget(host);
    auto* spinnerPage = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(new Spinner(32, spinnerPage), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_area->addWidget(spinnerPage);
    auto* vacio = new Card(nullptr, 20);
    auto* vacioText = new QLabel(QStringLiteral("Todavía no hay actividad para mostrar."), vacio);
    vacioText->setObjectName(QStringLiteral("vacioText"));
    vacioText->setAlignment(Qt::AlignCenter);
    vacioText->setWordWrap(true);
    vacioText->setProperty("role", QStringLiteral("secondary"));
    vacio->body()->addWidget(vacioText);
    m_area->addWidget(vacio);
    // The scroll bars are off and the height is fixed on each load, so all rows lay out inside the
    // page's scroll. The wheel is forwarded to that scroll area.
    m_view = new QListView;
    m_view->setObjectName(QStringLiteral("actividadList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ActividadCardDelegate(m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setMouseTracking(true);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    forwardWheelTo(m_view, scroll());
    m_area->addWidget(m_view);
    column()->addWidget(m_area);
    column()->addStretch(1);

    connect(this, &AdminPage::refreshRequested, this, &AdminActivityScreen::cargar);
    cargar();
}

AdminActivityScreen::Lista AdminActivityScreen::lista() const
{
    return Lista(m_area->currentIndex());
}

int AdminActivityScreen::entradas() const
{
    return m_model->rowCount();
}

QJsonObject AdminActivityScreen::entrada(int row) const
{
    return m_model->row(row);
}

void AdminActivityScreen::cargar()
{
    // Each load takes a new number. A reply whose number is no longer the latest belongs to a
    // replaced search or filter and is dropped.
    const int load = ++m_loads;
    // The first load covers the screen; later ones keep the search and chips where they are.
    setLoading(m_first);
    m_area->setCurrentIndex(int(Lista::Cargando));
    // Refresh stays disabled until the current reply arrives.
    refreshButton()->setEnabled(false);
    whenDone(AdminService(m_context.api).actividad(m_busqueda, m_modulo), this, [this, load](const AdminResult& r) {
        if (load != m_loads) {
            return; // an older search or filter
        }
        m_first = false;
        setLoading(false);
        refreshButton()->setEnabled(true);
        // A failure shows the error, but the rows and stats are still rebuilt from whatever r.data
        // holds. The list never keeps showing entries from an older filter.
        if (!r.ok) {
            SnackBar::show(this, r.message.isEmpty() ? QStringLiteral("No se pudo cargar la actividad.") : r.message,
                           SnackBar::Kind::Error);
        }
        QList<QJsonObject> rows;
        for (const QJsonValue& v : r.data.value(QLatin1String("items")).toArray()) {
            if (v.isObject()) {
                rows.append(v.toObject());
            }
        }
        // The view's height is the sum of the delegate's card heights. For example, entries of 118
        // and 158 px give a 276 px view.
        int height = 0;
        for (const QJsonObject& e : std::as_const(rows)) {
            height += ActividadCardDelegate::altura(e);
        }
        m_model->setRows(rows);
        m_view->setFixedHeight(height);
        const QJsonObject stats = r.data.value(QLatin1String("stats")).toObject();
        // The keys follow the tile order Total, Hoy, Seguridad, Admin. A missing, null or blank
        // value shows "0".
        const char* keys[] = {"total", "today", "security", "admin"};
        for (int i = 0; i < m_stats.size(); ++i) {
            const QJsonValue v = stats.value(QLatin1String(keys[i]));
            const QString t = v.isNull() || v.isUndefined() ? QString() : JsonRead::text(v).trimmed();
            m_stats.at(i)->setValue(t.isEmpty() ? QStringLiteral("0") : t);
        }
        // The empty page shows when no object entries came back, including after a failure.
        m_area->setCurrentIndex(int(rows.isEmpty() ? Lista::Vacia : Lista::Entradas));
        Q_EMIT loaded();
    });
}

void AdminActivityScreen::buscar()
{
    // Surrounding spaces are trimmed before the search is sent.
    m_busqueda = m_search->text().trimmed();
    cargar();
}

void AdminActivityScreen::limpiarBusqueda()
{
    m_search->clear();
    // Clears both the field and the submitted search, then reloads without a text filter.
    m_busqueda.clear();
    cargar();
}

void AdminActivityScreen::elegirModulo(const QString& key)
{
    m_modulo = key;
    // Every chip is rechecked by key, so the checked chip follows the filter even when
    // elegirModulo is called directly rather than by a click.
    for (QAbstractButton* b : m_chips->buttons()) {
        b->setChecked(b->property("modulo").toString() == key);
    }
    cargar();
}
