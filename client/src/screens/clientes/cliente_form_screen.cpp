/*
 * Builds the add and edit client form: a header with a back arrow and titles, three cards that
 * each hold a pair of line edits, a notes card, and the Cancelar and save buttons, all inside a
 * vertical scroll area with a width cap. Every piece of text comes from textos(), which picks a
 * set by whether a client was passed in. When editing, the fields are filled from that client
 * before m_snapshot is taken, so hasUnsavedChanges compares against the values as opened. guardar
 * checks the first name, copies the fields into a Cliente and sends it through
 * ClientesApi::guardar, with setSaving locking the form while the request is pending. Success pops
 * the navigation stack with true, failure reopens the form and emits saveFailed, and Back or
 * Cancelar pop with an empty QVariant.
 */
#include "screens/clientes/cliente_form_screen.h"

#include "api/async.h"
#include "services/clientes_api.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/navigation_stack.h"
#include "widgets/responsive.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

// The form widget's maximum width, so on a wide window the cards stop growing past this.
constexpr int MaxFormWidth = 980;

// The strings that differ between new and edit mode. Both returns in textos() fill this
// positionally, so reordering these members would silently move every string that follows into the
// wrong slot.
struct Textos
{
    QString title, subtitle;
    QString card1, card2, card3, card4;
    QString save, blankName;
    QString hintNombre, hintApellido, hintTelefono, hintEmail, hintDireccion, hintLocalidad, hintNotas;
};

// An empty optional selects the new-client texts; any client, even one with blank names, selects
// the edit texts.
Textos textos(const std::optional<Cliente>& cliente)
{
    if (!cliente) {
        return {QStringLiteral("Nuevo cliente"),
                QStringLiteral("Completá la información para registrar un nuevo cliente."),
                QStringLiteral("Ingresá el nombre y apellido del cliente."),
                QStringLiteral("Agregá teléfono y correo electrónico."),
                QStringLiteral("Completá la dirección y localidad del cliente."),
                QStringLiteral("Agregá notas o información útil sobre el cliente."),
                QStringLiteral("GUARDAR CLIENTE"),
                QStringLiteral("Ingresá al menos el nombre del cliente."),
                QStringLiteral("Ej.: Juan"),
                QStringLiteral("Ej.: Pérez"),
                QStringLiteral("Ej.: 0294 4123456"),
                QStringLiteral("Ej.: juan@correo.com"),
                QStringLiteral("Ej.: Mitre 123"),
                QStringLiteral("Ej.: San Carlos de Bariloche"),
                QStringLiteral("Información adicional, referencias, horarios...")};
    }
    // The edit subtitle names the client when it can. For example, a full name of "Ana Pérez"
    // gives "Actualizando la ficha de Ana Pérez.", and an empty name falls back to the generic
    // sentence.
    const QString nombre = cliente->nombreCompleto();
    return {QStringLiteral("Editar cliente"),
            nombre.isEmpty() ? QStringLiteral("Actualizá la información del cliente.")
                             : QStringLiteral("Actualizando la ficha de ") + nombre + QStringLiteral("."),
            QStringLiteral("Actualizá el nombre y apellido del cliente."),
            QStringLiteral("Actualizá teléfono y correo electrónico."),
            QStringLiteral("Actualizá dirección y localidad."),
            QStringLiteral("Notas o información útil sobre el cliente."),
            QStringLiteral("GUARDAR CAMBIOS"),
            QStringLiteral("El nombre del cliente no puede estar vacío."),
            QStringLiteral("Nombre"),
            QStringLiteral("Apellido"),
            QStringLiteral("0294 4123456"),
            QStringLiteral("juan@correo.com"),
            QStringLiteral("Mitre 123"),
            QStringLiteral("San Carlos de Bariloche"),
            QStringLiteral("Información adicional...")};
}

// Stacks a bold caption over a field, 7 px apart. The field is reparented into the holder, which
// is what gives the constructor's parentless line edits an owner. Its accessible name becomes the
// caption, including any asterisk.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    auto* caption = new QLabel(label, holder);
    caption->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(Theme::css(Theme::main().textSecondary)));
    column->addWidget(caption);
    field->setParent(holder);
    field->setAccessibleName(label);
    column->addWidget(field);
    return holder;
}

// A card whose body starts with a header row: a 42×42 badge showing the icon glyph, then a bold
// title over a word-wrapped secondary subtitle. Callers add their fields to card->body() after
// this row.
Card* formCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* card = new Card(parent, 22);
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    // The badge background is the accent colour at 15 % opacity, while the glyph itself uses the
    // full accent.
    QColor wash = Theme::main().accent;
    wash.setAlphaF(0.15f);
    auto* badge = new QLabel(Icons::glyph(icon), card);
    badge->setFixedSize(42, 42);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 13px; font-family: \"Material Icons\";"
                       " font-size: 22px;")
            .arg(Theme::css(wash), Theme::css(Theme::main().accent)));
    head->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, card);
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    texts->addWidget(heading);
    auto* line = new QLabel(subtitle, card);
    line->setProperty("role", QStringLiteral("secondary"));
    line->setWordWrap(true);
    texts->addWidget(line);
    head->addLayout(texts, 1);
    card->body()->addLayout(head);
    return card;
}

} // namespace

