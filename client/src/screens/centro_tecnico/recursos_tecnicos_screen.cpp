/*
 * Main screen of the technical centre, built as a stack of three pages: loading, load error and
 * content. cargar() fetches the categories and picks the page. On the content page, typing in the
 * search field drives an inner stack through alCambiarBusqueda, a debounce timer, buscarGlobal and
 * mostrarArea. One character filters the category grid locally, and two or more characters run a
 * remote search whose results open models, resources or error codes. Every navigation goes through
 * the NavigationStack that holds this widget and does nothing when there is none.
 */
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"

#include "api/async.h"
#include "centro_tecnico/vocabulario.h"
#include "screens/centro_tecnico/abrir_archivo.h"
#include "screens/centro_tecnico/aportar_recurso_screen.h"
#include "screens/centro_tecnico/busqueda_resultados.h"
#include "screens/centro_tecnico/marcas_screen.h"
#include "screens/centro_tecnico/mis_aportes_screen.h"
#include "screens/centro_tecnico/recursos_modelo_screen.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "services/centro_tecnico_service.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/overlay_dialog.h"
#include "widgets/scroll_column.h"
#include "widgets/search_actions.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// Text shown on a category tile whose description is empty.
const QString kSinDescripcion = QStringLiteral("Manuales, modelos y recursos técnicos.");

// Returns a new parentless page that holds child at the top, centred horizontally, with 24px above
// and below and a stretch underneath so it never sinks. The caller adds the page to a stack, which
// takes ownership of it.
QWidget* centrado(QWidget* child)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(child, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch();
    return page;
}
} // namespace

