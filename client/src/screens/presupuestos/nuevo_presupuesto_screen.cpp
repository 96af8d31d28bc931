/*
 * A form screen for creating or editing a quote. It sits in a QStackedWidget whose pages follow
 * the Vista order: loading, error, no clients, form. The constructor fills the fields from the
 * edited quote and takes the baseline snapshot for hasUnsavedChanges, then loads clients
 * asynchronously. The reply fills and sorts the client box, restores the selection and picks the
 * page. Price and cost fields redraw the profit preview on every change. Saving checks the client
 * and every amount, disables the inputs and sends the quote built by presupuestoEditado; success
 * pops the navigation stack.
 */
#include "screens/presupuestos/nuevo_presupuesto_screen.h"

#include "api/async.h"
#include "format/money_format.h"
#include "widgets/form_fields.h"
#include "screens/presupuestos/money_field.h"
#include "screens/presupuestos/rentabilidad_preview.h"
#include "services/clientes_api.h"
#include "services/presupuestos_api.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/empty_state_page.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MaxFormWidth = 600;

using FormFields::textArea;

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return FormFields::label(text, parent);
}

} // namespace

NuevoPresupuestoScreen::NuevoPresupuestoScreen(const AppContext& context, std::optional<Presupuesto> presupuesto,
                                               QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_presupuesto(std::move(presupuesto))
    , m_pages(new QStackedWidget(this))
{
    qDebug().noquote() << "NUEVO PRESUPUESTO INIT";
    Theme::paintBackground(this, QStringLiteral("NuevoPresupuestoScreen"), Theme::alternate().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new TitleBar(esEdicion() ? QStringLiteral("Editar presupuesto") : QStringLiteral("Nuevo presupuesto"), this));
    column->addWidget(m_pages, 1);

    // Pages are added in Vista order: Cargando, Error, SinClientes, Formulario. vista() and
    // showVista use the enum value directly as the page index, so reordering these additions
    // breaks the mapping.
    m_pages->addWidget(loadingPage());

    m_errorPanel = new ErrorPanel;
    // Both retry here and the refresh button on the empty page rerun the whole client load.
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &NuevoPresupuestoScreen::cargarClientes);
    m_pages->addWidget(m_errorPanel);

    auto* refresh = Buttons::primary(QStringLiteral("Actualizar clientes"), QStringLiteral("refresh"));
    refresh->setObjectName(QStringLiteral("reloadClientsButton"));
    connect(refresh, &QPushButton::clicked, this, &NuevoPresupuestoScreen::cargarClientes);
    m_pages->addWidget(emptyStatePage(
        QStringLiteral("people"), QStringLiteral("Todavía no tenés clientes cargados"),
        QStringLiteral("Primero agregá un cliente desde el módulo Clientes y luego creá el presupuesto."), refresh));

    m_pages->addWidget(buildForm());

    // Opening: the fields take the edited quote's values; its price is the main amount.
    if (m_presupuesto) {
        const Presupuesto& p = *m_presupuesto;
        m_trabajo->setText(p.trabajo);
        m_trabajo->setCursorPosition(0);
        m_materiales->setPlainText(p.materiales);
        m_observaciones->setPlainText(p.observaciones);
        m_precio->setText(MoneyFormat::editable(p.importePrincipal()));
        // This array must follow the order of m_costos built in buildForm: materials, assistant,
        // fuel, tolls, meals, others. The loop indexes both with the same i.
        const Dinero costos[]
            = {p.costoMateriales, p.costoAyudante, p.costoCombustible, p.costoPeajes, p.costoComidas, p.costoOtros};
        for (int i = 0; i < m_costos.size(); ++i) {
            m_costos.at(i)->setText(MoneyFormat::editable(costos[i]));
        }
        // The private section opens on its own only when the edited quote already has a positive
        // total of costs.
        setCostosExpanded(p.totalCostos().esPositivo());
    } else {
        setCostosExpanded(false);
    }
    actualizarPreview();
    // The snapshot is taken after the fields are filled, so the opened values form the baseline
    // and do not count as unsaved changes.
    m_snapshot = fieldSnapshot(this);
    // The client load comes last. The loading page stays up until its reply picks another page.
    cargarClientes();
}

bool NuevoPresupuestoScreen::hasUnsavedChanges() const
{
    return fieldSnapshot(this) != m_snapshot;
}