// The seven field widgets are created without a parent here and are adopted later when labelled()
// reparents each one into its card.
ClienteFormScreen::ClienteFormScreen(const AppContext& context, std::optional<Cliente> cliente, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_cliente(std::move(cliente))
    , m_nombre(new QLineEdit)
    , m_apellido(new QLineEdit)
    , m_telefono(new QLineEdit)
    , m_email(new QLineEdit)
    , m_direccion(new QLineEdit)
    , m_localidad(new QLineEdit)
    , m_observaciones(new QPlainTextEdit)
{
    const Textos t = textos(m_cliente);
    Theme::paintBackground(this, QStringLiteral("ClienteFormScreen"), Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // setWidgetResizable makes the holder follow the viewport's width, and with the horizontal bar
    // always off the form only ever scrolls vertically.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(20, 20, 20, 32);
    auto* form = new QWidget(holder);
    form->setMaximumWidth(MaxFormWidth);
    centre->addWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* back = Buttons::icon(QStringLiteral("arrow_back"), QStringLiteral("Volver"), Theme::main().text, form);
    back->setObjectName(QStringLiteral("backButton"));
    // Back closes with an empty result, the same as Cancelar, so the list screen that pushed this
    // one does not reload.
    connect(back, &QToolButton::clicked, this, [this] { close({}); });
    header->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new QLabel(t.title, form);
    title->setObjectName(QStringLiteral("formTitle"));
    title->setProperty("role", QStringLiteral("title"));
    titles->addWidget(title);
    auto* subtitle = new QLabel(t.subtitle, form);
    subtitle->setObjectName(QStringLiteral("formSubtitle"));
    subtitle->setProperty("role", QStringLiteral("subtitle"));
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    m_nombre->setPlaceholderText(t.hintNombre);
    m_apellido->setPlaceholderText(t.hintApellido);
    m_telefono->setPlaceholderText(t.hintTelefono);
    // These hints ask an on-screen keyboard for a dialling layout on the phone field and an e-mail
    // layout on the e-mail field. They do not restrict what can be typed.
    m_telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email->setPlaceholderText(t.hintEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_direccion->setPlaceholderText(t.hintDireccion);
    m_localidad->setPlaceholderText(t.hintLocalidad);
    m_observaciones->setPlaceholderText(t.hintNotas);
    // Without this, Tab would insert a tab character in the notes box instead of moving on to the
    // buttons.
    m_observaciones->setTabChangesFocus(true);
    // Four lines of the 15 px theme font plus 26. For example, a line spacing of 20 gives 4 × 20 +
    // 26 = 106 px.
    m_observaciones->setFixedHeight(4 * QFontMetrics(Theme::font(15)).lineSpacing() + 26);

    // Builds one card with two labelled fields of equal stretch. A BreakpointWatcher on the card
    // switches the pair between side by side and stacked. apply runs once now so the first layout
    // already matches the current width, and again on each wideChanged. The connection is tied to
    // pair, so it ends when the pair is destroyed.
    auto pairCard = [&](const QString& icon, const QString& heading, const QString& line, const QString& l1,
                        QLineEdit* f1, const QString& l2, QLineEdit* f2) {
        Card* card = formCard(icon, heading, line, form);
        auto* pair = new QWidget(card);
        auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, pair);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(14);
        layout->addWidget(labelled(l1, f1, pair), 1);
        layout->addWidget(labelled(l2, f2, pair), 1);
        card->body()->addWidget(pair);
        auto* watcher = new BreakpointWatcher(card, PairBreakpoint);
        auto apply
            = [layout](bool wide) { layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom); };
        apply(watcher->isWide());
        connect(watcher, &BreakpointWatcher::wideChanged, pair, apply);
        m_pairs.append(pair);
        column->addWidget(card);
    };
    // Only the name caption carries an asterisk, matching the single check that guardar makes.
    pairCard(QStringLiteral("person"), QStringLiteral("Datos personales"), t.card1, QStringLiteral("Nombre *"),
             m_nombre, QStringLiteral("Apellido"), m_apellido);
    pairCard(QStringLiteral("phone"), QStringLiteral("Contacto"), t.card2, QStringLiteral("Teléfono"), m_telefono,
             QStringLiteral("Email"), m_email);
    pairCard(QStringLiteral("location_on"), QStringLiteral("Ubicación"), t.card3, QStringLiteral("Dirección"),
             m_direccion, QStringLiteral("Localidad"), m_localidad);
    // The notes card holds a single field, so it is not added to m_pairs and has no breakpoint
    // watcher.
    Card* notes = formCard(QStringLiteral("notes"), QStringLiteral("Observaciones"), t.card4, form);
    notes->body()->addWidget(labelled(QStringLiteral("Observaciones"), m_observaciones, notes));
    column->addWidget(notes);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = Buttons::outlined(QStringLiteral("Cancelar"), QString(), form);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setMinimumHeight(50);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close({}); });
    buttons->addWidget(m_cancel, 1);
    // Stretch 2 against Cancelar's 1 gives the save button about two thirds of the row.
    m_save = new PrimaryButton(t.save, QStringLiteral("check"), form);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &ClienteFormScreen::guardar);
    buttons->addWidget(m_save, 2);
    column->addLayout(buttons);
    // The trailing stretch keeps the cards packed at the top when the form is shorter than the
    // viewport.
    column->addStretch(1);
    scroll->setWidget(holder);

    // Filling the fields before the snapshot below means an untouched edit form reports no unsaved
    // changes.
    if (m_cliente) {
        m_nombre->setText(m_cliente->nombre);
        m_apellido->setText(m_cliente->apellido);
        m_telefono->setText(m_cliente->telefono);
        m_email->setText(m_cliente->email);
        m_direccion->setText(m_cliente->direccion);
        m_localidad->setText(m_cliente->localidad);
        m_observaciones->setPlainText(m_cliente->observaciones);
    }
    m_snapshot = fieldSnapshot(this);
    // Focusing the screen puts the cursor in the name field.
    setFocusProxy(m_nombre);
}

