/*
 * Manages the quote register screen as a stack of four pages whose order matches Vista. The pages
 * are loading, error, empty and content. cargarPresupuestos fetches the list asynchronously and
 * picks the page. refilter then rebuilds the model rows, the counters and the labels from the
 * loaded list and the current filter. Every filter slot changes the filter and calls refilter, and
 * applyWidth rearranges the header, counters and card layout at fixed widths. Detail and new-quote
 * screens are pushed onto the NavigationStack, and the list is reloaded when they close with a
 * true result.
 */
#include "screens/presupuestos/presupuestos_screen.h"

#include "api/async.h"
#include "format/count_format.h"
#include "format/money_format.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "screens/presupuestos/filtros_presupuestos_card.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/presupuestos/orden_sheet.h"
#include "screens/presupuestos/presupuesto_card_delegate.h"
#include "screens/presupuestos/presupuesto_list_model.h"
#include "services/presupuestos_api.h"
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
#include "widgets/scroll_column.h"
#include "widgets/scroll_forwarding.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace {
constexpr int MaxContentWidth = 1250;
}

// By default, today is the real current date; setReloj can replace it.
PresupuestosScreen::PresupuestosScreen(const AppContext& context, bool overWholeWindow, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_overWholeWindow(overWholeWindow)
    , m_reloj([] { return QDateTime::currentDateTime(); })
    , m_pages(new QStackedWidget(this))
    , m_model(new PresupuestoListModel(this))
    , m_delegate(new PresupuestoCardDelegate(this))
{
    Theme::paintBackground(this, QStringLiteral("PresupuestosScreen"), Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_overWholeWindow) {
        // Loading, failed or empty, a screen pushed over the whole window still has its way back.
        m_stateBack = backRow(this, this);
        column->addWidget(m_stateBack);
    }
    column->addWidget(m_pages);

    // Pages must be added in Vista order, because vista() and showVista convert straight between
    // the enum and the page index.
    m_pages->addWidget(loadingPage());

    auto* errorHolder = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorHolder);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    auto* errorCard = new Card(errorHolder);
    errorCard->setMaximumWidth(520);
    m_errorPanel = new ErrorPanel(QString(), errorCard);
    // Retry simply runs the whole load again.
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &PresupuestosScreen::cargarPresupuestos);
    errorCard->body()->addWidget(m_errorPanel);
    errorLayout->addStretch();
    errorLayout->addWidget(errorCard, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    m_pages->addWidget(errorHolder);

    auto* firstButton = Buttons::primary(QStringLiteral("Nuevo presupuesto"), QStringLiteral("add"));
    firstButton->setObjectName(QStringLiteral("emptyNewButton"));
    connect(firstButton, &QPushButton::clicked, this, &PresupuestosScreen::nuevoPresupuesto);
    m_pages->addWidget(emptyStatePage(QStringLiteral("request_quote"), QStringLiteral("Todavía no hay presupuestos"),
                                      QStringLiteral("Creá tu primer presupuesto tocando el botón de abajo."),
                                      firstButton));

    // The content must exist before the calls below, since applyWidth and refilter use its header,
    // grid, view and labels.
    m_pages->addWidget(buildContent());

    showVista(Vista::Cargando);
    // On this first call the grid is still empty, which makes applyWidth place the counter tiles.
    applyWidth();
    cargarPresupuestos();
}

PresupuestosScreen::~PresupuestosScreen() = default;

