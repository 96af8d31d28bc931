/*
 * Lists the payments of one quote. It shows a header, three tiles (total, collected, balance) from
 * Cobros, a thin busy bar, and a stacked body with loading, error, empty and list pages. cargar
 * fetches the payments, sorts them recent first, rebuilds the cards, refreshes the figures and the
 * page, then emits loaded. Registering, deleting and making a receipt each run asynchronously
 * behind a guard and emit operationFinished. A successful write reloads the list. The floating
 * "Registrar pago" button shows only after a good load and while the balance is positive.
 */
#include "screens/presupuestos/pagos_presupuesto_screen.h"

#include "api/async.h"
#include "format/date_format.h"
#include "format/money_format.h"
#include "presupuestos/cobros.h"
#include "screens/presupuestos/registrar_pago_dialog.h"
#include "documentos/comprobante_pago_pdf_service.h"
#include "services/pagos_service.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/error_panel.h"
#include "widgets/floating_button.h"
#include "widgets/icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MaxContentWidth = 1050;

} // namespace

PagosPresupuestoScreen::PagosPresupuestoScreen(const AppContext& context, const Presupuesto& presupuesto,
                                               QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_presupuesto(presupuesto)
{
    // The receipt generator is kept as a callable holding a copy of the context.
    // generarComprobante calls it with the chosen payment, all payments and the quote.
    m_generador = [context](const PagoPresupuesto& pago, const QList<PagoPresupuesto>& pagos, const Presupuesto& p) {
        return ComprobantePagoPdfService(context).generar(pago, pagos, p);
    };
    Theme::paintBackground(this, u"PagosPresupuestoScreen"_s, Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Room at the bottom for the floating button.
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 20, 20, 96}, 16, this);
    outer->addWidget(page.scroll);
    page.column->addWidget(buildHeader());
    page.column->addWidget(buildTiles());

    m_progress = new QProgressBar(page.content);
    m_progress->setObjectName(u"loadingBar"_s);
    // A range of 0 to 0 makes the bar indeterminate, so it signals activity without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(4);
    m_progress->setTextVisible(false);
    page.column->addWidget(m_progress);

    m_body = new QStackedWidget(page.content);
    auto* loadingSpace = new QWidget(m_body);
    // Body pages are added in this order: loading space, error, empty, list. showVista uses the
    // Vista value directly as the index.
    m_body->addWidget(loadingSpace);
    m_errorPanel = new ErrorPanel(QString(), m_body);
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &PagosPresupuestoScreen::cargar);
    m_body->addWidget(m_errorPanel);
    m_body->addWidget(new EmptyState(u"payments"_s, u"Todavía no hay pagos registrados"_s,
                                     u"Registrá el anticipo o primer cobro de este trabajo."_s, m_body));
    m_listPage = new QWidget(m_body);
    m_cards = new QVBoxLayout(m_listPage);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    m_body->addWidget(m_listPage);
    page.column->addWidget(m_body);
    page.column->addStretch(1);

    // The button's parent is the screen itself, not the scroll content. placeFloating positions it
    // on each figure refresh and resize.
    m_registrar = Buttons::primary(u"Registrar pago"_s, u"add"_s, this);
    m_registrar->setObjectName(u"registrarPagoButton"_s);
    m_registrar->setVisible(false);
    connect(m_registrar, &QPushButton::clicked, this, &PagosPresupuestoScreen::mostrarRegistrar);

    // Before the first load, the tiles show the total with nothing collected. The button stays
    // hidden because m_loadedOnce is still false.
    showFigures();
    applyWidth();
    cargar();
}