QWidget* NuevoPresupuestoScreen::buildForm()
{
    const ScrollColumn page = makeScrollColumn(MaxFormWidth, {16, 8, 16, 28}, {}, 8);
    QWidget* form = page.content;
    QVBoxLayout* column = page.column;

    // Each field is its label, the widget, then an 8px gap; the private card below is added by
    // hand instead.
    auto addField = [&](const QString& label, QWidget* field) {
        column->addWidget(fieldLabel(label, form));
        column->addWidget(field);
        column->addSpacing(8);
    };

    m_cliente = new QComboBox(form);
    m_cliente->setObjectName(QStringLiteral("clienteBox"));
    m_cliente->setPlaceholderText(QStringLiteral("Seleccioná un cliente"));
    m_cliente->setCursor(Qt::PointingHandCursor);
    addField(QStringLiteral("Cliente"), m_cliente);

    m_trabajo = new QLineEdit(form);
    m_trabajo->setObjectName(QStringLiteral("trabajoField"));
    addField(QStringLiteral("Trabajo"), m_trabajo);

    m_materiales = textArea(3, form);
    m_materiales->setObjectName(QStringLiteral("materialesField"));
    addField(QStringLiteral("Materiales"), m_materiales);

    m_precio = new MoneyField(form);
    m_precio->setObjectName(QStringLiteral("precioField"));
    // Each keystroke in the price recomputes the preview. Each cost field is connected the same
    // way in the loop below.
    connect(m_precio, &QLineEdit::textChanged, this, &NuevoPresupuestoScreen::actualizarPreview);
    addField(QStringLiteral("Precio del trabajo"), m_precio);

    // The private section: never printed, never sent to the client.
    auto* privateCard = new Card(form, 18);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(12);
    toggleRow->addWidget(Icons::label(QStringLiteral("lock"), 22, Theme::orange(), privateCard), 0, Qt::AlignTop);
    auto* toggleTexts = new QVBoxLayout;
    toggleTexts->setSpacing(2);
    auto* privateTitle = new QLabel(QStringLiteral("Costos internos"), privateCard);
    privateTitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    toggleTexts->addWidget(privateTitle);
    auto* privateLine
        = new QLabel(QStringLiteral("Privados: no aparecen en el PDF ni se envían al cliente."), privateCard);
    privateLine->setProperty("role", QStringLiteral("secondary"));
    privateLine->setWordWrap(true);
    toggleTexts->addWidget(privateLine);
    toggleRow->addLayout(toggleTexts, 1);
    m_costosToggle = Buttons::icon(QStringLiteral("expand_more"), QStringLiteral("Mostrar costos internos"),
                                   Theme::main().text, privateCard);
    m_costosToggle->setObjectName(QStringLiteral("costosToggle"));
    connect(m_costosToggle, &QToolButton::clicked, this, [this] { setCostosExpanded(!costosExpanded()); });
    toggleRow->addWidget(m_costosToggle, 0, Qt::AlignTop);
    privateCard->body()->addLayout(toggleRow);

    m_costosBody = new QWidget(privateCard);
    auto* costosColumn = new QVBoxLayout(m_costosBody);
    costosColumn->setContentsMargins(0, 6, 0, 0);
    costosColumn->setSpacing(12);
    m_costosGrid = new QGridLayout;
    m_costosGrid->setHorizontalSpacing(14);
    m_costosGrid->setVerticalSpacing(12);
    const QStringList costLabels{QStringLiteral("Costo real de materiales"),
                                 QStringLiteral("Ayudante / mano de obra interna"),
                                 QStringLiteral("Combustible"),
                                 QStringLiteral("Peajes"),
                                 QStringLiteral("Comidas"),
                                 QStringLiteral("Otros gastos")};
    // The grid holds two costs per row: row i/2, column i%2. For example, i=3 (Peajes) lands at
    // row 1, column 1. m_costos is filled in this same order, which presupuestoEditado and the
    // constructor rely on.
    for (int i = 0; i < costLabels.size(); ++i) {
        auto* costo = new QWidget(m_costosBody);
        auto* costoColumn = new QVBoxLayout(costo);
        costoColumn->setContentsMargins(0, 0, 0, 0);
        costoColumn->setSpacing(6);
        costoColumn->addWidget(fieldLabel(costLabels.at(i), costo));
        auto* field = new MoneyField(costo);
        field->setAccessibleName(costLabels.at(i));
        connect(field, &QLineEdit::textChanged, this, &NuevoPresupuestoScreen::actualizarPreview);
        costoColumn->addWidget(field);
        auto* hint = new QLabel(QStringLiteral("Solo para tu control interno"), costo);
        hint->setProperty("role", QStringLiteral("caption"));
        costoColumn->addWidget(hint);
        m_costos.append(field);
        m_costosGrid->addWidget(costo, i / 2, i % 2);
    }
    costosColumn->addLayout(m_costosGrid);
    m_preview = new RentabilidadPreview(m_costosBody);
    costosColumn->addWidget(m_preview);
    privateCard->body()->addWidget(m_costosBody);
    column->addWidget(privateCard);
    column->addSpacing(8);

    m_observaciones = textArea(4, form);
    m_observaciones->setObjectName(QStringLiteral("observacionesField"));
    addField(QStringLiteral("Observaciones"), m_observaciones);

    m_save = new PrimaryButton(esEdicion() ? QStringLiteral("GUARDAR CAMBIOS") : QStringLiteral("GUARDAR PRESUPUESTO"),
                               QStringLiteral("check"), form);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &NuevoPresupuestoScreen::guardarPresupuesto);
    column->addWidget(m_save);
    column->addStretch(1);
    // The scroll area is returned rather than the form, so the whole form page scrolls inside the
    // stack.
    return page.scroll;
}

