/*
 * Shows a quote's material lines. The constructor builds the header, the summary card and a
 * stacked body whose pages follow the Vista order, then calls cargar. cargar fetches the lines
 * from the service, rebuilds one card per line and switches the page. Edits and deletes go through
 * escribir, which allows one write at a time and reloads on success. PDFs come from a replaceable
 * generator function guarded by m_printing, and the loaded and operationFinished signals mark the
 * end of each asynchronous step.
 */
#include "screens/presupuestos/materiales_presupuesto_screen.h"

#include "api/async.h"
#include "format/money_format.h"
#include "presupuestos/materiales.h"
#include "screens/presupuestos/agregar_materiales_dialog.h"
#include "screens/presupuestos/editar_material_dialog.h"
#include "documentos/materiales_pdf_service.h"
#include "services/materiales_presupuesto_service.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/floating_button.h"
#include "widgets/icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MaxContentWidth = 1050;

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

MaterialesPresupuestoScreen::MaterialesPresupuestoScreen(const AppContext& context, const Presupuesto& presupuesto,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_presupuesto(presupuesto)
{
    // Default generator, replaceable through setGeneradorPdf; it captures the context by value, so
    // it does not depend on the constructor's argument.
    m_generador = [context](const QList<MaterialPresupuesto>& lineas, bool valorizada, const Presupuesto& p) {
        return MaterialesPdfService(context).generar(lineas, valorizada, p);
    };
    Theme::paintBackground(this, u"MaterialesPresupuestoScreen"_s, Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeader());
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 12, 20, 96}, 14, this);
    outer->addWidget(page.scroll, 1);

    auto* cliente = wrapped(m_presupuesto.clienteNombre, page.content);
    cliente->setObjectName(u"clienteLabel"_s);
    cliente->setStyleSheet(u"font-size: 24px; font-weight: 800;"_s);
    page.column->addWidget(cliente);
    auto* trabajo = wrapped(m_presupuesto.trabajo, page.content);
    trabajo->setProperty("role", u"secondary"_s);
    page.column->addWidget(trabajo);
    page.column->addWidget(buildSummary());

    // Pages are added in the order Cargando, Error, Vacia, Lista, so showVista can use the enum
    // value as the page index; reordering them breaks that mapping.
    m_body = new QStackedWidget(page.content);
    auto* loading = new QWidget(m_body);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new Spinner(36, loading), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_body->addWidget(loading);
    m_error = wrapped(QString(), m_body);
    m_error->setObjectName(u"errorLabel"_s);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(u"color: %1; font-size: 15px;"_s.arg(Theme::css(Theme::danger())));
    m_body->addWidget(m_error);
    auto* empty = wrapped(u"Todavía no hay materiales.\nAgregalos con el botón inferior."_s, m_body);
    empty->setObjectName(u"emptyLabel"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setProperty("role", u"secondary"_s);
    m_body->addWidget(empty);
    m_listPage = new QWidget(m_body);
    m_lines = new QVBoxLayout(m_listPage);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(10);
    m_body->addWidget(m_listPage);
    page.column->addWidget(m_body);
    page.column->addStretch(1);

    // Parented to the screen rather than to the scroll content, so it floats over the list;
    // resizeEvent repositions it.
    m_agregar = Buttons::primary(u"Agregar materiales"_s, u"add"_s, this);
    m_agregar->setObjectName(u"agregarMaterialesButton"_s);
    connect(m_agregar, &QPushButton::clicked, this, &MaterialesPresupuestoScreen::agregarMateriales);

    // Runs before cargar, so during loading the summary reads "0 materiales cargados" and the PDF
    // button is disabled.
    showSummary();
    cargar();
}

QWidget* MaterialesPresupuestoScreen::buildHeader()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 10, 12, 6);
    row->setSpacing(8);
    row->addWidget(backButton(this, bar));
    auto* title = new QLabel(u"Lista de materiales"_s, bar);
    title->setStyleSheet(u"font-size: 20px; font-weight: 800;"_s);
    row->addWidget(title, 1);
    m_pdf = Buttons::icon(u"picture_as_pdf"_s, u"Generar PDF"_s, Theme::main().text, bar);
    m_pdf->setObjectName(u"pdfButton"_s);
    connect(m_pdf, &QToolButton::clicked, this, &MaterialesPresupuestoScreen::mostrarOpcionesPdf);
    row->addWidget(m_pdf);
    return bar;
}

QWidget* MaterialesPresupuestoScreen::buildSummary()
{
    // Created without a parent; it gets one when the constructor adds it to the page column.
    auto* card = new Card(nullptr, 16);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(Icons::label(u"inventory_2"_s, 26, Theme::main().accent, card));
    m_cantidad = wrapped(QString(), card);
    m_cantidad->setObjectName(u"cantidadLabel"_s);
    m_cantidad->setStyleSheet(u"font-size: 15px; font-weight: 700;"_s);
    row->addWidget(m_cantidad, 1);
    m_valorizado = new QLabel(card);
    m_valorizado->setObjectName(u"valorizadoLabel"_s);
    m_valorizado->setStyleSheet(u"font-size: 15px; font-weight: 800; color: %1;"_s.arg(Theme::css(Theme::green())));
    row->addWidget(m_valorizado);
    card->body()->addLayout(row);
    return card;
}

