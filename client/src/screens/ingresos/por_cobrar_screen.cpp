/*
 * Lists every pending balance as a card under a summary of totals, and lets the user open a job's
 * payments or record a collection for it. A QStackedWidget shows a loading page, an error label or
 * the list, and refrescar moves between them around each asynchronous load, dropping any reply
 * that a newer refresh has overtaken. Each card reports its index into m_filas, which mostrar
 * replaces together with the cards. Recording goes through one MarcarCobradoDialog at a time: the
 * dialog emits the collection, registrar sends it through PagosService, ends the dialog on success
 * and reloads the list.
 */
#include "screens/ingresos/por_cobrar_screen.h"

#include "api/async.h"
#include "ingresos/ganancias.h"
#include "screens/ingresos/marcar_cobrado_dialog.h"
#include "screens/ingresos/pendiente_card.h"
#include "screens/presupuestos/pagos_presupuesto_screen.h"
#include "services/pagos_service.h"
#include "services/por_cobrar_service.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/refresh_keys.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/wrap_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MaxContentWidth = 900;

QLabel* cifra(const QString& objectName, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setStyleSheet(u"font-size: %1px; font-weight: 900;"_s.arg(size));
    return label;
}

QLabel* rotulo(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", u"secondary"_s);
    label->setStyleSheet(u"font-size: 12px; font-weight: 700; letter-spacing: 1px;"_s);
    return label;
}

} // namespace

PorCobrarScreen::PorCobrarScreen(const AppContext& context, QWidget* parent, const QDate& hoy)
    : QWidget(parent)
    , m_context(context)
    , m_hoy(hoy)
{
    Theme::paintBackground(this, u"PorCobrarScreen"_s, Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new TitleBar(u"Por cobrar"_s, this);
    auto* refresh = Buttons::icon(u"refresh"_s, u"Actualizar"_s, Theme::main().text, bar);
    refresh->setObjectName(u"refreshButton"_s);
    connect(refresh, &QToolButton::clicked, this, &PorCobrarScreen::refrescar);
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
        row->addWidget(refresh);
    }
    outer->addWidget(bar);
    // The refresh keys and the title-bar button both call refrescar.
    addRefreshKeys(this, [this] { refrescar(); });

    m_body = new QStackedWidget(this);
    // The page order here must match Vista: loading at 0, error at 1 and the list, added below, at
    // 2, because mostrarVista uses the enum value as the index.
    m_body->addWidget(loadingPage());
    m_error = new QLabel(m_body);
    m_error->setObjectName(u"errorLabel"_s);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_body->addWidget(m_error);

    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 8, 20, 32}, 14, m_body);
    auto* resumen = new Card(page.content);
    resumen->setObjectName(u"resumenPorCobrar"_s);
    resumen->body()->setSpacing(6);
    resumen->body()->addWidget(rotulo(u"SALDO TOTAL PENDIENTE"_s, resumen));
    m_saldoTotal = cifra(u"saldoTotalLabel"_s, 32, resumen);
    m_saldoTotal->setStyleSheet(m_saldoTotal->styleSheet() + u" color: %1;"_s.arg(Theme::css(Theme::orange())));
    resumen->body()->addWidget(m_saldoTotal);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // One loop builds both smaller figures; label points at the member to fill, and the object
    // name is chosen from the caption.
    for (const auto& [caption, label] :
         {std::pair{u"Trabajos"_s, &m_trabajos}, std::pair{u"Ya cobrado"_s, &m_yaCobrado}}) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        auto* c = new QLabel(caption, resumen);
        c->setProperty("role", u"secondary"_s);
        box->addWidget(c);
        *label = cifra(caption == u"Trabajos"_s ? u"trabajosLabel"_s : u"yaCobradoLabel"_s, 18, resumen);
        box->addWidget(*label);
        tiles->addLayout(box, 1);
    }
    resumen->body()->addLayout(tiles);
    page.column->addWidget(resumen);

    // Shown in place of the list when there are no rows; mostrar toggles it.
    auto* vacio = new Card(page.content);
    vacio->body()->addWidget(new EmptyState(u"task_alt"_s, u"No tenés saldos pendientes"_s,
                                            u"Cuando un presupuesto tenga saldo por cobrar, aparecerá acá."_s, vacio));
    m_vacio = vacio;
    page.column->addWidget(m_vacio);
    auto* list = new QWidget(page.content);
    m_cards = new QVBoxLayout(list);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    page.column->addWidget(list);
    page.column->addStretch(1);
    m_body->addWidget(page.scroll);
    outer->addWidget(m_body, 1);
    // Starts the first load as soon as the screen is built.
    refrescar();
}

MarcarCobradoDialog* PorCobrarScreen::dialog() const
{
    return m_dialog.data();
}

QString PorCobrarScreen::error() const
{
    return m_error->text();
}

QList<PendienteCard*> PorCobrarScreen::cards() const
{
    QList<PendienteCard*> out;
    // Keeps only the items that hold a PendienteCard.
    for (int i = 0; i < m_cards->count(); ++i) {
        if (auto* card = qobject_cast<PendienteCard*>(m_cards->itemAt(i)->widget())) {
            out.append(card);
        }
    }
    return out;
}

