/*
 * Edits the system-wide settings: the published version, the forced-update flag, the release
 * notes, the download links and whether new registrations are open. cargar fetches the settings
 * object and the registration flag together, shows either the form or an error box, fills the
 * fields and records a snapshot that hasUnsavedChanges compares against. guardar validates the
 * version and URL fields, sends the settings and then the registration flag, and reports the
 * combined result in a snack bar and the saved signal. m_saving blocks reloads and second saves
 * while that chain runs, and resizeEvent switches between one and two columns by width.
 */
#include "screens/admin/admin_system_settings_screen.h"

#include "api/async.h"
#include "services/admin_service.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/error_panel.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/scroll_column.h"
#include "widgets/snack_bar.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QToolButton>

namespace {

// Name of the dynamic property that links each line field to its error label; field sets it and
// errorLabel reads it.
const char* const kErrorProperty = "fieldError";

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1;")
                         .arg(Theme::css(Theme::main().textSecondary)));
    return l;
}

// A labelled line field with its error line under it.
QLineEdit* field(QVBoxLayout* into, const QString& label, const QString& hint, QWidget* parent)
{
    into->addWidget(caption(label, parent));
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    into->addWidget(edit);
    auto* error = new QLabel(parent);
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::danger())));
    error->hide();
    into->addWidget(error);
    // The label pointer is stored on the edit itself, so finding a field's error label needs no
    // separate map.
    edit->setProperty(kErrorProperty, QVariant::fromValue(static_cast<QObject*>(error)));
    // A corrected field loses its message as soon as it is edited.
    QObject::connect(edit, &QLineEdit::textEdited, error, &QLabel::hide);
    return edit;
}

QLabel* errorLabel(const QLineEdit* edit)
{
    // Returns null for an edit that field did not build, because the property is then empty.
    return qobject_cast<QLabel*>(edit->property(kErrorProperty).value<QObject*>());
}

QCheckBox* toggle(QVBoxLayout* into, const QString& title, const QString& line, QWidget* parent)
{
    auto* box = new QCheckBox(title, parent);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("font-weight: 700;"));
    into->addWidget(box);
    auto* l = new QLabel(line, parent);
    l->setWordWrap(true);
    l->setProperty("role", QStringLiteral("caption"));
    into->addWidget(l);
    return box;
}

// Returns the card and also hands back its body layout through body, so the caller can keep adding
// rows to that section.
Card* sectionCard(const QString& title, const QString& line, QWidget* parent, QVBoxLayout** body)
{
    auto* card = new Card(parent, 20);
    card->body()->setSpacing(8);
    auto* heading = new QLabel(title, card);
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    card->body()->addWidget(heading);
    auto* sub = new QLabel(line, card);
    sub->setWordWrap(true);
    sub->setProperty("role", QStringLiteral("secondary"));
    card->body()->addWidget(sub);
    *body = card->body();
    return card;
}

} // namespace

