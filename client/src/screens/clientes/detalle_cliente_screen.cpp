/*
 * Builds a client's detail page in a scrolling, width-capped column: a header card, a side column
 * with quick actions and contact data, and a main column with four summary tiles and the quote
 * history. The constructor builds every widget once. cargarHistorial fetches the client's quotes
 * asynchronously, and showHistorial repaints the tiles and switches the history stack between its
 * loading, error, empty and list pages from m_loading, m_error and m_presupuestos. applyWidth
 * rearranges header, tiles and columns on each resize. Opening a quote or editing the client
 * pushes a screen on the enclosing NavigationStack, and a true result reloads the history or
 * closes this screen with true.
 */
#include "screens/clientes/detalle_cliente_screen.h"

#include "api/async.h"
#include "clientes/lista_clientes.h"
#include "format/count_format.h"
#include "format/date_format.h"
#include "format/money_format.h"
#include "platform/url_launcher.h"
#include "presupuestos/whatsapp.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/historial_card.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "services/presupuestos_api.h"
#include "widgets/refresh_keys.h"
#include "widgets/side_columns.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <exception>

namespace {

// SideWidth is passed to arrangeSideColumns as the side column's width; MaxContentWidth caps the
// scroll column's content.
constexpr int SideWidth = 330;
constexpr int MaxContentWidth = 1180;

// Builds a centered title-and-text card; lineOut, when given, receives the text label so the
// caller can change the line later, as the history error card does with m_error.
QWidget* message(const QString& title, const QString& line, QWidget* parent, QLabel** lineOut = nullptr)
{
    auto* card = new Card(parent, 24);
    auto* heading = new QLabel(title, card);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    card->body()->addWidget(heading);
    auto* text = new QLabel(line, card);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setProperty("role", QStringLiteral("secondary"));
    card->body()->addWidget(text);
    if (lineOut) {
        *lineOut = text;
    }
    return card;
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: 800;"));
    return label;
}

} // namespace

DetalleClienteScreen::DetalleClienteScreen(const AppContext& context, const Cliente& cliente, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_cliente(cliente)
{
    Theme::paintBackground(this, QStringLiteral("DetalleClienteScreen"), Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything below is added to page.content and page.column, the scrolling column created
    // here.
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 20, 20, 32}, 18, this);
    outer->addWidget(page.scroll);
    QWidget* content = page.content;
    QVBoxLayout* column = page.column;
    column->addWidget(buildHeader());

    // m_side and m_main are not put into any layout here; applyWidth places both into m_columns
    // through arrangeSideColumns.
    m_side = new QWidget(content);
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(14);
    side->addWidget(buildQuickActions());
    side->addWidget(buildContact());
    side->addStretch(1);

    m_main = new QWidget(content);
    auto* main = new QVBoxLayout(m_main);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(14);
    main->addWidget(sectionTitle(QStringLiteral("Resumen"), m_main));
    // The grid starts empty; the tiles are only placed by applyWidth, whose count() == 0 check
    // forces that first placement.
    m_summaryGrid = new QGridLayout;
    m_summaryGrid->setSpacing(12);
    // Order matters: showHistorial and summaryValue address the tiles by index, 0 count, 1
    // accepted, 2 in execution, 3 money total.
    m_summary = {
        new StatTile(QStringLiteral("receipt_long"), Theme::main().accent, QStringLiteral("Presupuestos"), m_main),
        new StatTile(QStringLiteral("check_circle"), Theme::green(), QStringLiteral("Aceptados"), m_main),
        new StatTile(QStringLiteral("engineering"), Theme::main().accent, QStringLiteral("En ejecución"), m_main),
        new StatTile(QStringLiteral("attach_money"), Theme::purple(), QStringLiteral("Total presupuestado"), m_main),
    };
    m_summary.last()->setCompactValue(true);
    main->addLayout(m_summaryGrid);

    auto* historyTitle = new QHBoxLayout;
    historyTitle->setSpacing(10);
    historyTitle->addWidget(sectionTitle(QStringLiteral("Historial de presupuestos"), m_main));
    m_historySpinner = new Spinner(18, m_main);
    historyTitle->addWidget(m_historySpinner);
    historyTitle->addStretch(1);
    main->addLayout(historyTitle);

    // Pages are added in the order of the Historial enum (Cargando, Error, Vacio, Lista), so
    // int(Historial::X) is the page index and historial() can cast currentIndex back; reordering
    // these addWidget calls breaks both.
    m_history = new QStackedWidget(m_main);
    m_history->addWidget(message(QStringLiteral("Cargando historial..."),
                                 QStringLiteral("Estamos buscando los presupuestos de este cliente."), m_history));
    // The error line starts empty; showHistorial fills it with m_error before showing this page.
    auto* errorCard = message(QStringLiteral("No se pudo cargar el historial"), QString(), m_history, &m_historyError);
    auto* retry = new QPushButton(QStringLiteral("Reintentar"), errorCard);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setProperty("variant", QStringLiteral("primary"));
    retry->setIcon(Icons::icon(QStringLiteral("refresh"), Qt::white, 18));
    connect(retry, &QPushButton::clicked, this, &DetalleClienteScreen::cargarHistorial);
    // The cast holds because message always returns a Card.
    static_cast<Card*>(errorCard)->body()->addWidget(retry, 0, Qt::AlignHCenter);
    m_history->addWidget(errorCard);
    m_history->addWidget(message(QStringLiteral("Todavía no tiene presupuestos"),
                                 QStringLiteral("Cuando crees un presupuesto para este cliente aparecerá acá."),
                                 m_history));
    auto* list = new QWidget(m_history);
    m_historyList = new QVBoxLayout(list);
    m_historyList->setContentsMargins(0, 0, 0, 0);
    m_historyList->setSpacing(10);
    m_history->addWidget(list);
    main->addWidget(m_history);
    main->addStretch(1);

    // m_columns is added empty; applyWidth fills it with m_main and m_side.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setSpacing(18);
    column->addLayout(m_columns);
    column->addStretch(1);

    // applyWidth must run first so tiles and columns exist; showHistorial then shows the loading
    // page with zero counts, since m_loading starts true; only then does the fetch start.
    applyWidth();
    showHistorial();
    cargarHistorial();
}

