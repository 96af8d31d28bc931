/*
 * Form that creates a reminder or edits the one it was given; esEdicion() switches the titles and
 * button labels. The constructor builds the fields, fills them from the reminder or from today
 * with no time, and records a snapshot that hasUnsavedChanges compares against. Whether there is a
 * time lives in m_hasTime: setHora sets it and swaps the time editor for the "Sin hora" button,
 * and hora() reads it back. guardar checks the title, builds a Reminder with construir, saves it
 * and pops the NavigationStack with true on success; otherwise it shows the error and emits
 * saveFailed.
 */
#include "screens/agenda/nuevo_recordatorio_screen.h"

#include "agenda/agenda.h"
#include "api/async.h"
#include "services/agenda_service.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/form_fields.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// Width cap for the form column; resizeEvent uses it as well to work out the panel width.
constexpr int MaxFormWidth = 850;

// A selector card: the caption above whatever picks the value.
QWidget* selector(const QString& caption, QWidget* picker, QWidget* extra, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    card->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(FormFields::label(caption, card));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    picker->setParent(card);
    picker->setAccessibleName(caption);
    row->addWidget(picker, 1);
    if (extra) {
        extra->setParent(card);
        row->addWidget(extra);
    }
    column->addLayout(row);
    return card;
}

} // namespace