RecursosTecnicosScreen::RecursosTecnicosScreen(const AppContext& context, bool overWholeWindow, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_overWholeWindow(overWholeWindow)
    , m_pages(new QStackedWidget(this))
    , m_timer(new QTimer(this))
{
    // The pages must be added in the order of Vista (Cargando 0, Error 1, Contenido 2), because
    // vista() and cargar() convert between the enum and the stack index.
    Theme::paintBackground(this, QStringLiteral("RecursosTecnicosScreen"), Theme::alternate().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);

    // Debounce: each qualifying keystroke restarts this single-shot timer, so only PausaBusquedaMs
    // of quiet triggers a search, and it searches whatever the field holds at that moment.
    m_timer->setSingleShot(true);
    m_timer->setInterval(PausaBusquedaMs);
    connect(m_timer, &QTimer::timeout, this, [this] { buscarGlobal(m_search->text()); });

    // Loading and the failed load cover the whole screen; both keep a way back when pushed.
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* errorPage = errorStatePage(QStringLiteral("No se pudo cargar"), &m_error);
    // Retrying from the error page repeats the whole category load.
    connect(m_error, &ErrorPanel::retryRequested, this, &RecursosTecnicosScreen::cargar);
    if (overWholeWindow) {
        loadingColumn->addWidget(backButton(this, loading), 0, Qt::AlignLeft);
        // Inserting at index 0 places the back button above the error content. This relies on the
        // error page's layout being a QVBoxLayout, because qobject_cast yields null otherwise.
        qobject_cast<QVBoxLayout*>(errorPage->layout())->insertWidget(0, backButton(this, errorPage), 0, Qt::AlignLeft);
    }
    loadingColumn->addWidget(loadingPage(), 1);
    m_pages->addWidget(loading);
    m_pages->addWidget(errorPage);

    // The content is built before cargar() runs, so m_search, m_grid and the labels exist before
    // any reply can arrive.
    m_pages->addWidget(buildContent());
    cargar();
}

QWidget* RecursosTecnicosScreen::buildContent()
{
    // The scroll widget returned in page.scroll is what goes into m_pages, while child widgets are
    // parented to page.content.
    const ScrollColumn page = makeScrollColumn(1250, {}, {24, 20, 24, 32}, 18);
    QWidget* content = page.content;
    QVBoxLayout* column = page.column;

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    if (m_overWholeWindow) {
        header->addWidget(backButton(this, content), 0, Qt::AlignTop);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Centro Técnico"), content);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 800;"));
    titles->addWidget(title);
    m_disponibles = new QLabel(content);
    m_disponibles->setObjectName(QStringLiteral("categoriasDisponibles"));
    m_disponibles->setProperty("role", QStringLiteral("subtitle"));
    titles->addWidget(m_disponibles);
    header->addLayout(titles, 1);
    auto* refresh = Buttons::icon(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Theme::main().text, content);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 20px; padding: 8px; }")
                               .arg(Theme::css(Theme::main().border)));
    connect(refresh, &QToolButton::clicked, this, &RecursosTecnicosScreen::cargar);
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* aporte = new Card(content, 20);
    aporte->setObjectName(QStringLiteral("aporteCard"));
    // The aporte row starts side by side; resizeEvent switches it to TopToBottom below
    // BotonesBreakpoint.
    m_aporteLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_aporteLayout->setSpacing(16);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Ayudá a hacer crecer el Centro Técnico"), aporte);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    texts->addWidget(heading);
    auto* text = new QLabel(QStringLiteral("¿Tenés un manual, ficha técnica o documentación útil? Compartila con otros "
                                           "profesionales. Los aportes se revisan antes de publicarse."),
                            aporte);
    text->setWordWrap(true);
    text->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(text);
    m_aporteLayout->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    auto* aportar = Buttons::primary(QStringLiteral("Aportar recurso"), QStringLiteral("upload"), aporte);
    aportar->setObjectName(QStringLiteral("aportarButton"));
    connect(aportar, &QPushButton::clicked, this, &RecursosTecnicosScreen::aportarRecurso);
    auto* mis = Buttons::outlined(QStringLiteral("Mis aportes"), QStringLiteral("history"), aporte);
    mis->setObjectName(QStringLiteral("misAportesButton"));
    connect(mis, &QPushButton::clicked, this, &RecursosTecnicosScreen::abrirMisAportes);
    buttons->addWidget(aportar);
    buttons->addWidget(mis);
    buttons->addStretch();
    m_aporteLayout->addLayout(buttons);
    aporte->body()->addLayout(m_aporteLayout);
    column->addWidget(aporte);

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Buscar categoría, marca, modelo, manual o error..."));
    addSearchActions(m_search);
    // Every edit goes through alCambiarBusqueda, which decides between the local filter and the
    // debounced remote search.
    connect(m_search, &QLineEdit::textChanged, this, &RecursosTecnicosScreen::alCambiarBusqueda);
    column->addWidget(m_search);

    // Pages of m_area must follow the order of Area (Categorias, Buscando, ErrorBusqueda,
    // SinResultados, Resultados), since area() and mostrarArea() cast the index directly.
    m_area = new QStackedWidget(content);
    auto* categorias = new QWidget;
    auto* categoriasColumn = new QVBoxLayout(categorias);
    categoriasColumn->setContentsMargins(0, 0, 0, 0);
    categoriasColumn->setSpacing(14);
    m_categoriasTitulo = new QLabel(categorias);
    m_categoriasTitulo->setObjectName(QStringLiteral("categoriasTitulo"));
    m_categoriasTitulo->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    categoriasColumn->addWidget(m_categoriasTitulo);
    // The column count follows the width of the whole screen, not the width passed in by the grid:
    // 1100px or more gives 3 columns, 680 to 1099 gives 2, and anything narrower gives 1. For
    // example, a screen 900px wide gets 2 columns.
    m_grid = new TileGrid([this](int) {
        const int w = width();
        return w >= 1100 ? 3 : w >= 680 ? 2 : 1;
    });
    categoriasColumn->addWidget(m_grid);
    m_sinCategorias = new EmptyState(QStringLiteral("inventory"), QStringLiteral("No hay categorías disponibles"),
                                     QStringLiteral("Todavía no se cargaron categorías técnicas."), categorias);
    categoriasColumn->addWidget(m_sinCategorias);
    categoriasColumn->addStretch();
    m_area->addWidget(categorias);

    auto* spinner = new Spinner(36);
    spinner->setColor(Theme::alternate().accent);
    m_area->addWidget(centrado(spinner));

    // The card has no parent here; the layout of the centrado page reparents it.
    auto* errorCard = new Card(nullptr, 20);
    auto* errorTitle = new QLabel(QStringLiteral("No se pudo buscar"), errorCard);
    errorTitle->setAlignment(Qt::AlignCenter);
    errorTitle->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    errorCard->body()->addWidget(Icons::label(QStringLiteral("cloud_off"), 40, Theme::danger(), errorCard), 0,
                                 Qt::AlignHCenter);
    errorCard->body()->addWidget(errorTitle);
    m_errorBusquedaPanel = new ErrorPanel(QString(), errorCard);
    // Retrying a failed search searches the current field text again, skipping the debounce.
    connect(m_errorBusquedaPanel, &ErrorPanel::retryRequested, this, [this] { buscarGlobal(m_search->text()); });
    errorCard->body()->addWidget(m_errorBusquedaPanel);
    m_area->addWidget(centrado(errorCard));

    auto* vacioCard = new Card(nullptr, 20);
    vacioCard->body()->addWidget(Icons::label(QStringLiteral("search_off"), 40, Theme::main().textSecondary, vacioCard),
                                 0, Qt::AlignHCenter);
    auto* vacioTitle = new QLabel(QStringLiteral("Sin resultados"), vacioCard);
    vacioTitle->setAlignment(Qt::AlignCenter);
    vacioTitle->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    vacioCard->body()->addWidget(vacioTitle);
    m_sinResultados = new QLabel(vacioCard);
    m_sinResultados->setObjectName(QStringLiteral("sinResultados"));
    m_sinResultados->setWordWrap(true);
    // Plain text so the user's query, quoted in this label, is never read as markup.
    m_sinResultados->setTextFormat(Qt::PlainText);
    m_sinResultados->setAlignment(Qt::AlignCenter);
    m_sinResultados->setProperty("role", QStringLiteral("subtitle"));
    vacioCard->body()->addWidget(m_sinResultados);
    m_area->addWidget(centrado(vacioCard));

    m_resultados = new BusquedaResultados;
    connect(m_resultados, &BusquedaResultados::modeloElegido, this, &RecursosTecnicosScreen::abrirModelo);
    connect(m_resultados, &BusquedaResultados::recursoElegido, this, &RecursosTecnicosScreen::abrirRecurso);
    connect(m_resultados, &BusquedaResultados::codigoElegido, this, &RecursosTecnicosScreen::mostrarCodigo);
    m_area->addWidget(m_resultados);
    column->addWidget(m_area);
    column->addStretch(1);
    return page.scroll;
}