QWidget* DetalleClienteScreen::buildHeader()
{
    // The card has no parent yet; it gets one when the constructor adds it to the column.
    auto* card = new Card(nullptr, 20);
    // The direction of this layout is flipped by applyWidth at HeaderBreakpoint.
    m_headerLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_headerLayout->setSpacing(14);
    auto* left = new QHBoxLayout;
    left->setSpacing(14);
    left->addWidget(backButton(this, card), 0, Qt::AlignTop);
    const QString nombre = ClienteTextos::nombreVisible(m_cliente);
    // The badge uses initials of the full name, while the name label shows nombreVisible.
    auto* badge = new QLabel(ClienteTextos::inicialesFicha(m_cliente.nombreCompleto()), card);
    badge->setObjectName(QStringLiteral("initialsBadge"));
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    QColor wash = Theme::purple();
    wash.setAlphaF(0.22f);
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 32px; font-size: 22px; font-weight: 900;")
            .arg(Theme::css(wash), Theme::css(Theme::purple().lighter(135))));
    left->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = new QLabel(wrappable(nombre), card);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800;"));
    texts->addWidget(name);
    auto* since
        = new QLabel(QStringLiteral("Cliente desde ") + DateFormat::dayMonthYear(m_cliente.fechaAlta.date()), card);
    since->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(since);
    const QString localidad = m_cliente.localidad.trimmed();
    // The location row is only added when the town is not blank after trimming.
    if (!localidad.isEmpty()) {
        auto* place = new QHBoxLayout;
        place->setSpacing(4);
        place->addWidget(Icons::label(QStringLiteral("location_on"), 16, Theme::main().textSecondary, card));
        auto* town = new QLabel(wrappable(localidad), card);
        town->setObjectName(QStringLiteral("townLabel"));
        town->setWordWrap(true);
        town->setProperty("role", QStringLiteral("secondary"));
        place->addWidget(town, 1);
        texts->addLayout(place);
    }
    left->addLayout(texts, 1);
    m_headerLayout->addLayout(left, 1);

    auto* right = new QHBoxLayout;
    right->setSpacing(10);
    auto* refresh = Buttons::icon(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Theme::main().text, card);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh, &QToolButton::clicked, this, &DetalleClienteScreen::cargarHistorial);
    // Both the refresh button and the keys set up here reload only the quote history, not the
    // client data.
    addRefreshKeys(this, [this] { cargarHistorial(); });
    right->addWidget(refresh);
    auto* edit = Buttons::outlined(QStringLiteral("Editar cliente"), QStringLiteral("edit"), card);
    edit->setObjectName(QStringLiteral("editClientButton"));
    connect(edit, &QPushButton::clicked, this, &DetalleClienteScreen::editarCliente);
    right->addWidget(edit);
    right->addStretch(0);
    m_headerLayout->addLayout(right);
    card->body()->addLayout(m_headerLayout);
    return card;
}