NuevoPresupuestoScreen::Vista NuevoPresupuestoScreen::vista() const
{
    return Vista(m_pages->currentIndex());
}

void NuevoPresupuestoScreen::showVista(Vista vista)
{
    m_pages->setCurrentIndex(int(vista));
}

bool NuevoPresupuestoScreen::costosExpanded() const
{
    // isHidden reflects only this widget's own hide state. The answer stays right even while the
    // screen or the card is not shown, where isVisible would return false.
    return !m_costosBody->isHidden();
}

void NuevoPresupuestoScreen::setCostosExpanded(bool expanded)
{
    m_costosBody->setVisible(expanded);
    m_costosToggle->setIcon(
        Icons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), Theme::main().text, 22));
    m_costosToggle->setToolTip(expanded ? QStringLiteral("Ocultar costos internos")
                                        : QStringLiteral("Mostrar costos internos"));
}

void NuevoPresupuestoScreen::actualizarPreview()
{
    // Blank or refused amounts count as 0 here. The preview keeps updating while a field holds
    // unreadable text; only saving refuses it.
    Rentabilidad r;
    r.presupuesto = m_precio->amount();
    for (const MoneyField* field : std::as_const(m_costos)) {
        r.costos += field->amount();
    }
    m_preview->mostrar(r);
}

void NuevoPresupuestoScreen::cargarClientes()
{
    // m_error is cleared so errorText reports only the outcome of this load.
    m_loading = true;
    m_error.clear();
    showVista(Vista::Cargando);
    whenDone(ClientesApi::listar(m_context.api, ClientesApi::Sesion::Requerida), this,
             [this](const ClientesResult& result) {
                 m_loading = false;
                 // On failure the error page shows the message. clientesLoaded is still emitted,
                 // so anything waiting learns the load ended.
                 if (!result.ok()) {
                     m_error = result.error().text;
                     qDebug().noquote() << QStringLiteral("ERROR CARGAR CLIENTES: ") + m_error;
                     m_errorPanel->setMessage(m_error);
                     showVista(Vista::Error);
                     Q_EMIT clientesLoaded();
                     return;
                 }
                 // The previous pick is read before m_clientes is replaced, because
                 // clienteSeleccionado maps the combo index into that list.
                 const QString previous = clienteSeleccionado() ? clienteSeleccionado()->id : QString();
                 m_clientes = result.value();
                 // The sort is case-insensitive by full name and keeps server order among equal
                 // names. Combo entries are added in this sorted order, so combo index i is always
                 // m_clientes[i].
                 std::stable_sort(m_clientes.begin(), m_clientes.end(), [](const Cliente& a, const Cliente& b) {
                     return a.nombreCompleto().toLower() < b.nombreCompleto().toLower();
                 });
                 m_cliente->clear();
                 for (const Cliente& c : std::as_const(m_clientes)) {
                     const QString name = c.nombreCompleto();
                     // A nameless client gets a placeholder label but still takes its slot, so
                     // indices stay aligned.
                     m_cliente->addItem(name.isEmpty() ? QStringLiteral("Cliente sin nombre") : name);
                 }
                 // Editing preselects the quote's client; a reload keeps the user's pick.
                 const QString wanted = !previous.isEmpty() ? previous
                     : m_presupuesto                        ? m_presupuesto->clienteId
                                                            : QString();
                 // The index stays -1 when nothing is wanted or the wanted id is gone. The combo
                 // then has no selection and shows its placeholder.
                 int index = -1;
                 for (int i = 0; i < m_clientes.size(); ++i) {
                     if (m_clientes.at(i).id == wanted) {
                         index = i;
                         break;
                     }
                 }
                 m_cliente->setCurrentIndex(index);
                 showVista(m_clientes.isEmpty() ? Vista::SinClientes : Vista::Formulario);
                 // The form opens on its first field, unless the user is already typing in another.
                 const QWidget* focused = QApplication::focusWidget();
                 // "Typing" means focus is on a line or plain-text edit inside this screen. Focus
                 // elsewhere, or on the combo box itself, lets the form move focus to the client
                 // box.
                 const bool typing = focused && isAncestorOf(focused)
                     && (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QPlainTextEdit*>(focused));
                 if (!m_clientes.isEmpty() && !typing) {
                     m_cliente->setFocus(Qt::OtherFocusReason);
                 }
                 Q_EMIT clientesLoaded();
             });
}