QString PorCobrarScreen::resumen(const QString& caption) const
{
    if (caption == u"SALDO TOTAL PENDIENTE"_s) {
        return m_saldoTotal->text();
    }
    // Any caption other than these three returns the "Ya cobrado" figure.
    return caption == u"Trabajos"_s ? m_trabajos->text() : m_yaCobrado->text();
}

void PorCobrarScreen::refrescar()
{
    mostrarVista(Vista::Cargando);
    // Each refresh takes a new number, and a reply whose number is no longer current is dropped.
    // If refreshes 1 and 2 overlap and 1 answers last, it finds m_pedido at 2 and does nothing.
    const int pedido = ++m_pedido;
    whenDone(PorCobrarService::cargar(m_context.api), this, [this, pedido](const PendientesResult& r) {
        if (pedido != m_pedido) {
            return;
        }
        if (!r.ok()) {
            m_error->setText(wrappable(Ganancias::mensajeError(r.error().text)));
            mostrarVista(Vista::Error);
        } else {
            mostrar(r.value());
            mostrarVista(Vista::Lista);
        }
        // Emitted for both outcomes, but not for a dropped stale reply.
        Q_EMIT loaded();
    });
}

void PorCobrarScreen::mostrar(const QList<PorCobrar::Pendiente>& filas)
{
    m_filas = filas;
    m_saldoTotal->setText(PorCobrar::dinero(PorCobrar::saldoTotal(filas)));
    m_trabajos->setText(QString::number(filas.size()));
    m_yaCobrado->setText(PorCobrar::dinero(PorCobrar::cobradoTotal(filas)));
    // The old cards are deleted with their layout items before the new ones are built, so their
    // index-bound connections end with them.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_vacio->setVisible(filas.isEmpty());
    for (int i = 0; i < filas.size(); ++i) {
        auto* card = new PendienteCard(filas[i]);
        // Each card carries its own index into m_filas, which stays valid because m_filas and the
        // cards are always replaced together.
        connect(card, &PendienteCard::pagosRequested, this, [this, i] { abrirPagos(i); });
        connect(card, &PendienteCard::marcarRequested, this, [this, i] { marcarComoCobrado(i); });
        m_cards->addWidget(card);
    }
}

void PorCobrarScreen::mostrarVista(Vista vista)
{
    m_vista = vista;
    // Relies on Vista's values matching the page order set in the constructor.
    m_body->setCurrentIndex(int(vista));
}

void PorCobrarScreen::abrirPagos(int index)
{
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= m_filas.size()) {
        return;
    }
    // Without an enclosing NavigationStack nothing opens.
    if (NavigationStack* stack = NavigationStack::of(this)) {
        // What was paid there changes the balances here.
        stack->push(new PagosPresupuestoScreen(m_context, m_filas[index].presupuesto), this,
                    [this](const QVariant&) { refrescar(); });
    }
}

void PorCobrarScreen::marcarComoCobrado(int index)
{
    // Only one dialog at a time: a second request is ignored while the previous dialog object
    // still exists, and the QPointer turns null once that object is destroyed.
    if (m_dialog || index < 0 || index >= m_filas.size()) {
        return;
    }
    // Copied by value, so the handler below still has the job after a refresh replaces m_filas.
    const PorCobrar::Pendiente pendiente = m_filas[index];
    m_dialog = new MarcarCobradoDialog(this, pendiente, m_hoy);
    connect(m_dialog, &MarcarCobradoDialog::registrarRequested, this,
            [this, pendiente](const MarcarCobradoDialog::Cobro& c) {
                registrar(pendiente, c.monto, c.concepto, c.fecha, c.medioPago, c.observaciones);
            });
    m_dialog->abrir();
}

void PorCobrarScreen::registrar(const PorCobrar::Pendiente& pendiente, Dinero monto, const QString& concepto,
                                const QDate& fecha, const QString& medio, const QString& observaciones)
{
    // The dialog may already be gone, so each use of m_dialog is checked.
    if (m_dialog) {
        m_dialog->setBusy(true);
    }
    whenDone(PagosService(m_context.api)
                 .registrar(concepto, fecha, medio, observaciones, pendiente.presupuesto.id, monto),
             this, [this](const PagoEscrituraResult& result) {
                 if (!result.ok()) {
                     // The dialog stays open with what was typed.
                     if (m_dialog) {
                         m_dialog->setBusy(false);
                         SnackBar::show(m_dialog, Ganancias::mensajeError(result.error().text), SnackBar::Kind::Error);
                     }
                     // Signalled for a refusal too.
                     Q_EMIT cobroFinished();
                     return;
                 }
                 if (m_dialog) {
                     // Ends the dialog with its primary choice; on failure it is left open
                     // instead.
                     m_dialog->choose(u"Registrar cobro"_s);
                 }
                 SnackBar::show(this, u"Cobro registrado con su fecha real. Saldo actualizado."_s,
                                SnackBar::Kind::Success);
                 // Reloads, so the balances and totals take in the new collection.
                 refrescar();
                 Q_EMIT cobroFinished();
             });
}