QWidget* PagosPresupuestoScreen::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(backButton(this, header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(u"Cobros y pagos"_s, header);
    title->setStyleSheet(u"font-size: 24px; font-weight: 800;"_s);
    texts->addWidget(title);
    auto* subtitle = new QLabel(m_presupuesto.numeroVisible() + u" · "_s + m_presupuesto.clienteNombre, header);
    subtitle->setObjectName(u"subtitleLabel"_s);
    subtitle->setProperty("role", u"secondary"_s);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return header;
}

QWidget* PagosPresupuestoScreen::buildTiles()
{
    auto* holder = new QWidget;
    m_tilesLayout = new QBoxLayout(QBoxLayout::LeftToRight, holder);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    m_tilesLayout->setSpacing(12);
    m_tiles = {
        new StatTile(u"request_quote"_s, Theme::main().accent, u"TOTAL"_s, holder),
        new StatTile(u"check_circle"_s, Theme::green(), u"COBRADO"_s, holder),
        new StatTile(u"account_balance_wallet"_s, Theme::main().accent, u"SALDO"_s, holder),
    };
    for (StatTile* tile : std::as_const(m_tiles)) {
        tile->setCompactValue(true);
        m_tilesLayout->addWidget(tile, 1);
    }
    // The collected figure is always green; the balance tile's colour is set later in showFigures.
    m_tiles[1]->setValueColor(Theme::green());
    return holder;
}

QWidget* PagosPresupuestoScreen::buildCard(int index)
{
    // The index refers to m_pagos as it stood when the card was built. Cards are rebuilt on every
    // successful load, so index and list stay aligned.
    const PagoPresupuesto& pago = m_pagos.at(index);
    auto* card = new Card(m_listPage, 14);
    card->setObjectName(u"pagoCard"_s);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(Icons::label(u"payments"_s, 26, Theme::green(), card), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* concepto = new QLabel(pago.concepto, card);
    concepto->setWordWrap(true);
    concepto->setStyleSheet(u"font-size: 16px; font-weight: 800;"_s);
    texts->addWidget(concepto);
    QString detalle = DateFormat::dayMonthYear(pago.fecha.date()) + u" · "_s + pago.medioPago;
    if (!pago.observaciones.isEmpty()) {
        detalle += u" · "_s + pago.observaciones;
    }
    auto* detail = new QLabel(detalle, card);
    detail->setObjectName(u"pagoDetalle"_s);
    detail->setWordWrap(true);
    detail->setProperty("role", u"secondary"_s);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto* monto = new QLabel(MoneyFormat::compact(pago.monto), card);
    monto->setObjectName(u"pagoMonto"_s);
    monto->setStyleSheet(u"font-size: 17px; font-weight: 800; color: %1;"_s.arg(Theme::css(Theme::green())));
    row->addWidget(monto, 0, Qt::AlignVCenter);
    auto* recibo = Buttons::icon(u"receipt"_s, u"Generar comprobante"_s, Theme::main().accent, card);
    recibo->setObjectName(u"comprobanteButton"_s);
    connect(recibo, &QToolButton::clicked, this, [this, index] { generarComprobante(index); });
    row->addWidget(recibo, 0, Qt::AlignVCenter);
    auto* borrar = Buttons::icon(u"delete"_s, u"Eliminar pago"_s, Theme::danger(), card);
    borrar->setObjectName(u"eliminarPagoButton"_s);
    connect(borrar, &QToolButton::clicked, this, [this, index] { confirmarEliminar(index); });
    row->addWidget(borrar, 0, Qt::AlignVCenter);
    card->body()->addLayout(row);
    return card;
}

Dinero PagosPresupuestoScreen::totalTrabajo() const
{
    return Cobros::totalTrabajo(m_presupuesto);
}

Dinero PagosPresupuestoScreen::cobrado() const
{
    return Cobros::cobrado(m_pagos);
}

Dinero PagosPresupuestoScreen::saldo() const
{
    return Cobros::saldo(totalTrabajo(), cobrado());
}

RegistrarPagoDialog* PagosPresupuestoScreen::dialog() const
{
    return m_dialog.data();
}

QString PagosPresupuestoScreen::error() const
{
    return m_errorPanel->message();
}

bool PagosPresupuestoScreen::tilesInRow() const
{
    return m_tilesLayout->direction() == QBoxLayout::LeftToRight;
}

StatTile* PagosPresupuestoScreen::tile(const QString& caption) const
{
    // Tiles are found by caption text; an unknown caption gives null.
    for (StatTile* t : m_tiles) {
        if (t->caption() == caption) {
            return t;
        }
    }
    return nullptr;
}

void PagosPresupuestoScreen::cargar()
{
    showVista(Vista::Cargando);
    whenDone(PagosService(m_context.api).listar(m_presupuesto.id), this, [this](const PagosResult& result) {
        if (!result.ok()) {
            // The figures keep what the last good load showed.
            m_errorPanel->setMessage(result.error().text);
            showVista(Vista::Error);
            // loaded is emitted on failure too, so waiters learn the load finished.
            Q_EMIT loaded();
            return;
        }
        // m_loadedOnce becomes true only here, on a good reply, and it gates the floating button.
        m_pagos = Cobros::ordenarRecientes(result.value());
        m_loadedOnce = true;
        // takeAt(0) until the layout is empty deletes the old heading and every old card before
        // the new ones are built.
        while (QLayoutItem* item = m_cards->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!m_pagos.isEmpty()) {
            auto* heading = new QLabel(u"Historial de pagos"_s, m_listPage);
            heading->setStyleSheet(u"font-size: 17px; font-weight: 800;"_s);
            m_cards->addWidget(heading);
            for (int i = 0; i < m_pagos.size(); ++i) {
                m_cards->addWidget(buildCard(i));
            }
        }
        showFigures();
        showVista(m_pagos.isEmpty() ? Vista::Vacia : Vista::Lista);
        Q_EMIT loaded();
    });
}

void PagosPresupuestoScreen::showVista(Vista vista)
{
    m_vista = vista;
    // The busy bar shows only on the loading page; generarComprobante shows it on its own while it
    // runs.
    m_progress->setVisible(vista == Vista::Cargando);
    m_body->setCurrentIndex(static_cast<int>(vista));
}

void PagosPresupuestoScreen::showFigures()
{
    const Dinero saldoActual = saldo();
    m_tiles[0]->setValue(MoneyFormat::compact(totalTrabajo()));
    m_tiles[1]->setValue(MoneyFormat::compact(cobrado()));
    m_tiles[2]->setValue(MoneyFormat::compact(saldoActual));
    // The balance is in the accent colour while money is still owed, and green otherwise.
    m_tiles[2]->setValueColor(saldoActual.esPositivo() ? Theme::main().accent : Theme::green());
    // Example: a total of 1000 with 1000 collected gives a balance of 0, which is not positive, so
    // the button hides.
    m_registrar->setVisible(m_loadedOnce && saldoActual.esPositivo());
    placeFloating(m_registrar);
}

void PagosPresupuestoScreen::mostrarRegistrar()
{
    // Only one dialog opens at a time, and none opens when nothing is owed.
    if (m_dialog || !saldo().esPositivo()) {
        return;
    }
    // The dialog gets the current balance and whether earlier payments exist.
    m_dialog = new RegistrarPagoDialog(this, saldo(), !m_pagos.isEmpty());
    connect(m_dialog, &RegistrarPagoDialog::registrarRequested, this, [this](const RegistrarPagoDialog::Pago& p) {
        registrar(p.concepto, p.fecha, p.medioPago, p.observaciones, p.monto);
    });
    m_dialog->abrir();
}

void PagosPresupuestoScreen::registrar(const QString& concepto, const QDate& fecha, const QString& medio,
                                       const QString& obs, Dinero monto)
{
    if (m_dialog) {
        // The dialog is marked busy while the request runs and released only on failure.
        m_dialog->setBusy(true);
    }
    whenDone(PagosService(m_context.api).registrar(concepto, fecha, medio, obs, m_presupuesto.id, monto), this,
             [this](const PagoEscrituraResult& result) {
                 if (!result.ok()) {
                     // The dialog stays open with what was typed; the list is not reloaded.
                     if (m_dialog) {
                         m_dialog->setBusy(false);
                     }
                     SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                     Q_EMIT operationFinished();
                     return;
                 }
                 if (m_dialog) {
                     m_dialog->choose(u"Registrar pago"_s);
                 }
                 // The reload refreshes the cards, the figures and the button after the new
                 // payment.
                 cargar();
                 Q_EMIT operationFinished();
             });
}

void PagosPresupuestoScreen::confirmarEliminar(int index)
{
    // Stale indices and clicks made while a deletion is pending are ignored.
    if (index < 0 || index >= m_pagos.size() || m_deleting) {
        return;
    }
    // The payment is copied and only its id is captured, so a reload before the user confirms
    // cannot change which payment is deleted.
    const PagoPresupuesto pago = m_pagos.at(index);
    auto* dialog = OverlayDialog::confirm(this, u"Eliminar pago"_s,
                                          u"¿Eliminar el pago de "_s + MoneyFormat::compact(pago.monto) + u"?"_s,
                                          u"Eliminar"_s);
    connect(dialog, &OverlayDialog::finished, this, [this, id = pago.id](const QString& choice) {
        // Any other choice, including closing the dialog, deletes nothing.
        if (choice == u"Eliminar"_s) {
            eliminar(id);
        }
    });
    dialog->open();
}

void PagosPresupuestoScreen::eliminar(qint64 id)
{
    if (m_deleting) {
        return;
    }
    m_deleting = true;
    whenDone(PagosService(m_context.api).eliminar(id), this, [this](const PagoEscrituraResult& result) {
        // The flag is cleared first, so another deletion can start as soon as this reply arrives.
        m_deleting = false;
        if (result.ok()) {
            cargar();
        } else {
            SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
        }
        Q_EMIT operationFinished();
    });
}

void PagosPresupuestoScreen::generarComprobante(int index)
{
    if (index < 0 || index >= m_pagos.size() || m_printing) {
        return;
    }
    // Only one receipt is generated at a time; further clicks are ignored until it ends.
    m_printing = true;
    // The profile refresh and the logo can take a moment: the thin bar says something is going on.
    m_progress->setVisible(true);
    whenDone(m_generador(m_pagos.at(index), m_pagos, m_presupuesto), this,
             [this](const Result<QString, ErrorMessage>& result) {
                 m_printing = false;
                 // The bar stays visible if a list load is still running.
                 m_progress->setVisible(m_vista == Vista::Cargando);
                 // The receipt is not waited for by the list, but a failure is said.
                 if (!result.ok()) {
                     SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                 }
                 Q_EMIT operationFinished();
             });
}

void PagosPresupuestoScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
    // The floating button is placed again after each resize so it follows the new size.
    placeFloating(m_registrar);
}

void PagosPresupuestoScreen::applyWidth()
{
    // The tiles sit in a row at or above TilesRowBreakpoint and stack vertically on narrower
    // screens.
    m_tilesLayout->setDirection(width() >= TilesRowBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