bool ClienteFormScreen::pairsSideBySide() const
{
    // Reads only the first pair, since all three pairs follow the same breakpoint. The list is
    // never empty after construction, because the constructor adds three pairs. It returns false
    // if that layout is not a QBoxLayout.
    const auto* layout = qobject_cast<QBoxLayout*>(m_pairs.first()->layout());
    return layout && layout->direction() == QBoxLayout::LeftToRight;
}

// Outside a NavigationStack this does nothing, so the screen stays open.
void ClienteFormScreen::close(const QVariant& result)
{
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->pop(result);
    }
}

// Locks or unlocks all seven fields and Cancelar together. The save button switches to its busy
// state with the "GUARDANDO..." label.
void ClienteFormScreen::setSaving(bool saving)
{
    m_saving = saving;
    for (QLineEdit* field : {m_nombre, m_apellido, m_telefono, m_email, m_direccion, m_localidad}) {
        field->setEnabled(!saving);
    }
    m_observaciones->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setBusy(saving, QStringLiteral("GUARDANDO..."));
}

void ClienteFormScreen::guardar()
{
    // Clicks or slot calls made while a save is pending are ignored, so one form never sends two
    // requests at once.
    if (m_saving) {
        return;
    }
    const Textos t = textos(m_cliente);
    // The check trims, so a name of only spaces counts as blank. What gets saved, though, is the
    // untrimmed text: "  Ana " passes the check and is stored as typed.
    if (m_nombre->text().trimmed().isEmpty()) {
        revealAndFocus(m_nombre);
        SnackBar::show(this, t.blankName, SnackBar::Kind::Error);
        return;
    }
    // When editing, the copy starts from the opened client, so its id and any members without a
    // field on this form are kept. A new client starts from a default Cliente.
    Cliente c = m_cliente.value_or(Cliente{});
    c.nombre = m_nombre->text();
    c.apellido = m_apellido->text();
    c.telefono = m_telefono->text();
    c.email = m_email->text();
    c.direccion = m_direccion->text();
    c.localidad = m_localidad->text();
    c.observaciones = m_observaciones->toPlainText();
    setSaving(true);
    // esEdicion() tells the API whether this is an edit or a new client. The callback is tied to
    // this screen. On success the screen is popped with true and the form is never unlocked, since
    // it is leaving.
    whenDone(ClientesApi::guardar(m_context.api, c, esEdicion()), this, [this](const EscrituraResult& result) {
        if (result.ok()) {
            close(true);
            return;
        }
        // On failure the form is unlocked with the typed values intact, so the user can correct
        // them and try again.
        setSaving(false);
        SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
        Q_EMIT saveFailed(result.error().text);
    });
}

// Fixes the mode to new by passing an empty client.
AgregarClienteScreen::AgregarClienteScreen(const AppContext& context, QWidget* parent)
    : ClienteFormScreen(context, std::nullopt, parent)
{ }

// Fixes the mode to edit. The base constructor keeps its own copy of cliente.
EditarClienteScreen::EditarClienteScreen(const AppContext& context, const Cliente& cliente, QWidget* parent)
    : ClienteFormScreen(context, cliente, parent)
{ }
