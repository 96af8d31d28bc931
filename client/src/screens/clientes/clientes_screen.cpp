/*
 * Client list screen built on a QStackedWidget with four pages: loading, error, empty and content.
 * cargarClientes fetches the clients, keeps them in m_lista, calls refilter and picks the page.
 * refilter filters by the search text, hands the row indices to the model, sizes the list view to
 * fit every card and updates the counters and stat tiles. Card clicks and menu choices pass a
 * visible row that is mapped back through the model. Each handler checks the row against the
 * model's current count before acting, and screens that close with true trigger a reload.
 * applyWidth re-lays the header and tiles whenever the width changes.
 */
#include "screens/clientes/clientes_screen.h"

#include "agenda/agenda.h"
#include "api/async.h"
#include "screens/clientes/cliente_card_delegate.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/cliente_list_model.h"
#include "screens/clientes/cliente_menu_sheet.h"
#include "screens/clientes/detalle_cliente_screen.h"
#include "screens/agenda/nuevo_recordatorio_screen.h"
#include "services/clientes_api.h"
#include "format/count_format.h"
#include "widgets/card_list_view.h"
#include "widgets/refresh_keys.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/empty_state_page.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/list_header.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/overlay_dialog.h"
#include "widgets/scroll_column.h"
#include "widgets/scroll_forwarding.h"
#include "widgets/search_actions.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace {
// Maximum width of the content column inside the page's scroll area.
constexpr int MaxContentWidth = 1250;
}

ClientesScreen::ClientesScreen(const AppContext& context, bool overWholeWindow, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_overWholeWindow(overWholeWindow)
    , m_pages(new QStackedWidget(this))
    , m_model(new ClienteListModel(this))
    , m_delegate(new ClienteCardDelegate(this))
{
    Theme::paintBackground(this, QStringLiteral("ClientesScreen"), Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_overWholeWindow) {
        // Loading, failed or empty, a screen pushed over the whole window still has its way back.
        m_stateBack = backRow(this, this);
        column->addWidget(m_stateBack);
    }
    column->addWidget(m_pages);

    // vista() and showVista() cast Vista straight to and from the page index, so the order of
    // these four addWidget calls must match the order of Vista's values.
    m_pages->addWidget(loadingPage());

    m_pages->addWidget(errorStatePage(QStringLiteral("No se pudieron cargar los clientes"), &m_errorPanel));
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &ClientesScreen::cargarClientes);

    // The empty page's button opens the same new-client form as the header's button.
    auto* add = Buttons::primary(QStringLiteral("Agregar cliente"), QStringLiteral("person_add"));
    add->setObjectName(QStringLiteral("emptyAddButton"));
    connect(add, &QPushButton::clicked, this, &ClientesScreen::nuevoCliente);
    m_pages->addWidget(
        emptyStatePage(QStringLiteral("people"), QStringLiteral("Todavía no tenés clientes"),
                       QStringLiteral("Agregá tus primeros clientes para crear presupuestos más rápido."), add));

    m_pages->addWidget(buildContent());
    // buildContent has already created m_headerLayout and m_tileGrid, which applyWidth needs.
    // Running it now lays them out before the first resize event arrives.
    showVista(Vista::Cargando);
    applyWidth();
    cargarClientes();
}

QWidget* ClientesScreen::buildContent()
{
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {24, 24, 24, 32}, 18);
    QScrollArea* scroll = page.scroll;
    QWidget* content = page.content;
    QVBoxLayout* column = page.column;

    const ListHeader header = makeListHeader(this, content, QStringLiteral("Clientes"), QStringLiteral("Nuevo cliente"),
                                             QStringLiteral("person_add"), m_overWholeWindow);
    m_headerLayout = header.layout;
    m_registrados = header.count;
    // The refresh button and the refresh keys both lead to the same full reload.
    connect(header.refresh, &QToolButton::clicked, this, &ClientesScreen::cargarClientes);
    addRefreshKeys(this, [this] { cargarClientes(); });
    connect(header.primary, &QPushButton::clicked, this, &ClientesScreen::nuevoCliente);
    column->addLayout(m_headerLayout);

    m_tileGrid = new QGridLayout;
    m_tileGrid->setSpacing(12);
    // refilter writes the tiles by index, so this order is fixed: total, with phone, with e-mail,
    // localities.
    m_tiles = {
        new StatTile(QStringLiteral("people"), Theme::main().accent, QStringLiteral("Clientes"), content),
        new StatTile(QStringLiteral("phone"), Theme::green(), QStringLiteral("Con teléfono"), content),
        new StatTile(QStringLiteral("mail"), Theme::purple(), QStringLiteral("Con email"), content),
        new StatTile(QStringLiteral("location_on"), Theme::orange(), QStringLiteral("Localidades"), content),
    };
    column->addLayout(m_tileGrid);

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por nombre, teléfono, email o localidad"));
    addSearchActions(m_search);
    // Every edit to the search text refilters at once, on each keystroke.
    connect(m_search, &QLineEdit::textChanged, this, &ClientesScreen::refilter);
    column->addWidget(m_search);

    m_conteo = new QLabel(content);
    m_conteo->setObjectName(QStringLiteral("visibleCount"));
    m_conteo->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
    column->addWidget(m_conteo);

    m_view = cardListView(m_model, m_delegate, QStringLiteral("clientesList"), content);
    forwardWheelTo(m_view, scroll);
    // The delegate reports visible row numbers, which abrirDetalle and mostrarMenu resolve through
    // the model.
    connect(m_delegate, &ClienteCardDelegate::cardClicked, this, &ClientesScreen::abrirDetalle);
    connect(m_delegate, &ClienteCardDelegate::menuRequested, this, &ClientesScreen::mostrarMenu);
    column->addWidget(m_view);

    m_sinResultados = new EmptyState(QStringLiteral("person_search"), QStringLiteral("No encontramos clientes"),
                                     QStringLiteral("Probá con otro nombre, teléfono, email o localidad."), content);
    column->addWidget(m_sinResultados);
    column->addStretch(1);
    return scroll;
}