// The fields are created without a parent; addField and selector give them one when they are
// placed in the panel.
NuevoRecordatorioScreen::NuevoRecordatorioScreen(const AppContext& context, std::optional<Reminder> reminder,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_reminder(std::move(reminder))
    , m_title(nullptr)
    , m_titulo(new QLineEdit)
    , m_cliente(new QLineEdit)
    , m_fecha(new QDateEdit)
    , m_hora(new QTimeEdit)
    , m_sinHora(new QPushButton)
    , m_quitarHora(nullptr)
    , m_pickers(nullptr)
    , m_estado(new QComboBox)
    , m_descripcion(nullptr)
    , m_save(nullptr)
{
    const bool edit = esEdicion();
    Theme::paintBackground(this, QStringLiteral("NuevoRecordatorioScreen"), Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new TitleBar(edit ? QStringLiteral("Editar recordatorio") : QStringLiteral("Nuevo recordatorio"), this);
    outer->addWidget(bar);
    const ScrollColumn page = makeScrollColumn(MaxFormWidth, {}, {20, 16, 20, 28}, 16, this);
    outer->addWidget(page.scroll, 1);
    QWidget* content = page.content;

    auto* header = new Card(content, 22);
    m_title = new QLabel(edit ? QStringLiteral("Actualizar recordatorio") : QStringLiteral("Organizá tu próxima tarea"),
                         header);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    header->body()->addWidget(m_title);
    auto* sub = new QLabel(edit ? QStringLiteral("Modificá los datos y guardá los cambios.")
                                : QStringLiteral("Agendá visitas, turnos o trabajos pendientes."),
                           header);
    sub->setProperty("role", QStringLiteral("secondary"));
    sub->setWordWrap(true);
    header->body()->addWidget(sub);
    page.column->addWidget(header);

    auto* panel = new Card(content, 22);
    auto* panelTitle = new QLabel(QStringLiteral("Datos del recordatorio"), panel);
    panelTitle->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    panel->body()->addWidget(panelTitle);
    auto* panelLine = new QLabel(QStringLiteral("Completá la información para organizar tu trabajo."), panel);
    panelLine->setProperty("role", QStringLiteral("secondary"));
    panelLine->setWordWrap(true);
    panel->body()->addWidget(panelLine);
    panel->body()->addSpacing(8);

    // Adds a caption, moves the field into the panel, gives it the caption as its accessible name
    // and adds the spacing that follows it.
    auto addField = [panel](const QString& caption, QWidget* field) {
        panel->body()->addWidget(FormFields::label(caption, panel));
        field->setParent(panel);
        field->setAccessibleName(caption);
        panel->body()->addWidget(field);
        panel->body()->addSpacing(6);
    };
    m_titulo->setObjectName(QStringLiteral("tituloField"));
    m_titulo->setPlaceholderText(QStringLiteral("Ej: Visita técnica, instalar termotanque..."));
    addField(QStringLiteral("Título"), m_titulo);
    m_cliente->setObjectName(QStringLiteral("clienteField"));
    m_cliente->setPlaceholderText(QStringLiteral("Opcional"));
    addField(QStringLiteral("Cliente"), m_cliente);

    m_fecha->setObjectName(QStringLiteral("fechaField"));
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setToolTip(QStringLiteral("Seleccionar fecha"));
    // The range limits the picker; a loaded date outside it is clamped further down.
    m_fecha->setDateRange(QDate(2024, 1, 1), QDate(2035, 1, 1));
    m_hora->setObjectName(QStringLiteral("horaField"));
    m_hora->setDisplayFormat(QStringLiteral("HH:mm"));
    m_sinHora->setObjectName(QStringLiteral("sinHoraButton"));
    m_sinHora->setText(QStringLiteral("Sin hora"));
    m_sinHora->setToolTip(QStringLiteral("Elegir una hora"));
    m_sinHora->setCursor(Qt::PointingHandCursor);
    m_sinHora->setProperty("variant", QStringLiteral("outlined"));
    m_quitarHora = Buttons::icon(QStringLiteral("close"), QStringLiteral("Quitar la hora"), Theme::main().textSecondary);
    m_quitarHora->setObjectName(QStringLiteral("quitarHoraButton"));
    // Holds the time editor and the "Sin hora" button in the same slot; setHora keeps exactly one
    // of them visible.
    auto* timeHolder = new QWidget;
    auto* timeRow = new QHBoxLayout(timeHolder);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->addWidget(m_hora, 1);
    timeRow->addWidget(m_sinHora, 1);
    // Without a time the picker opens on the current time.
    connect(m_sinHora, &QPushButton::clicked, this, [this] {
        // Seconds are dropped, so 14:37:52 becomes 14:37.
        setHora(QTime(QTime::currentTime().hour(), QTime::currentTime().minute()));
        m_hora->setFocus();
    });
    connect(m_quitarHora, &QToolButton::clicked, this, [this] { setHora(std::nullopt); });

    // resizeEvent switches this row between side by side and stacked.
    m_pickers = new QWidget(panel);
    auto* pickers = new QBoxLayout(QBoxLayout::LeftToRight, m_pickers);
    pickers->setContentsMargins(0, 0, 0, 0);
    pickers->setSpacing(12);
    pickers->addWidget(selector(QStringLiteral("Fecha"), m_fecha, nullptr, m_pickers));
    pickers->addWidget(selector(QStringLiteral("Hora"), timeHolder, m_quitarHora, m_pickers));
    panel->body()->addWidget(m_pickers);
    panel->body()->addSpacing(6);

    m_estado->setObjectName(QStringLiteral("estadoField"));
    // Each item stores a Reminder status value. construir saves the selected one as estado, and
    // the snapshot compares it.
    m_estado->addItem(QStringLiteral("Pendiente"), Reminder::Pendiente);
    m_estado->addItem(QStringLiteral("Completado"), Reminder::Hecho);
    m_estado->addItem(QStringLiteral("Cancelado"), Reminder::Cancelado);
    addField(QStringLiteral("Estado"), m_estado);
    m_descripcion = FormFields::textArea(5, panel);
    m_descripcion->setObjectName(QStringLiteral("descripcionField"));
    m_descripcion->setPlaceholderText(QStringLiteral("Notas del trabajo, dirección, detalles..."));
    addField(QStringLiteral("Descripción"), m_descripcion);
    page.column->addWidget(panel);

    m_save = new PrimaryButton(edit ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar recordatorio"),
                               QStringLiteral("save"), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &NuevoRecordatorioScreen::guardar);
    page.column->addWidget(m_save);
    page.column->addStretch(1);
    // Enter saves from the one-line fields only; in the description it still starts a new line.
    for (QLineEdit* field : {m_titulo, m_cliente}) {
        connect(field, &QLineEdit::returnPressed, this, &NuevoRecordatorioScreen::guardar);
    }
    setTabOrder(m_titulo, m_cliente);
    setTabOrder(m_cliente, m_fecha);

    // Starting values: the given reminder's, or now without a time.
    QDate date = QDate::currentDate();
    // With no reminder, or a reminder without a time, the form opens with no time.
    std::optional<QTime> time;
    if (m_reminder) {
        m_titulo->setText(m_reminder->titulo);
        m_cliente->setText(m_reminder->clienteNombre);
        m_descripcion->setPlainText(m_reminder->descripcion);
        date = m_reminder->fecha.date();
        time = m_reminder->horaComoTiempo();
        const QString estado = m_reminder->estado.trimmed().toLower();
        // A stored status in capitals is still that status; anything unknown shows as pending.
        const int index = m_estado->findData(estado.isEmpty() ? Reminder::Pendiente : estado);
        // A status that is not found falls back to index 0, the Pendiente item added first.
        m_estado->setCurrentIndex(index < 0 ? 0 : index);
    }
    // A date outside the picker's range opens on the nearest day it offers.
    m_fecha->setDate(std::clamp(date, m_fecha->minimumDate(), m_fecha->maximumDate()));
    // Time and date must be set before the snapshot is taken, so an untouched form reports no
    // changes.
    setHora(time);
    m_snapshot = snapshot();
    // The stack focuses the screen it shows: the title is where typing starts.
    setFocusProxy(m_titulo);
}

// Without a time this returns nullopt, even though m_hora still holds whatever time it last
// showed.
std::optional<QTime> NuevoRecordatorioScreen::hora() const
{
    return m_hasTime ? std::optional(m_hora->time()) : std::nullopt;
}

// nullopt leaves m_hora's time as it was and only hides it; m_hasTime alone decides whether a time
// counts.
void NuevoRecordatorioScreen::setHora(const std::optional<QTime>& time)
{
    m_hasTime = time.has_value();
    if (time) {
        m_hora->setTime(*time);
    }
    m_hora->setVisible(m_hasTime);
    m_quitarHora->setVisible(m_hasTime);
    m_sinHora->setVisible(!m_hasTime);
}

QString NuevoRecordatorioScreen::titleText() const
{
    return m_title->text();
}

// When editing, id, clienteId and both timestamps are carried over so the save targets the same
// reminder; a new one leaves them at their defaults. Text fields are trimmed. Example: 10/03/2025
// with no time gives fecha 10/03/2025 00:00, and hora is whatever Agenda::horaApi returns for
// nullopt.
Reminder NuevoRecordatorioScreen::construir() const
{
    Reminder r;
    if (m_reminder) {
        r.id = m_reminder->id;
        r.clienteId = m_reminder->clienteId;
        r.createdAt = m_reminder->createdAt;
        r.updatedAt = m_reminder->updatedAt;
    }
    r.clienteNombre = m_cliente->text().trimmed();
    r.titulo = m_titulo->text().trimmed();
    r.descripcion = m_descripcion->toPlainText().trimmed();
    r.fecha = QDateTime(m_fecha->date(), hora().value_or(QTime(0, 0)));
    r.hora = Agenda::horaApi(hora());
    r.estado = m_estado->currentData().toString();
    return r;
}

// Joins fieldSnapshot's text with the ISO date, the API time string and the status key, separated
// by '|'. Any change to these pieces changes the result.
QString NuevoRecordatorioScreen::snapshot() const
{
    return fieldSnapshot(this) + QLatin1Char('|') + m_fecha->date().toString(Qt::ISODate) + QLatin1Char('|')
           + Agenda::horaApi(hora()) + QLatin1Char('|') + m_estado->currentData().toString();
}

bool NuevoRecordatorioScreen::hasUnsavedChanges() const
{
    // While a save is running the form reports no unsaved changes.
    return !m_saving && snapshot() != m_snapshot;
}

void NuevoRecordatorioScreen::guardar()
{
    // Blocks a second save while the first reply is still pending, whether it came from Enter or
    // the button.
    if (m_saving) {
        return;
    }
    // Only the title is required; a blank or space-only title shows the error, reveals the field
    // and focuses it.
    if (m_titulo->text().trimmed().isEmpty()) {
        SnackBar::show(this, QStringLiteral("El título es obligatorio"), SnackBar::Kind::Error);
        revealAndFocus(m_titulo);
        return;
    }
    m_saving = true;
    m_save->setBusy(true, QStringLiteral("Guardando..."));
    whenDone(ReminderService(m_context.api).guardar(construir()), this, [this](const QJsonObject& result) {
        // Clears the saving state before either branch, so after a failure the form can be saved
        // again.
        m_saving = false;
        m_save->setBusy(false, {});
        if (ReminderService::esOk(result)) {
            if (NavigationStack* stack = NavigationStack::of(this)) {
                // Popping with true is what makes the agenda reload. Without a stack the form
                // stays open after a successful save.
                stack->pop(true);
            }
            return;
        }
        const QString error = result.value(QLatin1String("error")).toString();
        const QString message = error.isEmpty() ? QStringLiteral("No se pudo guardar") : error;
        SnackBar::show(this, message, SnackBar::Kind::Error);
        // Emits the same text the snack bar showed: the server's "error" value or the fallback.
        Q_EMIT saveFailed(message);
    });
}

void NuevoRecordatorioScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel is the column's width less the page's and the card's margins.
    const int panel = std::min(width(), MaxFormWidth) - 40 - 44;
    if (auto* pickers = qobject_cast<QBoxLayout*>(m_pickers->layout())) {
        pickers->setDirection(panel >= PairBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
}