QWidget* DetalleClienteScreen::buildQuickActions()
{
    auto* card = new Card(nullptr, 18);
    auto* title = new QLabel(QStringLiteral("Acciones rápidas"), card);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    card->body()->addWidget(title);
    // A phone that is blank after trimming disables both Llamar and WhatsApp.
    const bool hasPhone = !m_cliente.telefono.trimmed().isEmpty();
    auto* row = new QGridLayout;
    row->setSpacing(10);
    int slot = 0;
    // slot is captured by reference and incremented per call, so the order of the make calls
    // decides placement.
    auto make = [&](const QString& name, const QString& text, const QString& icon, const QColor& color, bool enabled) {
        auto* b = new QPushButton(text, card);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setEnabled(enabled);
        const QColor tint = enabled ? color : Theme::main().textSecondary;
        QColor wash = tint;
        // Disabled buttons use the secondary text color and a fainter wash, 0.08 instead of 0.16.
        wash.setAlphaF(enabled ? 0.16f : 0.08f);
        b->setIcon(Icons::icon(icon, tint, 18));
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; padding: 0 10px; }")
                .arg(Theme::css(wash), Theme::css(tint),
                     Theme::css(QColor(tint.red(), tint.green(), tint.blue(), 90))));
        // "Llamar" and "WhatsApp" side by side, "Editar" across under them.
        row->addWidget(b, slot / 2, slot % 2, 1, slot == 2 ? 2 : 1);
        // Worked placement: slot 0 goes to row 0 column 0, slot 1 to row 0 column 1, slot 2 to row
        // 1 column 0 spanning two columns.
        ++slot;
        return b;
    };
    auto* call = make(QStringLiteral("llamarButton"), QStringLiteral("Llamar"), QStringLiteral("call"),
                      Theme::main().accent, hasPhone);
    connect(call, &QPushButton::clicked, this, &DetalleClienteScreen::llamar);
    auto* chat = make(QStringLiteral("whatsappButton"), QStringLiteral("WhatsApp"), QStringLiteral("chat"),
                      Theme::green(), hasPhone);
    connect(chat, &QPushButton::clicked, this, &DetalleClienteScreen::abrirWhatsapp);
    auto* edit
        = make(QStringLiteral("editarButton"), QStringLiteral("Editar"), QStringLiteral("edit"), Theme::purple(), true);
    connect(edit, &QPushButton::clicked, this, &DetalleClienteScreen::editarCliente);
    card->body()->addLayout(row);
    return card;
}