ClientesScreen::Vista ClientesScreen::vista() const
{
    return Vista(m_pages->currentIndex());
}

void ClientesScreen::showVista(Vista vista)
{
    m_pages->setCurrentIndex(int(vista));
    if (m_stateBack) {
        m_stateBack->setVisible(vista != Vista::Contenido); // the content's header has its own arrow
    }
}

// Each call shows the loading page and clears the previous error. loaded is emitted after either
// outcome, so it marks the end of every fetch.
void ClientesScreen::cargarClientes()
{
    m_loading = true;
    m_error.clear();
    showVista(Vista::Cargando);
    whenDone(ClientesApi::listar(m_context.api, ClientesApi::Sesion::EnviarIgual), this,
             [this](const ClientesResult& result) {
                 m_loading = false;
                 if (result.ok()) {
                     // The model still holds row indices into the old contents, so refilter must
                     // run straight after this assignment to reset it.
                     m_lista = ListaClientes(result.value());
                     refilter();
                     // The empty page depends on the total number of clients, not the filtered
                     // count. A search that matches nothing stays on the content page and shows
                     // m_sinResultados instead.
                     showVista(m_lista.size() == 0 ? Vista::Vacio : Vista::Contenido);
                 } else {
                     m_error = result.error().text;
                     m_errorPanel->setMessage(m_error);
                     showVista(Vista::Error);
                 }
                 Q_EMIT loaded();
             });
}

void ClientesScreen::refilter()
{
    // The indices into m_lista that match the current search text, in display order.
    std::vector<int> filas = m_lista.visibles(m_search->text());
    const int visibles = int(filas.size());
    m_model->mostrar(&m_lista, std::move(filas));
    // The view is made exactly as tall as all its cards, for example 5 rows × 96 = 480 px, so the
    // page's scroll area does the scrolling rather than the list.
    m_view->setFixedHeight(visibles * ClienteCardDelegate::RowHeight);
    m_view->setVisible(visibles > 0);
    m_sinResultados->setVisible(visibles == 0);

    // The summary and the registered count cover the whole list and ignore the search. Only
    // m_conteo reflects the visible rows.
    const ResumenClientes r = m_lista.resumen();
    m_registrados->setText(registradosTexto());
    m_tiles.at(0)->setValue(CountFormat::count(r.total));
    m_tiles.at(1)->setValue(CountFormat::count(r.conTelefono));
    m_tiles.at(2)->setValue(CountFormat::count(r.conEmail));
    m_tiles.at(3)->setValue(CountFormat::count(r.localidades));
    m_conteo->setText(conteoTexto());
}

QString ClientesScreen::registradosTexto() const
{
    return CountFormat::count(m_lista.size()) + QStringLiteral(" clientes registrados");
}

QString ClientesScreen::conteoTexto() const
{
    return ClienteTextos::conteo(m_model->rowCount());
}

// Copies the clients of the currently visible rows, in display order.
QList<Cliente> ClientesScreen::clientesVisibles() const
{
    QList<Cliente> list;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        list.append(m_model->cliente(row));
    }
    return list;
}

// Takes ownership of screen. With no stack, the screen is scheduled for deletion instead of being
// shown. Once pushed, a pop with true reloads the list, which is what the form and detail screens
// use to signal a change.
void ClientesScreen::pushAndReloadOnTrue(QWidget* screen)
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        screen->deleteLater();
        return;
    }
    stack->push(screen, this, [this](const QVariant& result) {
        if (result.toBool()) {
            cargarClientes();
        }
    });
}

void ClientesScreen::nuevoCliente()
{
    pushAndReloadOnTrue(new AgregarClienteScreen(m_context));
}