std::optional<Cliente> NuevoPresupuestoScreen::clienteSeleccionado() const
{
    const int index = m_cliente->currentIndex();
    // With no selection (-1) or an out-of-range index, there is no client.
    if (index < 0 || index >= m_clientes.size()) {
        return std::nullopt;
    }
    return m_clientes.at(index);
}

Presupuesto NuevoPresupuestoScreen::presupuestoEditado(const Cliente& cliente) const
{
    // Editing keeps the quote's id, number and state. A new quote leaves id and number at their
    // defaults and starts as "Pendiente".
    Presupuesto p;
    if (m_presupuesto) {
        p.id = m_presupuesto->id;
        p.numero = m_presupuesto->numero;
        p.estado = m_presupuesto->estado;
    } else {
        p.estado = QStringLiteral("Pendiente");
    }
    p.clienteId = cliente.id;
    // The client name is taken from the freshly loaded record, not from the edited quote.
    p.clienteNombre = cliente.nombreCompleto();
    p.trabajo = m_trabajo->text().trimmed();
    p.materiales = m_materiales->toPlainText().trimmed();
    p.observaciones = m_observaciones->toPlainText().trimmed();
    // The price now lives in `total`; the old labour field is emptied.
    p.manoObra = Dinero();
    p.total = m_precio->amount();
    // Indices 0 to 5 follow the order of the cost fields built in buildForm.
    p.costoMateriales = m_costos.at(0)->amount();
    p.costoAyudante = m_costos.at(1)->amount();
    p.costoCombustible = m_costos.at(2)->amount();
    p.costoPeajes = m_costos.at(3)->amount();
    p.costoComidas = m_costos.at(4)->amount();
    p.costoOtros = m_costos.at(5)->amount();
    return p;
}

void NuevoPresupuestoScreen::setSaving(bool saving)
{
    // Every input is disabled while the request runs, so the sent quote matches what is on screen.
    m_saving = saving;
    m_cliente->setEnabled(!saving);
    m_trabajo->setEnabled(!saving);
    m_materiales->setEnabled(!saving);
    m_precio->setEnabled(!saving);
    for (MoneyField* field : std::as_const(m_costos)) {
        field->setEnabled(!saving);
    }
    m_observaciones->setEnabled(!saving);
    m_save->setBusy(saving, QStringLiteral("GUARDANDO..."));
}

void NuevoPresupuestoScreen::guardarPresupuesto()
{
    // A second click while a save is pending does nothing.
    if (m_saving) {
        return;
    }
    const std::optional<Cliente> cliente = clienteSeleccionado();
    if (!cliente) {
        revealAndFocus(m_cliente);
        SnackBar::show(this, QStringLiteral("Seleccione un cliente"), SnackBar::Kind::Error);
        return;
    }
    // An amount that does not read as a number is never saved as $ 0.
    QList<MoneyField*> amounts{m_precio};
    amounts.append(m_costos);
    for (MoneyField* field : std::as_const(amounts)) {
        if (!field->isValidAmount()) {
            if (m_costos.contains(field)) {
                setCostosExpanded(true);
            }
            revealAndFocus(field);
            SnackBar::show(this, MoneyField::InvalidMessage, SnackBar::Kind::Error);
            Q_EMIT saveFailed(MoneyField::InvalidMessage);
            return;
        }
    }
    // The inputs lock before the request starts, so no edit can slip in after presupuestoEditado
    // reads them.
    setSaving(true);
    whenDone(PresupuestosApi::guardar(m_context.api, presupuestoEditado(*cliente)), this,
             [this](const EscrituraResult& result) {
                 if (result.ok()) {
                     if (NavigationStack* stack = NavigationStack::of(this)) {
                         stack->pop(true);
                     }
                     return;
                 }
                 // On failure the inputs unlock with the typed values kept, so the user can
                 // correct them and retry.
                 setSaving(false);
                 SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                 Q_EMIT saveFailed(result.error().text);
             });
}