AdminSystemSettingsScreen::AdminSystemSettingsScreen(const AppContext& context, bool withBack, QWidget* parent)
    : AdminPage(QStringLiteral("AdminSystemSettingsScreen"), QStringLiteral("Configuración del sistema"),
                QStringLiteral("Recargar"), withBack, parent)
    , m_context(context)
{
    // The error box and the form are both placed in the content column; once a load finishes,
    // cargar shows exactly one of them.
    QWidget* host = content();
    // The failed load: a title over the panel with its "Reintentar".
    m_errorBox = new QWidget(host);
    auto* errorColumn = new QVBoxLayout(m_errorBox);
    auto* errorTitle = new QLabel(QStringLiteral("No se pudo cargar"), m_errorBox);
    errorTitle->setObjectName(QStringLiteral("loadErrorTitle"));
    errorTitle->setAlignment(Qt::AlignCenter);
    errorTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    errorColumn->addWidget(errorTitle);
    m_errorPanel = new ErrorPanel(QString(), m_errorBox);
    m_errorPanel->setIconVisible(false);
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &AdminSystemSettingsScreen::cargar);
    errorColumn->addWidget(m_errorPanel);
    column()->addWidget(m_errorBox);

    m_form = new QWidget(host);
    auto* formColumn = new QVBoxLayout(m_form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);

    auto* header = new Card(m_form, 20);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(14);
    headerRow->addWidget(Icons::label(QStringLiteral("settings"), 34, Theme::main().accent, header), 0, Qt::AlignTop);
    auto* headerTexts = new QVBoxLayout;
    auto* headerTitle = new QLabel(QStringLiteral("Configuración central"), header);
    headerTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    headerTexts->addWidget(headerTitle);
    auto* headerLine = new QLabel(
        QStringLiteral("Las versiones publicadas y el acceso a Obranova se controlan desde este único lugar."), header);
    headerLine->setWordWrap(true);
    headerLine->setProperty("role", QStringLiteral("subtitle"));
    headerTexts->addWidget(headerLine);
    auto* chips = new QWidget(header);
    auto* chipsLayout = new FlowLayout(chips, 8, 8);
    chipsLayout->addWidget(AdminPage::badge(QStringLiteral("Sistema operativo"), Theme::green(), chips));
    // The mode chip starts with no text. mostrarChips gives it text and colour after each load and
    // on each toggle of the force switch.
    m_modeChip = AdminPage::badge(QString(), Theme::main().accent, chips);
    m_modeChip->setObjectName(QStringLiteral("modeChip"));
    chipsLayout->addWidget(m_modeChip);
    headerTexts->addWidget(chips);
    headerRow->addLayout(headerTexts, 1);
    header->body()->addLayout(headerRow);
    formColumn->addWidget(header);

    // Starts stacked top to bottom; resizeEvent turns it left to right when the screen is wide
    // enough.
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom);
    m_columns->setSpacing(16);
    auto* left = new QWidget(m_form);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(16);

    QVBoxLayout* body = nullptr;
    leftColumn->addWidget(sectionCard(QStringLiteral("Versión de la aplicación"),
                                      QStringLiteral("Controlá los avisos de actualización para los usuarios."), left,
                                      &body));
    m_version = field(body, QStringLiteral("Versión publicada *"), QStringLiteral("Ejemplo: 1.1.0+6"), left);
    m_version->setObjectName(QStringLiteral("versionField"));
    m_force = toggle(body, QStringLiteral("Actualización obligatoria"),
                     QStringLiteral("Activala solamente cuando una versión anterior ya no pueda usarse."), left);
    m_force->setObjectName(QStringLiteral("forceSwitch"));
    connect(m_force, &QCheckBox::toggled, this, &AdminSystemSettingsScreen::mostrarChips);
    body->addWidget(caption(QStringLiteral("Novedades de la versión"), left));
    m_notes = new QPlainTextEdit(left);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setTabChangesFocus(true);
    // Five lines of the current font plus 20 px of padding. Example: a line spacing of 16 px gives
    // a height of 100 px.
    m_notes->setFixedHeight(QFontMetrics(m_notes->font()).lineSpacing() * 5 + 20);
    body->addWidget(m_notes);

    leftColumn->addWidget(sectionCard(QStringLiteral("Descargas"),
                                      QStringLiteral("La app abrirá la página general y allí se elegirá la plataforma."),
                                      left, &body));
    m_downloadPage = field(body, QStringLiteral("Página general de descarga"),
                           QStringLiteral("https://obranova.com.ar/descargas"), left);
    m_downloadPage->setObjectName(QStringLiteral("downloadPageField"));
    m_android = field(body, QStringLiteral("URL de Android APK"), QStringLiteral("https://"), left);
    m_android->setObjectName(QStringLiteral("androidField"));
    m_windows = field(body, QStringLiteral("URL del instalador de Windows"), QStringLiteral("https://"), left);
    m_windows->setObjectName(QStringLiteral("windowsField"));

    leftColumn->addWidget(sectionCard(
        QStringLiteral("Estado de registros"),
        QStringLiteral("Pausá solamente las altas nuevas sin afectar a los usuarios actuales."), left, &body));
    m_registro = toggle(body, QStringLiteral("Permitir nuevos registros"),
                        QStringLiteral("Al desactivarlo, los usuarios existentes siguen usando Obranova normalmente."),
                        left);
    m_registro->setObjectName(QStringLiteral("registroSwitch"));
    auto* note = new QLabel(QStringLiteral("Durante la prueba cerrada, el mantenimiento general permanece desactivado. "
                                           "Para pausar altas, usá “Permitir nuevos registros”: los testers y usuarios "
                                           "existentes no se ven afectados."),
                            left);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::orange())));
    body->addWidget(note);

    m_save = new PrimaryButton(QStringLiteral("Guardar configuración"), QStringLiteral("save"), m_form);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(48);
    connect(m_save, &QPushButton::clicked, this, &AdminSystemSettingsScreen::guardar);
    // Enter in a line field saves, as a form's default button would.
    for (QLineEdit* edit : {m_version, m_downloadPage, m_android, m_windows}) {
        connect(edit, &QLineEdit::returnPressed, this, &AdminSystemSettingsScreen::guardar);
    }
    // The left column takes the spare space, and the save button sits at the top beside or below
    // it.
    m_columns->addWidget(left, 1);
    m_columns->addWidget(m_save, 0, Qt::AlignTop);
    formColumn->addLayout(m_columns);
    column()->addWidget(m_form);
    column()->addStretch(1);

    // The title bar's refresh and the refresh keys both reload through cargar.
    connect(this, &AdminPage::refreshRequested, this, &AdminSystemSettingsScreen::cargar);
    cargar();
}