RecursosTecnicosScreen::Vista RecursosTecnicosScreen::vista() const
{
    // Valid only while the pages keep the Vista order.
    return Vista(m_pages->currentIndex());
}

RecursosTecnicosScreen::Area RecursosTecnicosScreen::area() const
{
    return Area(m_area->currentIndex());
}

QString RecursosTecnicosScreen::errorText() const
{
    return m_error->message();
}

QString RecursosTecnicosScreen::sinResultadosTexto() const
{
    return m_sinResultados->text();
}

bool RecursosTecnicosScreen::botonesBajoTexto() const
{
    // True when the screen is narrower than BotonesBreakpoint, because resizeEvent then stacks the
    // buttons under the text.
    return m_aporteLayout->direction() == QBoxLayout::TopToBottom;
}

// Switches to the loading page and asks the service for the categories. On success it stores them,
// updates the count, rebuilds the grid through refiltrarCategorias (which honours any
// one-character filter already typed) and shows the content. On failure it shows the error page
// with the service's message. loaded() is emitted in both cases.
void RecursosTecnicosScreen::cargar()
{
    m_pages->setCurrentIndex(int(Vista::Cargando));
    whenDone(CentroTecnicoService(m_context.api).categorias(), this, [this](const CategoriasResult& result) {
        if (result.ok()) {
            m_categorias = result.value();
            m_disponibles->setText(QStringLiteral("%1 categorías disponibles").arg(m_categorias.size()));
            refiltrarCategorias();
            m_pages->setCurrentIndex(int(Vista::Contenido));
        } else {
            m_error->setMessage(result.error().text);
            m_pages->setCurrentIndex(int(Vista::Error));
        }
        Q_EMIT loaded();
    });
}