QWidget* MaterialesPresupuestoScreen::buildLine(int index)
{
    // The edit and delete buttons capture this index; it stays in step with the list because
    // cargar rebuilds every card whenever m_materiales is replaced.
    const MaterialPresupuesto& m = m_materiales.at(index);
    auto* card = new Card(m_listPage, 14);
    card->setObjectName(u"materialCard"_s);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* badge = new QLabel(Materiales::notacionDecimal(m.cantidad) + u" "_s + m.unidad, card);
    badge->setObjectName(u"cantidadBadge"_s);
    // One line for the usual "2.5 m" or "3.0 unidad"; longer units wrap inside the badge.
    badge->setWordWrap(true);
    // Width is the text's advance plus 28 for padding, capped at 130: text measuring 60 px gives
    // 88, while text measuring 150 px is held to 130 and wraps.
    badge->setFixedWidth(std::min(130, QFontMetrics(Theme::font(15, QFont::ExtraBold)).horizontalAdvance(badge->text()) + 28));
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(u"background: %1; color: %2; border-radius: 10px; padding: 6px 10px; font-weight: 800;"_s.arg(
        Theme::css(Theme::raised()), Theme::css(Theme::main().accent)));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* descripcion = wrapped(m.descripcion, card);
    descripcion->setStyleSheet(u"font-size: 15px; font-weight: 700;"_s);
    texts->addWidget(descripcion);
    if (!m.observaciones.isEmpty()) {
        auto* notas = wrapped(m.observaciones, card);
        notas->setProperty("role", u"secondary"_s);
        texts->addWidget(notas);
    }
    // The price line appears only for lines with a unit price; "—" is the fallback text passed to
    // textoImporte for the subtotal.
    if (m.precioUnitario) {
        auto* precio = wrapped(MoneyFormat::decimal(*m.precioUnitario) + u" c/u · "_s
                                   + Materiales::textoImporte([&m] { return m.subtotal(); }, u"—"_s),
                               card);
        precio->setObjectName(u"precioLabel"_s);
        precio->setStyleSheet(u"color: %1; font-weight: 700;"_s.arg(Theme::css(Theme::green())));
        texts->addWidget(precio);
    }
    row->addLayout(texts, 1);
    auto* editar = Buttons::icon(u"edit"_s, u"Editar material"_s, Theme::main().accent, card);
    editar->setObjectName(u"editarMaterialButton"_s);
    connect(editar, &QToolButton::clicked, this, [this, index] { this->editar(index); });
    row->addWidget(editar, 0, Qt::AlignTop);
    auto* borrar = Buttons::icon(u"delete"_s, u"Eliminar material"_s, Theme::danger(), card);
    borrar->setObjectName(u"eliminarMaterialButton"_s);
    connect(borrar, &QToolButton::clicked, this, [this, index] { confirmarEliminar(index); });
    row->addWidget(borrar, 0, Qt::AlignTop);
    card->body()->addLayout(row);
    return card;
}

QString MaterialesPresupuestoScreen::error() const
{
    return m_error->text();
}

QString MaterialesPresupuestoScreen::resumenText() const
{
    return m_cantidad->text();
}

QString MaterialesPresupuestoScreen::valorizadoText() const
{
    return m_valorizado->text();
}

void MaterialesPresupuestoScreen::cargar()
{
    // Clears any earlier error so the Error page never shows a stale message after a later
    // success.
    m_error->clear();
    showVista(Vista::Cargando);
    whenDone(MaterialesPresupuestoService(m_context.api).listar(m_presupuesto.id), this,
             [this](const MaterialesResult& result) {
                 // On failure, m_materiales and the existing cards are left as they were; only the
                 // page changes.
                 if (!result.ok()) {
                     // The summary keeps the figures of the list held.
                     m_error->setText(result.error().text);
                     showVista(Vista::Error);
                     Q_EMIT loaded();
                     return;
                 }
                 m_materiales = result.value();
                 // Deletes each old card and its layout item before building cards from the new
                 // list.
                 while (QLayoutItem* item = m_lines->takeAt(0)) {
                     delete item->widget();
                     delete item;
                 }
                 for (int i = 0; i < m_materiales.size(); ++i) {
                     m_lines->addWidget(buildLine(i));
                 }
                 showSummary();
                 showVista(m_materiales.isEmpty() ? Vista::Vacia : Vista::Lista);
                 // Emitted on success and on failure alike, once the page has been chosen.
                 Q_EMIT loaded();
             });
}

void MaterialesPresupuestoScreen::showVista(Vista vista)
{
    m_vista = vista;
    m_body->setCurrentIndex(static_cast<int>(vista));
}