QString AdminSystemSettingsScreen::fieldError(QLineEdit* edit) const
{
    const QLabel* label = errorLabel(edit);
    // A message counts only while its label is visible within this screen, so the stale text of a
    // hidden label is ignored.
    return label && label->isVisibleTo(this) ? label->text() : QString();
}

QString AdminSystemSettingsScreen::snapshot() const
{
    // The switches count as typed work too.
    return fieldSnapshot(this) + QString::number(m_force->isChecked()) + QString::number(m_registro->isChecked());
}

bool AdminSystemSettingsScreen::hasUnsavedChanges() const
{
    // Only a loaded form holds work to lose.
    return !isLoading() && m_form->isVisibleTo(this) && snapshot() != m_snapshot;
}

bool AdminSystemSettingsScreen::twoColumns() const
{
    // True once resizeEvent has put the two parts side by side.
    return m_columns->direction() == QBoxLayout::LeftToRight;
}

void AdminSystemSettingsScreen::resizeEvent(QResizeEvent* event)
{
    AdminPage::resizeEvent(event);
    // At or above TwoColumns the parts sit side by side and the save button is held at 300 px.
    // Below it, the button's width limit is lifted so it can stretch under the column.
    const bool wide = width() >= TwoColumns;
    m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_save->setFixedWidth(wide ? 300 : QWIDGETSIZE_MAX);
    m_save->setMaximumWidth(wide ? 300 : QWIDGETSIZE_MAX);
}

void AdminSystemSettingsScreen::cargar()
{
    // A reload during a save would replace the typed values and the snapshot before the save
    // answers, so it is refused.
    if (m_saving) {
        return;
    }
    setLoading(true);
    m_error.clear();
    // The refresh button stays disabled until the answer arrives, which also blocks the refresh
    // keys that check it.
    refreshButton()->setEnabled(false);
    const AdminService service(m_context.api);
    const QFuture<std::optional<QJsonObject>> settings = service.systemSettings();
    const QFuture<bool> registro = service.betaRegistroHabilitado();
    // Both requests run at once, and the callback runs after both finish. The results are read
    // from the captured futures, not from the combined one.
    whenDone(QtFuture::whenAll(settings, registro), this, [this, settings, registro](const auto&) {
        // A settings future with no result counts as a failed load. A missing registration answer
        // is taken to mean registrations are open.
        const std::optional<QJsonObject> s = settings.resultCount() > 0 ? settings.result() : std::nullopt;
        const bool abierto = registro.resultCount() > 0 ? registro.result() : true;
        refreshButton()->setEnabled(true);
        setLoading(false);
        m_form->setVisible(s.has_value());
        m_errorBox->setVisible(!s);
        if (!s) {
            m_error = QStringLiteral("No se pudo cargar la configuración del sistema.");
            m_errorPanel->setMessage(m_error);
            Q_EMIT loaded();
            return;
        }
        // m_ajustes keeps the whole parsed object; guardar copies it before overwriting the fields
        // this form edits.
        m_ajustes = AjustesSistema::leer(*s);
        m_version->setText(m_ajustes.appVersion);
        m_force->setChecked(m_ajustes.forceUpdate);
        m_notes->setPlainText(m_ajustes.releaseNotes);
        m_downloadPage->setText(m_ajustes.downloadPage);
        m_android->setText(m_ajustes.androidUrl);
        m_windows->setText(m_ajustes.windowsUrl);
        m_registro->setChecked(abierto);
        for (QLineEdit* edit : {m_version, m_downloadPage, m_android, m_windows}) {
            // Error messages from an earlier attempt are cleared on each successful load.
            errorLabel(edit)->hide();
        }
        // Called explicitly because setChecked emits toggled only on a change, so a first load
        // with the switch off would otherwise leave the chip empty.
        mostrarChips();
        // The baseline is taken after every field is filled, so the loaded values never count as
        // changes.
        m_snapshot = snapshot();
        m_version->setFocus();
        Q_EMIT loaded();
    });
}

