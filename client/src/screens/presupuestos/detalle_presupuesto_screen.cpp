/*
 * Builds the quote detail page and keeps its collections summary and busy indicator current. The
 * constructor assembles a scrolling column with a header card, a stack of section cards and a side
 * stack. applyWidth then places these in one or two columns and runs again on each resize. The
 * collected amount is fetched by cargarResumenCobros, which sets m_loadingCobros around the
 * request and has showCobros redraw the labels and the pending-balance icon. setBusy and
 * setMakingPdf share one progress bar, shown while either flag is set, and the action slots read
 * those same flags.
 */
#include "screens/presupuestos/detalle_presupuesto_screen.h"

#include "api/async.h"
#include "format/date_format.h"
#include "format/money_format.h"
#include "presupuestos/cobros.h"
#include "platform/url_launcher.h"
#include "agenda/agenda.h"
#include "presupuestos/whatsapp.h"
#include "screens/presupuestos/envio_sheet.h"
#include "screens/presupuestos/estado_dialog.h"
#include "screens/presupuestos/estado_look.h"
#include "documentos/pdf_service.h"
#include "services/presupuestos_api.h"
#include "widgets/side_columns.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/scroll_column.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

namespace {

// Width of the side stack, handed to arrangeSideColumns.
constexpr int SideWidth = 340;
// Upper bound on the content width, given to makeScrollColumn.
constexpr int MaxContentWidth = 1180;

QPushButton* actionButton(const QString& name, const QString& text, const QString& icon, QWidget* parent,
                          const QColor& color = {})
{
    auto* button = Buttons::outlined(text, QString(), parent);
    button->setObjectName(name);
    // Without a colour, the icon takes the theme text colour and no style sheet is set, so the
    // button keeps the look Buttons::outlined gave it.
    const QColor tint = color.isValid() ? color : Theme::main().text;
    button->setIcon(Icons::icon(icon, tint, 18));
    if (color.isValid()) {
        // A colour tints both text and border. The border reuses the colour's RGB with alpha 110
        // of 255, about 43% opacity, so Theme::danger() gives a fainter edge of the same hue.
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border-color: %2; }")
                .arg(Theme::css(color), Theme::css(QColor(color.red(), color.green(), color.blue(), 110))));
    }
    return button;
}

} // namespace

DetallePresupuestoScreen::DetallePresupuestoScreen(const AppContext& context, const Presupuesto& presupuesto,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_presupuesto(presupuesto)
{
    // The default generator copies the context into the lambda and builds a new PdfService on
    // every call; setGeneradorPdf can replace it.
    m_generadorPdf = [context](const Presupuesto& p) { return PdfService(context).generarPresupuesto(p); };
    Theme::paintBackground(this, QStringLiteral("DetallePresupuestoScreen"), Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 20, 20, 32}, 18, this);
    outer->addWidget(page.scroll);
    QWidget* content = page.content;
    QVBoxLayout* column = page.column;
    column->addWidget(buildHeader());

    // The sections and side widgets are built first; m_columns starts empty, and applyWidth fills
    // it.
    m_sections = new QWidget(content);
    auto* sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(14);
    sections->addWidget(section(QStringLiteral("person"), QStringLiteral("Cliente"), m_presupuesto.clienteNombre));
    sections->addWidget(section(QStringLiteral("build"), QStringLiteral("Trabajo"), m_presupuesto.trabajo));
    sections->addWidget(section(QStringLiteral("notes"), QStringLiteral("Observaciones"), m_presupuesto.observaciones));
    sections->addStretch(1);

    m_side = new QWidget(content);
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(14);
    side->addWidget(buildSummary());
    auto* materiales = Buttons::outlined(QStringLiteral("Lista de materiales"), QStringLiteral("list_alt"), m_side);
    materiales->setObjectName(QStringLiteral("materialesButton"));
    connect(materiales, &QPushButton::clicked, this, &DetallePresupuestoScreen::abrirMateriales);
    side->addWidget(materiales);
    auto* cobros = new QPushButton(QStringLiteral("Cobros y pagos"), m_side);
    cobros->setObjectName(QStringLiteral("cobrosButton"));
    cobros->setProperty("variant", QStringLiteral("primary"));
    cobros->setIcon(Icons::icon(QStringLiteral("payments"), Qt::white, 18));
    connect(cobros, &QPushButton::clicked, this, &DetallePresupuestoScreen::abrirCobros);
    side->addWidget(cobros);
    side->addWidget(buildActions());
    side->addStretch(1);

    // m_columns holds nothing yet, so applyWidth's count() check cannot return early on the first
    // call, and the first arrangement always happens.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setSpacing(18);
    column->addLayout(m_columns);
    column->addStretch(1);

    // This must follow buildHeader and the creation of m_columns, because applyWidth dereferences
    // both layouts.
    applyWidth();
    // m_loadingCobros starts true, so this first draw shows Cargando... in both labels before the
    // request starts.
    showCobros();
    cargarResumenCobros();
}