QWidget* PresupuestosScreen::buildContent()
{
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {24, 24, 24, 32}, 18);
    QScrollArea* scroll = page.scroll;
    m_content = page.content;
    QVBoxLayout* column = page.column;

    // Header: title and count, then refresh and "Nuevo presupuesto".
    const ListHeader header = makeListHeader(this, m_content, QStringLiteral("Presupuestos"),
                                             QStringLiteral("Nuevo presupuesto"), QStringLiteral("add"), m_overWholeWindow);
    m_headerLayout = header.layout;
    m_registrados = header.count;
    connect(header.refresh, &QToolButton::clicked, this, &PresupuestosScreen::cargarPresupuestos);
    // The refresh keys reload the list, the same as the header's refresh button.
    addRefreshKeys(this, [this] { cargarPresupuestos(); });
    connect(header.primary, &QPushButton::clicked, this, &PresupuestosScreen::nuevoPresupuesto);
    column->addLayout(m_headerLayout);

    // Counters over every loaded quote.
    m_counterGrid = new QGridLayout;
    m_counterGrid->setSpacing(12);
    // refilter fills these by position, so the order here must be quotes, pending, accepted, then
    // the accepted total.
    m_counters = {
        new StatTile(QStringLiteral("receipt_long"), Theme::main().accent, QStringLiteral("Presupuestos"), m_content),
        new StatTile(QStringLiteral("pending_actions"), Theme::orange(), QStringLiteral("Pendientes"), m_content),
        new StatTile(QStringLiteral("check_circle"), Theme::green(), QStringLiteral("Aceptados"), m_content),
        new StatTile(QStringLiteral("attach_money"), Theme::purple(), QStringLiteral("Total aceptado"), m_content),
    };
    m_counters.last()->setCompactValue(true);
    column->addLayout(m_counterGrid);

    m_filtros = new FiltrosPresupuestosCard(m_content);
    connect(m_filtros, &FiltrosPresupuestosCard::busquedaChanged, this, &PresupuestosScreen::setBusqueda);
    connect(m_filtros, &FiltrosPresupuestosCard::estadoChosen, this, &PresupuestosScreen::setEstadoFiltro);
    connect(m_filtros, &FiltrosPresupuestosCard::periodoChosen, this, &PresupuestosScreen::setPeriodo);
    connect(m_filtros, &FiltrosPresupuestosCard::ordenRequested, this, &PresupuestosScreen::mostrarOrden);
    connect(m_filtros, &FiltrosPresupuestosCard::limpiarRequested, this, &PresupuestosScreen::limpiarFiltros);
    column->addWidget(m_filtros);

    auto* resultLine = new QHBoxLayout;
    m_resultados = new QLabel(m_content);
    m_resultados->setObjectName(QStringLiteral("resultCount"));
    m_resultados->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
    resultLine->addWidget(m_resultados, 1);
    resultLine->addWidget(Icons::label(QStringLiteral("sort"), 18, Theme::main().textSecondary, m_content));
    m_ordenActual = new QLabel(m_content);
    m_ordenActual->setProperty("role", QStringLiteral("secondary"));
    resultLine->addWidget(m_ordenActual);
    column->addLayout(resultLine);

    m_view = cardListView(m_model, m_delegate, QStringLiteral("presupuestosList"), m_content);
    m_view->setAccessibleName(QStringLiteral("Presupuestos"));
    // The page scrolls as a whole; the list is as tall as its rows and only paints what shows.
    forwardWheelTo(m_view, scroll);
    // The clicked row is a visible row, which abrirDetalle maps through the model.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { abrirDetalle(index.row()); });
    column->addWidget(m_view);

    m_sinResultados = new EmptyState(QStringLiteral("search"), QStringLiteral("No encontramos presupuestos"),
                                     QStringLiteral("Probá cambiando la búsqueda o los filtros."), m_content);
    column->addWidget(m_sinResultados);
    column->addStretch(1);
    return scroll;
}

void PresupuestosScreen::setReloj(std::function<QDateTime()> reloj)
{
    m_reloj = std::move(reloj);
    // Refilters right away, so period filters use the new day.
    refilter();
}

PresupuestosScreen::Vista PresupuestosScreen::vista() const
{
    return Vista(m_pages->currentIndex());
}

void PresupuestosScreen::showVista(Vista vista)
{
    m_pages->setCurrentIndex(int(vista));
    if (m_stateBack) {
        m_stateBack->setVisible(vista != Vista::Contenido); // the content's header has its own arrow
    }
}

void PresupuestosScreen::cargarPresupuestos()
{
    m_loading = true;
    // The old error is cleared so that it cannot choose the error page after a good load.
    m_error.clear();
    showVista(Vista::Cargando);
    whenDone(PresupuestosApi::listar(m_context.api), this, [this](const PresupuestosResult& result) {
        m_loading = false;
        if (result.ok()) {
            // On failure the list from the previous load stays, and refilter below still shows its
            // rows and counters.
            m_lista = ListaPresupuestos(result.value());
        } else {
            m_error = result.error().text;
            m_errorPanel->setMessage(m_error);
        }
        refilter();
        if (!m_error.isEmpty()) {
            showVista(Vista::Error);
        } else {
            // The empty page is only for a list with no quotes. When the filters hide every quote,
            // the content page shows the no-results state.
            showVista(m_lista.size() == 0 ? Vista::Vacio : Vista::Contenido);
        }
        Q_EMIT loaded();
    });
}

void PresupuestosScreen::refilter()
{
    // The visible rows depend on the filter and on today's date from the clock, so changing either
    // needs a refilter.
    std::vector<int> filas = m_lista.visibles(m_filtro, m_reloj().date());
    const int visibles = int(filas.size());
    m_model->mostrar(&m_lista, std::move(filas));
    // The view is exactly as tall as its rows, so the page's scroll area does the scrolling. For
    // example, 3 wide rows give 3 × 118 = 354.
    m_view->setFixedHeight(visibles * m_delegate->rowHeight());
    m_view->setVisible(visibles > 0);
    m_sinResultados->setVisible(visibles == 0);

    // The counters cover every loaded quote, not only the visible ones.
    const ResumenPresupuestos r = m_lista.resumen();
    m_registrados->setText(CountFormat::count(r.presupuestos) + QStringLiteral(" presupuestos registrados"));
    m_counters.at(0)->setValue(CountFormat::count(r.presupuestos));
    m_counters.at(1)->setValue(CountFormat::count(r.pendientes));
    m_counters.at(2)->setValue(CountFormat::count(r.aceptados));
    m_counters.at(3)->setValue(MoneyFormat::spaced(r.totalAceptado));
    m_resultados->setText(conteoTexto());
    m_ordenActual->setText(FiltrosPresupuestos::etiqueta(m_filtro.orden));
    // Puts the filter card's controls back in line with m_filtro, for example after
    // limpiarFiltros.
    m_filtros->mostrar(m_filtro);
}