QWidget* DetalleClienteScreen::buildContact()
{
    auto* card = new Card(nullptr, 18);
    auto* title = new QLabel(QStringLiteral("Datos de contacto"), card);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    card->body()->addWidget(title);
    const struct
    {
        QString icon, caption, value;
    } tiles[] = {
        {QStringLiteral("phone"), QStringLiteral("Teléfono"), m_cliente.telefono},
        {QStringLiteral("mail"), QStringLiteral("Email"), m_cliente.email},
        {QStringLiteral("home_work"), QStringLiteral("Dirección"), m_cliente.direccion},
        {QStringLiteral("location_on"), QStringLiteral("Localidad"), m_cliente.localidad},
        {QStringLiteral("notes"), QStringLiteral("Observaciones"), m_cliente.observaciones},
    };
    // Each of the five fields gets a tile even when empty.
    for (const auto& tile : tiles) {
        auto* frame = new QFrame(card);
        frame->setObjectName(QStringLiteral("contactTile"));
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(
            QStringLiteral("#contactTile { background: %1; border-radius: 14px; }").arg(Theme::css(Theme::raised())));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        row->addWidget(Icons::label(tile.icon, 20, Theme::main().accent, frame), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* caption = new QLabel(tile.caption, frame);
        caption->setProperty("role", QStringLiteral("caption"));
        texts->addWidget(caption);
        // The value is trimmed before display, so a field of only spaces shows "Sin datos"; shown
        // values can be selected with the mouse.
        const QString value = tile.value.trimmed();
        auto* text = new QLabel(value.isEmpty() ? QStringLiteral("Sin datos") : wrappable(value), frame);
        text->setObjectName(QStringLiteral("contactValue"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(text);
        row->addLayout(texts, 1);
        card->body()->addWidget(frame);
    }
    return card;
}

QPushButton* DetalleClienteScreen::button(const QString& objectName) const
{
    // Searches all descendants by object name and returns null when none matches.
    return findChild<QPushButton*>(objectName);
}

DetalleClienteScreen::Historial DetalleClienteScreen::historial() const
{
    // Valid only while the stack's page order matches the Historial enum.
    return Historial(m_history->currentIndex());
}

void DetalleClienteScreen::cargarHistorial()
{
    // Setting loading and clearing the error before showHistorial shows the spinner at once;
    // quotes from an earlier load stay listed during the reload.
    m_loading = true;
    m_error.clear();
    showHistorial();
    whenDone(PresupuestosApi::listarDeCliente(m_context.api, m_cliente.id), this,
             [this](const PresupuestosResult& result) {
                 m_loading = false;
                 // On failure m_presupuestos keeps the previous quotes, so the error page only
                 // appears when there were none.
                 if (result.ok()) {
                     m_presupuestos = result.value();
                 } else {
                     m_error = result.error().text;
                 }
                 showHistorial();
                 // Emitted after every finished load, successful or not.
                 Q_EMIT historialLoaded();
             });
}

int DetalleClienteScreen::aceptados() const
{
    return int(std::count_if(m_presupuestos.cbegin(), m_presupuestos.cend(), [](const Presupuesto& p) {
        // Matched by trimmed, lowercased text, so " Aceptado " counts; enEjecucion instead goes
        // through EstadoPresupuesto::kindOf.
        return p.estado.trimmed().toLower() == QLatin1String("aceptado");
    }));
}

int DetalleClienteScreen::enEjecucion() const
{
    return int(std::count_if(m_presupuestos.cbegin(), m_presupuestos.cend(), [](const Presupuesto& p) {
        return EstadoPresupuesto::kindOf(p.estado.trimmed()) == EstadoPresupuesto::Kind::EnEjecucion;
    }));
}

Dinero DetalleClienteScreen::totalPresupuestado() const
{
    // Starts from a default Dinero, which is also the result for no quotes.
    Dinero total;
    for (const Presupuesto& p : m_presupuestos) {
        total += p.importePrincipal();
    }
    return total;
}

QString DetalleClienteScreen::summaryValue(int index) const
{
    return m_summary.at(index)->value();
}

void DetalleClienteScreen::showHistorial()
{
    // The spinner tracks m_loading, and the four tiles are recomputed on every call.
    m_historySpinner->setVisible(m_loading);
    m_summary.at(0)->setValue(CountFormat::count(m_presupuestos.size()));
    m_summary.at(1)->setValue(CountFormat::count(aceptados()));
    m_summary.at(2)->setValue(CountFormat::count(enEjecucion()));
    m_summary.at(3)->setValue(MoneyFormat::spaced(totalPresupuestado()));

    // Old cards are taken out of the layout and destroyed later by the event loop; each layout
    // item wrapper is deleted at once.
    while (QLayoutItem* item = m_historyList->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    // The state pages are only used with no quotes: loading wins over error, and error over empty.
    if (m_presupuestos.isEmpty()) {
        if (m_loading) {
            m_history->setCurrentIndex(int(Historial::Cargando));
        } else if (!m_error.isEmpty()) {
            m_historyError->setText(m_error);
            m_history->setCurrentIndex(int(Historial::Error));
        } else {
            m_history->setCurrentIndex(int(Historial::Vacio));
        }
        return;
    }
    for (int i = 0; i < m_presupuestos.size(); ++i) {
        auto* card = new HistorialCard(m_presupuestos.at(i));
        // The card captures the index, not the quote; abrirPresupuesto checks the range again
        // against m_presupuestos when clicked.
        connect(card, &HistorialCard::clicked, this, [this, i] { abrirPresupuesto(i); });
        m_historyList->addWidget(card);
    }
    m_history->setCurrentIndex(int(Historial::Lista));
}

void DetalleClienteScreen::abrirPresupuesto(int index)
{
    NavigationStack* stack = NavigationStack::of(this);
    // Returns silently when this screen is not on a NavigationStack or the index is out of range.
    if (!stack || index < 0 || index >= m_presupuestos.size()) {
        return;
    }
    stack->push(new DetallePresupuestoScreen(m_context, m_presupuestos.at(index)), this,
                [this](const QVariant& result) {
                    // A true result from the quote screen reloads the history and with it the
                    // summary.
                    if (result.toBool()) {
                        cargarHistorial();
                    }
                });
}

void DetalleClienteScreen::editarCliente()
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        return;
    }
    // A false or empty result leaves this screen open unchanged.
    stack->push(new EditarClienteScreen(m_context, m_cliente), this, [this](const QVariant& result) {
        if (result.toBool()) {
            // The edited client is not shown again here: the list reloads it.
            if (NavigationStack* own = NavigationStack::of(this)) {
                own->pop(true);
            }
        }
    });
}

void DetalleClienteScreen::llamar()
{
    // An empty optional means no usable phone, and only a snack bar is shown.
    const std::optional<QUrl> url = Telefono::llamada(m_cliente.telefono);
    if (!url) {
        SnackBar::show(this, QStringLiteral("El cliente no tiene un teléfono cargado."), SnackBar::Kind::Error);
        return;
    }
    bool opened = false;
    // An exception from the launcher counts as a failed open, like a false result.
    try {
        opened = UrlLauncher::current().openUrl(*url);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        SnackBar::show(this, QStringLiteral("No fue posible abrir la aplicación de llamadas."), SnackBar::Kind::Error);
    }
}

void DetalleClienteScreen::abrirWhatsapp()
{
    // The same empty-phone message as llamar is shown when no WhatsApp number can be built.
    const std::optional<QString> phone = WhatsApp::telefono(m_cliente.telefono);
    if (!phone) {
        SnackBar::show(this, QStringLiteral("El cliente no tiene un teléfono cargado."), SnackBar::Kind::Error);
        return;
    }
    // openFirst receives every contact address built from the number and a prefilled message; a
    // false result shows the install hint.
    if (!UrlLauncher::openFirst(WhatsApp::direccionesContacto(*phone, WhatsApp::mensajeContacto(m_cliente)))) {
        SnackBar::show(this, QStringLiteral("No fue posible abrir WhatsApp. Verificá que esté instalado."),
                       SnackBar::Kind::Error);
    }
}

bool DetalleClienteScreen::headerStacked() const
{
    return m_headerLayout->direction() == QBoxLayout::TopToBottom;
}

bool DetalleClienteScreen::twoColumns() const
{
    return m_columns->direction() == QBoxLayout::LeftToRight;
}

void DetalleClienteScreen::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the layouts are rearranged for the new width.
    QWidget::resizeEvent(event);
    applyWidth();
}

void DetalleClienteScreen::applyWidth()
{
    const int w = width();
    // Worked example at width 800: header side by side (800 >= 700), tiles in pairs (800 >= 560)
    // at (0,0), (0,1), (1,0), (1,1), and two set to false (800 < 900). At width 500 the header
    // stacks and tiles go one per row at (i, 0).
    m_headerLayout->setDirection(w >= HeaderBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);

    const bool pairs = w >= SummaryPairBreakpoint;
    // Tiles are only moved when the pair mode changes or on the first call, when the grid is still
    // empty.
    if (pairs != m_summaryPairs || m_summaryGrid->count() == 0) {
        m_summaryPairs = pairs;
        for (StatTile* tile : std::as_const(m_summary)) {
            m_summaryGrid->removeWidget(tile);
        }
        for (int i = 0; i < m_summary.size(); ++i) {
            m_summaryGrid->addWidget(m_summary.at(i), pairs ? i / 2 : i, pairs ? i % 2 : 0);
        }
    }

    const bool two = w >= TwoColumnBreakpoint;
    // arrangeSideColumns only runs on the first call, while m_columns is empty, or when the wanted
    // mode differs from the current direction.
    if (m_columns->count() > 0 && two == twoColumns()) {
        return;
    }
    arrangeSideColumns(m_columns, m_main, 7, m_side, SideWidth, two);
}