QWidget* DetallePresupuestoScreen::buildHeader()
{
    // The card is created without a parent; adding it to a layout later reparents it.
    auto* card = new Card(nullptr, 20);
    // Kept so applyWidth can switch the header between a row and a stack; headerStacked reads its
    // direction back.
    m_headerLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_headerLayout->setSpacing(14);
    auto* left = new QHBoxLayout;
    left->setSpacing(12);
    left->addWidget(backButton(this, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    const QString numero = m_presupuesto.numero;
    auto* number
        = new QLabel(numero.trimmed().isEmpty() ? QStringLiteral("Presupuesto sin número") : wrappable(numero), card);
    number->setWordWrap(true);
    number->setObjectName(QStringLiteral("numberLabel"));
    number->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; font-weight: 800;").arg(Theme::css(Theme::main().accent)));
    texts->addWidget(number);
    auto* client = new QLabel(m_presupuesto.clienteNombre.isEmpty() ? QStringLiteral("Cliente sin nombre")
                                                                    : wrappable(m_presupuesto.clienteNombre),
                              card);
    client->setObjectName(QStringLiteral("clientLabel"));
    client->setWordWrap(true);
    client->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800;"));
    texts->addWidget(client);
    auto* created
        = new QLabel(QStringLiteral("Creado el ") + DateFormat::dayMonthYear(m_presupuesto.fecha.date()), card);
    created->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(created);
    left->addLayout(texts, 1);
    m_headerLayout->addLayout(left, 1);

    auto* right = new QHBoxLayout;
    right->setSpacing(12);
    auto* programar = Buttons::outlined(QStringLiteral("Programar"), QStringLiteral("event"), card);
    programar->setObjectName(QStringLiteral("programarButton"));
    connect(programar, &QPushButton::clicked, this, &DetallePresupuestoScreen::programarTrabajo);
    right->addWidget(programar);
    // The chip shows the status the screen opened with. It is never updated, because a status
    // change closes the screen.
    StatusChip* chip = EstadoLook::chip(m_presupuesto.estado, false, card);
    chip->setObjectName(QStringLiteral("headerChip"));
    right->addWidget(chip);
    right->addStretch(0);
    m_headerLayout->addLayout(right);
    card->body()->addLayout(m_headerLayout);
    return card;
}

QWidget* DetallePresupuestoScreen::section(const QString& icon, const QString& title, const QString& text)
{
    auto* card = new Card(nullptr, 20);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(Icons::label(icon, 22, Theme::main().accent, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* heading = new QLabel(title, card);
    heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800;"));
    texts->addWidget(heading);
    // Blank means empty after trimming, so text of only spaces or newlines shows the placeholder,
    // styled as secondary.
    const bool empty = text.trimmed().isEmpty();
    auto* body = new QLabel(empty ? QStringLiteral("Sin datos cargados") : wrappable(text), card);
    body->setObjectName(QStringLiteral("sectionText"));
    body->setWordWrap(true);
    // Mouse selection lets the client, job and notes text be copied.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (empty) {
        body->setProperty("role", QStringLiteral("secondary"));
    }
    body->setStyleSheet(QStringLiteral("font-size: 15px;"));
    texts->addWidget(body);
    row->addLayout(texts, 1);
    card->body()->addLayout(row);
    return card;
}

QWidget* DetallePresupuestoScreen::buildSummary()
{
    auto* card = new Card(nullptr, 20);
    auto* title = new QLabel(QStringLiteral("Resumen"), card);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    card->body()->addWidget(title);
    auto* caption = new QLabel(QStringLiteral("TOTAL DEL TRABAJO"), card);
    caption->setProperty("role", QStringLiteral("section"));
    card->body()->addWidget(caption);
    // The total is fixed at build time from the quote copy; only the collected and pending amounts
    // are refreshed later.
    auto* total = new QLabel(MoneyFormat::spaced(importePrincipal()), card);
    total->setObjectName(QStringLiteral("totalLabel"));
    total->setStyleSheet(QStringLiteral("font-size: 32px; font-weight: 900;"));
    card->body()->addWidget(total);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(Icons::label(QStringLiteral("check_circle"), 20, Theme::green(), card), 0, 0);
    auto* cobradoCaption = new QLabel(QStringLiteral("Cobrado"), card);
    cobradoCaption->setProperty("role", QStringLiteral("secondary"));
    grid->addWidget(cobradoCaption, 0, 1);
    // Left empty here; showCobros fills this label, the balance label and the icon.
    m_cobradoLabel = new QLabel(card);
    m_cobradoLabel->setObjectName(QStringLiteral("cobradoLabel"));
    m_cobradoLabel->setStyleSheet(QStringLiteral("font-weight: 800;"));
    grid->addWidget(m_cobradoLabel, 0, 2, Qt::AlignRight);
    m_saldoIcon = new QLabel(card);
    m_saldoIcon->setFixedSize(24, 24);
    m_saldoIcon->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_saldoIcon, 1, 0);
    auto* saldoCaption = new QLabel(QStringLiteral("Saldo pendiente"), card);
    saldoCaption->setProperty("role", QStringLiteral("secondary"));
    grid->addWidget(saldoCaption, 1, 1);
    m_saldoLabel = new QLabel(card);
    m_saldoLabel->setObjectName(QStringLiteral("saldoLabel"));
    m_saldoLabel->setStyleSheet(QStringLiteral("font-weight: 800;"));
    grid->addWidget(m_saldoLabel, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    card->body()->addLayout(grid);

    auto* divider = new QFrame(card);
    divider->setProperty("divider", true);
    card->body()->addWidget(divider);
    auto* estadoRow = new QHBoxLayout;
    auto* estadoCaption = new QLabel(QStringLiteral("Estado actual"), card);
    estadoCaption->setProperty("role", QStringLiteral("secondary"));
    estadoRow->addWidget(estadoCaption, 1);
    // This is a second chip for the same status. It has no object name, so a lookup for headerChip
    // reaches only the header one.
    estadoRow->addWidget(EstadoLook::chip(m_presupuesto.estado, false, card));
    card->body()->addLayout(estadoRow);
    return card;
}

QWidget* DetallePresupuestoScreen::buildActions()
{
    // The holder has no parent until the side layout takes it. It stacks the card with the
    // progress bar 6 px below it.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* card = new Card(holder, 18);
    auto* title = new QLabel(QStringLiteral("Acciones rápidas"), card);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    card->body()->addWidget(title);

    auto* enviar = new QPushButton(QStringLiteral("Enviar presupuesto"), card);
    enviar->setObjectName(QStringLiteral("enviarButton"));
    enviar->setProperty("variant", QStringLiteral("primary"));
    enviar->setIcon(Icons::icon(QStringLiteral("send"), Qt::white, 18));
    enviar->setCursor(Qt::PointingHandCursor);
    enviar->setMinimumHeight(50);
    connect(enviar, &QPushButton::clicked, this, &DetallePresupuestoScreen::mostrarOpcionesEnvio);
    card->body()->addWidget(enviar);

    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    auto* editar = actionButton(QStringLiteral("editarButton"), QStringLiteral("Editar"), QStringLiteral("edit"), card);
    connect(editar, &QPushButton::clicked, this, &DetallePresupuestoScreen::editarPresupuesto);
    auto* estado
        = actionButton(QStringLiteral("estadoButton"), QStringLiteral("Estado"), QStringLiteral("swap_vert"), card);
    connect(estado, &QPushButton::clicked, this, &DetallePresupuestoScreen::cambiarEstado);
    auto* pdf
        = actionButton(QStringLiteral("pdfButton"), QStringLiteral("PDF"), QStringLiteral("picture_as_pdf"), card);
    // Wired straight to generarPdf, the same slot the sheet's PDF-only option uses.
    connect(pdf, &QPushButton::clicked, this, &DetallePresupuestoScreen::generarPdf);
    auto* eliminar = actionButton(QStringLiteral("eliminarButton"), QStringLiteral("Eliminar"),
                                  QStringLiteral("delete"), card, Theme::danger());
    connect(eliminar, &QPushButton::clicked, this, &DetallePresupuestoScreen::confirmarEliminarPresupuesto);
    grid->addWidget(editar, 0, 0);
    grid->addWidget(estado, 0, 1);
    grid->addWidget(pdf, 1, 0);
    grid->addWidget(eliminar, 1, 1);
    card->body()->addLayout(grid);
    column->addWidget(card);

    m_progress = new QProgressBar(holder);
    m_progress->setObjectName(QStringLiteral("busyBar"));
    // A range of 0 to 0 makes QProgressBar show its busy animation instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                                  .arg(Theme::css(Theme::main().border), Theme::css(Theme::main().accent)));
    // Hidden until setBusy or setMakingPdf turns a flag on.
    m_progress->hide();
    column->addSpacing(6);
    column->addWidget(m_progress);
    return holder;
}

QPushButton* DetallePresupuestoScreen::button(const QString& objectName) const
{
    // findChild searches all descendants and returns null when no button has that name. setBusy
    // dereferences the result for the two side buttons made in the constructor.
    return findChild<QPushButton*>(objectName);
}

void DetallePresupuestoScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // applyWidth reads width(), which already holds the new size during this event.
    applyWidth();
}

bool DetallePresupuestoScreen::headerStacked() const
{
    return m_headerLayout->direction() == QBoxLayout::TopToBottom;
}

bool DetallePresupuestoScreen::twoColumns() const
{
    return m_columns->direction() == QBoxLayout::LeftToRight;
}

void DetallePresupuestoScreen::applyWidth()
{
    const int w = width();
    // The header direction is set on every call. For example, at 800 px the header stays in a row
    // (800 is at least 700) but the page uses one column (800 is below 900); at 650 px the header
    // stacks too.
    m_headerLayout->setDirection(w >= HeaderBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool two = w >= TwoColumnBreakpoint;
    // The layout is rearranged only while the columns are still empty or when the
    // one-or-two-column choice changes, so resizes within a range do not rebuild it.
    if (m_columns->count() > 0 && two == twoColumns()) {
        return;
    }
    arrangeSideColumns(m_columns, m_sections, 1, m_side, SideWidth, two);
}

Dinero DetallePresupuestoScreen::saldoPendiente() const
{
    // Recomputed on each call from the fixed total and the latest collected amount; Cobros::saldo
    // does the arithmetic.
    return Cobros::saldo(importePrincipal(), m_cobrado);
}

QString DetallePresupuestoScreen::cobradoText() const
{
    return m_cobradoLabel->text();
}

QString DetallePresupuestoScreen::saldoText() const
{
    return m_saldoLabel->text();
}

void DetallePresupuestoScreen::showCobros()
{
    // While loading, both labels read Cargando..., but the icon below is still computed from
    // whatever m_cobrado holds at that moment.
    if (m_loadingCobros) {
        m_cobradoLabel->setText(QStringLiteral("Cargando..."));
        m_saldoLabel->setText(QStringLiteral("Cargando..."));
    } else {
        m_cobradoLabel->setText(MoneyFormat::spaced(m_cobrado));
        m_saldoLabel->setText(MoneyFormat::spaced(saldoPendiente()));
    }
    // A positive balance picks schedule in orange; otherwise the icon is done in green.
    // m_saldoIconName keeps the name so saldoIcon() can report it.
    const bool pending = saldoPendiente().esPositivo();
    m_saldoIconName = pending ? QStringLiteral("schedule") : QStringLiteral("done");
    const QColor color = pending ? Theme::orange() : Theme::green();
    m_saldoIcon->setText(Icons::glyph(m_saldoIconName));
    // The glyph is a character of the Material Icons font, so that font family must be set for it
    // to render.
    m_saldoIcon->setStyleSheet(
        QStringLiteral("color: %1; font-family: \"Material Icons\"; font-size: 20px;").arg(Theme::css(color)));
}

void DetallePresupuestoScreen::cargarResumenCobros()
{
    // There is no guard: each call restarts loading and redraws. abrirCobros calls this again when
    // the payments screen closes.
    m_loadingCobros = true;
    showCobros();
    whenDone(PresupuestosApi::cobrado(m_context.api, m_presupuesto.id), this, [this](Dinero cobrado) {
        // The reply is stored as is, before the redraw and the cobrosLoaded signal.
        m_cobrado = cobrado;
        m_loadingCobros = false;
        showCobros();
        Q_EMIT cobrosLoaded();
    });
}

void DetallePresupuestoScreen::setBusy(bool busy)
{
    m_busy = busy;
    // The bar stays up while either flag is set, so clearing busy during a PDF keeps it visible.
    m_progress->setVisible(m_busy || m_makingPdf);
    // Only the materials and payments buttons are disabled; the other actions stay clickable and
    // return early on m_busy instead.
    button(QStringLiteral("materialesButton"))->setEnabled(!busy);
    button(QStringLiteral("cobrosButton"))->setEnabled(!busy);
}

void DetallePresupuestoScreen::setMakingPdf(bool making)
{
    m_makingPdf = making;
    // No button is disabled here; the PDF slots turn away repeat clicks by checking m_makingPdf.
    m_progress->setVisible(m_busy || m_makingPdf);
}