// Only a trimmed query of exactly one character filters. It matches, case-insensitively, against
// name, description or slug, so "t" keeps every category with a t anywhere in those fields. An
// empty query or one of two or more characters returns every category, because longer queries go
// to the remote search.
QList<CentroTecnicoCategoria> RecursosTecnicosScreen::categoriasVisibles() const
{
    // One character filters the grid; two or more search instead.
    const QString q = m_search->text().trimmed().toLower();
    if (q.size() != 1) {
        return m_categorias;
    }
    QList<CentroTecnicoCategoria> out;
    for (const CentroTecnicoCategoria& c : m_categorias) {
        if (c.nombre.toLower().contains(q) || c.descripcion.toLower().contains(q) || c.slug.toLower().contains(q)) {
            out.append(c);
        }
    }
    return out;
}

// Rebuilds every tile from the current visible list. Each tile captures its position i in that
// list, and abrirCategoria derives the list again from the field text to map i back to a category.
void RecursosTecnicosScreen::refiltrarCategorias()
{
    const QList<CentroTecnicoCategoria> visibles = categoriasVisibles();
    QList<QWidget*> tiles;
    for (int i = 0; i < visibles.size(); ++i) {
        const CentroTecnicoCategoria& c = visibles.at(i);
        const VisualCategoria visual = VisualCategoria::para(c.nombre);
        auto* tile = new TarjetaAccion(TarjetaAccion::Forma::Tile, visual.icono, visual.color, c.nombre,
                                       c.descripcion.isEmpty() ? kSinDescripcion : c.descripcion, 2,
                                       QStringLiteral("chevron_right"));
        connect(tile, &TarjetaAccion::pressed, this, [this, i] { abrirCategoria(i); });
        tiles.append(tile);
    }
    // setTiles deletes the previous tiles and takes ownership of these.
    m_grid->setTiles(tiles);
    m_grid->setVisible(!tiles.isEmpty());
    m_sinCategorias->setVisible(tiles.isEmpty());
    // The count in the title is the number of visible tiles, not the total that m_disponibles
    // shows.
    m_categoriasTitulo->setText(QStringLiteral("Explorar categorías (%1)").arg(tiles.size()));
}

// Each edit cancels a pending search and clears any earlier error. Below two trimmed characters it
// drops the last result, stops showing the spinner and refilters the grid. Otherwise it restarts
// the debounce and leaves m_resultado untouched, so earlier results stay visible while the pause
// runs. mostrarArea then picks the page from this state.
void RecursosTecnicosScreen::alCambiarBusqueda(const QString& texto)
{
    m_timer->stop();
    m_errorBusqueda.clear();
    if (texto.trimmed().size() < 2) {
        m_resultado = CentroTecnicoBusqueda::vacia();
        m_buscando = false;
        refiltrarCategorias();
    } else {
        m_timer->start();
    }
    mostrarArea();
}

// Reached from the timer or from a retry; the length check repeats the rule from
// alCambiarBusqueda.
void RecursosTecnicosScreen::buscarGlobal(const QString& texto)
{
    const QString q = texto.trimmed();
    if (q.size() < 2) {
        return;
    }
    m_buscando = true;
    m_errorBusqueda.clear();
    mostrarArea();
    // A reply is dropped when the field has changed since the request. In that case m_buscando is
    // left as it is and searchFinished() is not emitted.
    whenDone(CentroTecnicoService(m_context.api).buscarGlobal(q), this, [this, q](const BusquedaResult& result) {
        // Only the answer for what the field holds now counts; older ones are dropped.
        if (m_search->text().trimmed() != q) {
            return;
        }
        m_buscando = false;
        if (result.ok()) {
            m_resultado = result.value();
            m_resultados->mostrar(m_resultado);
            // The no-match text is prepared on every successful reply but only appears when
            // mostrarArea chooses SinResultados.
            m_sinResultados->setText(QStringLiteral("No encontramos coincidencias para “%1”.").arg(q));
        } else {
            m_errorBusqueda = result.error().text;
            m_errorBusquedaPanel->setMessage(m_errorBusqueda);
        }
        mostrarArea();
        Q_EMIT searchFinished();
    });
}