void AdminSystemSettingsScreen::mostrarChips()
{
    // Forcing shows orange with the "obligatoria" text and the accent colour otherwise, drawn like
    // AdminPage::badge with a 16% wash.
    const bool obligatoria = m_force->isChecked();
    const QColor color = obligatoria ? Theme::orange() : Theme::main().accent;
    QColor wash = color;
    wash.setAlphaF(0.16f);
    m_modeChip->setText(obligatoria ? QStringLiteral("Actualización obligatoria") : QStringLiteral("Actualización normal"));
    m_modeChip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                             " font-size: 11px; font-weight: 800;")
                                  .arg(Theme::css(wash), Theme::css(color)));
}

bool AdminSystemSettingsScreen::validar()
{
    QLineEdit* first = nullptr;
    // Sets or clears each field's message and remembers the first field that fails, in the order
    // checked below.
    auto check = [&first](QLineEdit* edit, const QString& message) {
        QLabel* label = errorLabel(edit);
        label->setText(message);
        label->setVisible(!message.isEmpty());
        if (!message.isEmpty() && !first) {
            first = edit;
        }
    };
    check(m_version, AjustesSistema::validarVersion(m_version->text()));
    check(m_downloadPage, AjustesSistema::validarUrl(m_downloadPage->text()));
    check(m_android, AjustesSistema::validarUrl(m_android->text()));
    check(m_windows, AjustesSistema::validarUrl(m_windows->text()));
    // Only the first failing field is scrolled into view and focused, checked in the order
    // version, download page, Android, Windows.
    if (first) {
        revealAndFocus(first);
    }
    return !first;
}

void AdminSystemSettingsScreen::guardar()
{
    // Ignored while saving, while loading, when a failed load has hidden the form, or when a field
    // is invalid; in that last case validar has already shown the messages.
    if (m_saving || isLoading() || !m_form->isVisible() || !validar()) {
        return;
    }
    // Setting m_saving and disabling refresh together keep cargar and a second guardar out until
    // both requests have answered.
    m_saving = true;
    m_save->setBusy(true, QStringLiteral("Guardando..."));
    refreshButton()->setEnabled(false);
    AjustesSistema a = m_ajustes;
    a.appVersion = m_version->text();
    a.forceUpdate = m_force->isChecked();
    a.releaseNotes = m_notes->toPlainText();
    a.downloadPage = m_downloadPage->text();
    a.androidUrl = m_android->text();
    a.windowsUrl = m_windows->text();
    // Read before sending, so flipping the switch while the requests run does not change what is
    // sent.
    const bool abierto = m_registro->isChecked();
    // The settings first, then the switch, whatever the first answer was.
    whenDone(AdminService(m_context.api).guardarSystemSettings(a.escribir()), this,
             [this, a, abierto](const AdminResult& settings) {
                 whenDone(AdminService(m_context.api).actualizarRegistroBeta(abierto), this,
                          [this, a, settings](bool registro) {
                              // The busy state is undone only after the second answer, so the
                              // button stays busy across both requests.
                              m_saving = false;
                              m_save->setBusy(false, QString());
                              refreshButton()->setEnabled(true);
                              if (settings.ok) {
                                  // m_ajustes follows the sent values only when the settings were
                                  // accepted, even if the registration update failed.
                                  m_ajustes = a;
                              }
                              if (settings.ok && registro) {
                                  // The snapshot moves only when both calls succeed, so after a
                                  // partial failure the form still reports unsaved changes.
                                  m_snapshot = snapshot();
                              }
                              if (settings.ok && registro) {
                                  SnackBar::show(this, QStringLiteral("Configuración guardada correctamente."),
                                                 SnackBar::Kind::Success);
                              } else if (settings.ok) {
                                  SnackBar::show(this,
                                                 QStringLiteral("La configuración se guardó, pero no se pudo actualizar "
                                                                "el estado de registros."),
                                                 SnackBar::Kind::Error);
                              } else {
                                  // When the settings save fails, the service's own message is
                                  // shown, whatever the registration answer was.
                                  SnackBar::show(this, settings.message, SnackBar::Kind::Error);
                              }
                              // saved carries true only when both requests succeeded.
                              Q_EMIT saved(settings.ok && registro);
                          });
             });
}