void ClientesScreen::abrirDetalle(int visibleRow)
{
    if (visibleRow >= 0 && visibleRow < m_model->rowCount()) {
        pushAndReloadOnTrue(new DetalleClienteScreen(m_context, m_model->cliente(visibleRow)));
    }
}

void ClientesScreen::editarCliente(int visibleRow)
{
    if (visibleRow >= 0 && visibleRow < m_model->rowCount()) {
        pushAndReloadOnTrue(new EditarClienteScreen(m_context, m_model->cliente(visibleRow)));
    }
}

void ClientesScreen::agendarVisita(int visibleRow)
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack || visibleRow < 0 || visibleRow >= m_model->rowCount()) {
        return;
    }
    // The new reminder is prefilled from the chosen client and the current date and time.
    const Reminder reminder = Agenda::desdeCliente(m_model->cliente(visibleRow), QDateTime::currentDateTime());
    stack->push(new NuevoRecordatorioScreen(m_context, reminder), this, [this](const QVariant& result) {
        if (result.toBool()) {
            SnackBar::show(this, QStringLiteral("Visita agregada a la agenda"), SnackBar::Kind::Success);
        }
    });
}

void ClientesScreen::mostrarMenu(int visibleRow)
{
    if (visibleRow < 0 || visibleRow >= m_model->rowCount()) {
        return;
    }
    // The client is copied by value for the sheet's title. The choice handler captures only
    // visibleRow and looks the row up again, through the row checks in each action method, when an
    // option is chosen.
    const Cliente cliente = m_model->cliente(visibleRow);
    auto* sheet = new ClienteMenuSheet(this, cliente);
    connect(sheet, &ClienteMenuSheet::chosen, this, [this, visibleRow](ClienteMenuSheet::Opcion opcion) {
        switch (opcion) {
        case ClienteMenuSheet::Opcion::VerFicha:
            abrirDetalle(visibleRow);
            break;
        case ClienteMenuSheet::Opcion::Agendar:
            agendarVisita(visibleRow);
            break;
        case ClienteMenuSheet::Opcion::Editar:
            editarCliente(visibleRow);
            break;
        case ClienteMenuSheet::Opcion::Eliminar:
            confirmarEliminar(visibleRow);
            break;
        }
    });
    sheet->open();
}

void ClientesScreen::confirmarEliminar(int visibleRow)
{
    if (visibleRow < 0 || visibleRow >= m_model->rowCount()) {
        return;
    }
    // The client is captured by value, so the deletion after confirmation targets this client even
    // if the list reloads while the dialog is open.
    const Cliente cliente = m_model->cliente(visibleRow);
    auto* dialog = OverlayDialog::confirm(this, QStringLiteral("Eliminar cliente"),
                                          QStringLiteral("¿Seguro que querés eliminar a ") + cliente.nombreCompleto()
                                              + QStringLiteral("?"),
                                          QStringLiteral("Eliminar"));
    connect(dialog, &OverlayDialog::finished, this, [this, cliente](const QString& choice) {
        // finished passes the chosen button's text. Only a choice equal to the confirm label
        // passed above deletes, and any other choice or dismissal does nothing.
        if (choice == QStringLiteral("Eliminar")) {
            eliminarCliente(cliente);
        }
    });
    dialog->open();
}

void ClientesScreen::eliminarCliente(const Cliente& cliente)
{
    // Deletes by id. Success shows a message and reloads, and failure shows the API's error text.
    // deleteFinished is emitted either way.
    whenDone(ClientesApi::eliminar(m_context.api, cliente.id), this, [this](const EscrituraResult& result) {
        if (result.ok()) {
            SnackBar::show(this, QStringLiteral("Cliente eliminado correctamente"), SnackBar::Kind::Success);
            cargarClientes();
        } else {
            SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
        }
        Q_EMIT deleteFinished();
    });
}

// Reflects the direction that applyWidth last set on the header.
bool ClientesScreen::buttonsUnderTitle() const
{
    return m_headerLayout->direction() == QBoxLayout::TopToBottom;
}

void ClientesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// The header direction is set on every call. The tiles are only re-gridded when the width crosses
// TilesBreakpoint, or on the first call while the grid is still empty. Wide puts all four in one
// row, columns 0 to 3. Narrow makes a dense 2×2 grid at row i/2 and column i%2, so tile 3 goes to
// row 1, column 1. The tiles are removed before being re-added so none is placed twice.
void ClientesScreen::applyWidth()
{
    const int w = width();
    m_headerLayout->setDirection(w >= HeaderBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool row = w >= TilesBreakpoint;
    if (row != m_tilesRow || m_tileGrid->count() == 0) {
        m_tilesRow = row;
        for (StatTile* tile : std::as_const(m_tiles)) {
            m_tileGrid->removeWidget(tile);
        }
        for (int i = 0; i < m_tiles.size(); ++i) {
            m_tiles.at(i)->setDense(!row);
            m_tileGrid->addWidget(m_tiles.at(i), row ? 0 : i / 2, row ? i : i % 2);
        }
    }
}