// Decision, checked in order for a query of two or more trimmed characters: a request in flight
// shows the spinner, then a stored error shows the error card, then an empty result shows the
// spinner while the debounce is still pending and "no results" once it is not, and otherwise the
// results are shown. Shorter queries always show the categories. For example, after typing "ab"
// and before the timer fires, with no earlier result, the spinner is shown.
void RecursosTecnicosScreen::mostrarArea()
{
    Area area = Area::Categorias;
    if (m_search->text().trimmed().size() >= 2) {
        if (m_buscando) {
            area = Area::Buscando;
        } else if (!m_errorBusqueda.isEmpty()) {
            area = Area::ErrorBusqueda;
        } else if (m_resultado.isEmpty()) {
            area = m_timer->isActive() ? Area::Buscando : Area::SinResultados;
        } else {
            area = Area::Resultados;
        }
    }
    m_area->setCurrentIndex(int(area));
}

// Ignores an index outside the current visible list and does nothing when no NavigationStack holds
// this screen. The fallback description used here differs from the one shown on the tile.
void RecursosTecnicosScreen::abrirCategoria(int visibleIndex)
{
    const QList<CentroTecnicoCategoria> visibles = categoriasVisibles();
    NavigationStack* stack = NavigationStack::of(this);
    if (visibleIndex < 0 || visibleIndex >= visibles.size() || !stack) {
        return;
    }
    const CentroTecnicoCategoria& c = visibles.at(visibleIndex);
    stack->push(new MarcasScreen(m_context, c.id, c.nombre,
                                 c.descripcion.isEmpty() ? QStringLiteral("Modelos, manuales y recursos técnicos.")
                                                         : c.descripcion,
                                 VisualCategoria::para(c.nombre)));
}

void RecursosTecnicosScreen::abrirModelo(const CentroTecnicoResultadoModelo& modelo)
{
    if (NavigationStack* stack = NavigationStack::of(this)) {
        // The category visual is derived from the category name, in the same way as for the
        // category tiles.
        stack->push(new RecursosModeloScreen(m_context, modelo.id, modelo.categoriaNombre, modelo.marcaNombre,
                                             modelo.nombre, modelo.tipoEquipo,
                                             VisualCategoria::para(modelo.categoriaNombre)));
    }
}

void RecursosTecnicosScreen::abrirRecurso(const CentroTecnicoResultadoRecurso& recurso)
{
    // Hands the resource's file URL to AbrirArchivo together with the two messages it can show the
    // user.
    AbrirArchivo::abrir(this, recurso.archivoUrl, QStringLiteral("Este recurso todavía no tiene archivo asociado."),
                        QStringLiteral("No se pudo abrir el recurso."));
}

void RecursosTecnicosScreen::mostrarCodigo(const CentroTecnicoResultadoCodigo& codigo)
{
    // The title joins the code and its title with a middle dot. An empty description is replaced
    // by a placeholder sentence.
    auto* dialog = new OverlayDialog(
        this, codigo.codigo + QStringLiteral(" · ") + codigo.titulo,
        codigo.descripcion.isEmpty() ? QStringLiteral("Todavía no se cargó una descripción.") : codigo.descripcion);
    dialog->setObjectName(QStringLiteral("codigoDialog"));
    dialog->body()->addWidget(Icons::label(QStringLiteral("warning"), 32, Theme::orange()), 0, Qt::AlignLeft);
    dialog->addButton(QStringLiteral("Cerrar"), OverlayDialog::Role::Primary);
    dialog->open();
}

void RecursosTecnicosScreen::aportarRecurso()
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        return;
    }
    // The pushed screen reports back through the callback, and the thank-you snack bar appears
    // only when its result converts to true.
    stack->push(new AportarRecursoScreen(m_context), this, [this](const QVariant& result) {
        if (result.toBool()) {
            SnackBar::show(this, QStringLiteral("¡Gracias! Tu aporte quedó pendiente de revisión."),
                           SnackBar::Kind::Success);
        }
    });
}

void RecursosTecnicosScreen::abrirMisAportes()
{
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->push(new MisAportesScreen(m_context));
    }
}

void RecursosTecnicosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At BotonesBreakpoint (620px) or wider the buttons sit beside the text. At 600px, for
    // example, they move underneath.
    m_aporteLayout->setDirection(width() >= BotonesBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