QList<Presupuesto> PresupuestosScreen::presupuestosVisibles() const
{
    QList<Presupuesto> list;
    // Copies the visible quotes in display order.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        list.append(m_model->presupuesto(row));
    }
    return list;
}

QString PresupuestosScreen::conteoTexto() const
{
    const int n = m_model->rowCount();
    // One visible row gives "1 resultado"; zero or several use the plural.
    return CountFormat::count(n) + (n == 1 ? QStringLiteral(" resultado") : QStringLiteral(" resultados"));
}

bool PresupuestosScreen::ofreceLimpiarFiltros() const
{
    return !m_filtro.esInicial();
}

void PresupuestosScreen::setBusqueda(const QString& text)
{
    m_filtro.busqueda = text;
    refilter();
}

void PresupuestosScreen::setEstadoFiltro(const QString& estado)
{
    m_filtro.estado = estado;
    refilter();
}

void PresupuestosScreen::setPeriodo(PeriodoPresupuestos periodo)
{
    m_filtro.periodo = periodo;
    refilter();
}

void PresupuestosScreen::setOrden(OrdenPresupuestos orden)
{
    m_filtro.orden = orden;
    refilter();
}

void PresupuestosScreen::limpiarFiltros()
{
    // A default-constructed filter, which ofreceLimpiarFiltros treats as the initial state.
    m_filtro = FiltroPresupuestos{};
    refilter();
}

void PresupuestosScreen::mostrarOrden()
{
    // The sheet is parented to the screen. Choosing an order calls setOrden, which refilters.
    auto* sheet = new OrdenSheet(this, m_filtro.orden);
    connect(sheet, &OrdenSheet::ordenChosen, this, &PresupuestosScreen::setOrden);
    sheet->open();
}

void PresupuestosScreen::openAndReloadOnTrue(QWidget* screen)
{
    NavigationStack* stack = NavigationStack::of(this);
    // Without a navigation stack the new screen is discarded and nothing opens.
    if (!stack) {
        screen->deleteLater();
        return;
    }
    stack->push(screen, this, [this](const QVariant& result) {
        // Only a true result triggers a reload; any other result leaves the list as it is.
        if (result.toBool()) {
            cargarPresupuestos();
        }
    });
}

void PresupuestosScreen::abrirDetalle(int visibleRow)
{
    // Ignores rows outside the visible range.
    if (visibleRow < 0 || visibleRow >= m_model->rowCount()) {
        return;
    }
    openAndReloadOnTrue(new DetallePresupuestoScreen(m_context, m_model->presupuesto(visibleRow)));
}

void PresupuestosScreen::nuevoPresupuesto()
{
    openAndReloadOnTrue(new NuevoPresupuestoScreen(m_context));
}

bool PresupuestosScreen::buttonsUnderTitle() const
{
    return m_headerLayout->direction() == QBoxLayout::TopToBottom;
}

bool PresupuestosScreen::countersInGrid() const
{
    // The flag is set only by applyWidth.
    return m_countersGrid;
}

bool PresupuestosScreen::cardsWide() const
{
    return m_delegate->isWide();
}

void PresupuestosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void PresupuestosScreen::applyWidth()
{
    const int w = width();
    // At 620 or more the buttons sit beside the title; below that they go under it.
    m_headerLayout->setDirection(w >= HeaderBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);

    const bool grid = w < CountersBreakpoint;
    // Tiles are re-placed only when the mode changes, or on the first call, when the grid is
    // empty. For example, the fourth tile (i = 3) goes to row 1, column 1 in the grid and to row
    // 0, column 3 in a single row.
    if (grid != m_countersGrid || m_counterGrid->count() == 0) {
        m_countersGrid = grid;
        for (StatTile* tile : std::as_const(m_counters)) {
            m_counterGrid->removeWidget(tile);
        }
        for (int i = 0; i < m_counters.size(); ++i) {
            m_counters.at(i)->setDense(grid);
            m_counterGrid->addWidget(m_counters.at(i), grid ? i / 2 : 0, grid ? i % 2 : i);
        }
    }

    // Cards are wide from 640. The fixed height is recomputed here because refilter only sets it
    // when the filter changes.
    const bool wide = w >= PresupuestoCardDelegate::WideBreakpoint;
    if (wide != m_delegate->isWide()) {
        m_delegate->setWide(wide);
        m_view->setFixedHeight(m_model->rowCount() * m_delegate->rowHeight());
        // Rows change height: the view must lay them out again.
        m_view->reset();
    }
}