void MaterialesPresupuestoScreen::showSummary()
{
    // For example, three lines give "3 materiales cargados".
    m_cantidad->setText(QString::number(m_materiales.size()) + u" materiales cargados"_s);
    m_valorizado->setText(u"Valorizado: "_s + Materiales::textoImporte(
                                 [this] { return std::optional<Dinero>(Materiales::totalValorizado(m_materiales)); },
                                 u"—"_s));
    // The PDF button is enabled only while there is at least one line.
    m_pdf->setEnabled(!m_materiales.isEmpty());
}

void MaterialesPresupuestoScreen::agregarMateriales()
{
    auto* dialog = new AgregarMaterialesDialog(this, m_context, m_presupuesto.id);
    // Only the "Guardar materiales" outcome reloads; any other way of closing leaves the list
    // untouched.
    connect(dialog, &OverlayDialog::finished, this, [this](const QString& choice) {
        if (choice == u"Guardar materiales"_s) {
            cargar();
        }
    });
    dialog->abrir();
}

void MaterialesPresupuestoScreen::editar(int index)
{
    // Ignores an out-of-range index, and any request while a write is pending.
    if (index < 0 || index >= m_materiales.size() || m_writing) {
        return;
    }
    auto* dialog = new EditarMaterialDialog(this, m_materiales.at(index));
    connect(dialog, &OverlayDialog::finished, this, [this, dialog](const QString& choice) {
        // linea() is read when the dialog finishes; an empty optional means nothing is saved, even
        // after "Guardar".
        const std::optional<MaterialPresupuesto> linea = dialog->linea();
        if (choice == u"Guardar"_s && linea) {
            escribir(MaterialesPresupuestoService(m_context.api).guardar(*linea, m_presupuesto.id));
        }
    });
    dialog->abrir();
}

void MaterialesPresupuestoScreen::confirmarEliminar(int index)
{
    if (index < 0 || index >= m_materiales.size() || m_writing) {
        return;
    }
    // Copied, so the confirmation text and the id do not depend on m_materiales if it is reloaded
    // meanwhile.
    const MaterialPresupuesto m = m_materiales.at(index);
    auto* dialog = OverlayDialog::confirm(this, u"Eliminar material"_s,
                                          u"¿Eliminar “"_s + m.descripcion + u"”?"_s, u"Eliminar"_s);
    // Captures the id rather than the index, so the delete targets the same line even if the list
    // changes before the user answers.
    connect(dialog, &OverlayDialog::finished, this, [this, id = m.id](const QString& choice) {
        if (choice == u"Eliminar"_s) {
            escribir(MaterialesPresupuestoService(m_context.api).eliminar(id));
        }
    });
    dialog->open();
}

void MaterialesPresupuestoScreen::escribir(QFuture<Result<bool, ErrorMessage>> write)
{
    // A second write while one is pending is dropped, not queued.
    if (m_writing) {
        return;
    }
    m_writing = true;
    whenDone(write, this, [this](const Result<bool, ErrorMessage>& result) {
        // Cleared before the reload starts, so the next edit or delete is accepted as soon as this
        // one ends.
        m_writing = false;
        if (result.ok()) {
            cargar();
        } else {
            // A refused edit or delete is said; the list stays as it was.
            SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
        }
        Q_EMIT operationFinished();
    });
}

void MaterialesPresupuestoScreen::mostrarOpcionesPdf()
{
    if (m_materiales.isEmpty()) {
        SnackBar::show(this, u"Primero cargá al menos un material."_s, SnackBar::Kind::Error);
        return;
    }
    auto* dialog = new OverlayDialog(this, u"Generar PDF"_s, u"¿Cómo querés generar la lista de materiales?"_s);
    dialog->addButton(u"Cancelar"_s, OverlayDialog::Role::Cancel);
    // "Sin precios" has the Cancel role but is still handled as a real choice below.
    dialog->addButton(u"Sin precios"_s, OverlayDialog::Role::Cancel);
    dialog->addButton(u"Con precios"_s, OverlayDialog::Role::Primary);
    connect(dialog, &OverlayDialog::finished, this, [this](const QString& choice) {
        if (choice == u"Sin precios"_s || choice == u"Con precios"_s) {
            // "Con precios" asks for a priced list (valorizada true) and "Sin precios" for a plain
            // one; any other outcome generates nothing.
            generarPdf(choice == u"Con precios"_s);
        }
    });
    dialog->open();
}

void MaterialesPresupuestoScreen::generarPdf(bool valorizada)
{
    // Drops the request while a PDF is already being made or when there are no lines.
    if (m_printing || m_materiales.isEmpty()) {
        return;
    }
    m_printing = true;
    // Disabled while generating; re-enabled afterwards only if lines remain.
    m_pdf->setEnabled(false);
    whenDone(m_generador(m_materiales, valorizada, m_presupuesto), this,
             [this](const Result<QString, ErrorMessage>& result) {
                 m_printing = false;
                 m_pdf->setEnabled(!m_materiales.isEmpty());
                 if (!result.ok()) {
                     // Only failures are reported here; on success the returned string is not
                     // used.
                     SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                 }
                 Q_EMIT operationFinished();
             });
}

void MaterialesPresupuestoScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Repositions the floating add button after every resize.
    placeFloating(m_agregar);
}
