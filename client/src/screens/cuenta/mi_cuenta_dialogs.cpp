/*
 * Builds the account screen's form dialogs on top of OverlayDialog. FormDialog keeps, for each
 * field, a rule callback and a hidden message label; validate() runs every rule, shows or hides
 * each message and focuses the first field that failed. The three dialogs add their fields through
 * addField with rules from CuentaReglas or simple local checks, then wire their main button so it
 * calls choose() only after validate() passes. The rules capture `this` and read the dialog's own
 * fields at the moment validate() runs, not when they are created.
 */
#include "screens/cuenta/mi_cuenta_dialogs.h"

#include "cuenta/cuenta_reglas.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The "role" property is what the stylesheet keys on (for example "secondary" or "caption").
QLabel* paragraph(const QString& text, const QString& role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", role);
    label->setWordWrap(true);
    return label;
}

std::optional<QString> required(const TextField* field, const QString& message)
{
    // Only an empty text fails: a field holding just a space passes this check.
    return field->text().isEmpty() ? std::optional(message) : std::nullopt;
}

} // namespace

FormDialog::FormDialog(QWidget* anchor, const QString& title, int width)
    : OverlayDialog(anchor, title)
{
    setPanelWidth(width);
}

TextField* FormDialog::addField(const QString& label, const QString& icon, Rule rule, bool password)
{
    // Field and message go into the panel that holds body(), so the message sits directly under
    // its field.
    QWidget* panel = body()->parentWidget();
    auto* field = new TextField(label, icon, panel);
    if (password) {
        field->makePassword();
    }
    auto* message = new QLabel(panel);
    message->setWordWrap(true);
    message->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(Theme::css(Theme::danger())));
    message->hide();
    body()->addWidget(field);
    body()->addWidget(message);
    // Fields are checked in the order they were added, and that order decides which one gets focus
    // on failure.
    m_checks.push_back({field, message, std::move(rule)});
    return field;
}

bool FormDialog::validate()
{
    TextField* first = nullptr;
    for (const Checked& c : m_checks) {
        // Every rule runs, with no stop at the first failure, so all bad fields show their
        // messages at once and fields that now pass lose their old message. For example, an empty
        // current password plus a mismatched repetition shows both messages and focuses the
        // current password.
        const std::optional<QString> problem = c.rule();
        c.message->setText(problem.value_or(QString()));
        c.message->setVisible(problem.has_value());
        if (problem && !first) {
            first = c.field;
        }
    }
    if (first) {
        first->edit()->setFocus();
    }
    return !first;
}

QString FormDialog::problem(const TextField* field) const
{
    for (const Checked& c : m_checks) {
        if (c.field == field) {
            // isVisibleTo(parent) reads the label's own shown/hidden state, so this works even
            // when the dialog itself is not on screen; a field that was never added yields an
            // empty string.
            return c.message->isVisibleTo(c.message->parentWidget()) ? c.message->text() : QString();
        }
    }
    return {};
}

void FormDialog::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press here, without calling OverlayDialog's handler, is what keeps a click
    // beside the card from closing the form.
    event->accept();
}

EditarPerfilDialog::EditarPerfilDialog(QWidget* anchor, const Valores& actuales)
    : FormDialog(anchor, u"Editar perfil"_s, 520)
    , m_correoActual(actuales.correo)
{
    setObjectName(u"editarPerfilDialog"_s);
    m_nombre = addField(u"Nombre y apellido"_s, u"person"_s, [this] { return CuentaReglas::problemaNombre(m_nombre->text()); });
    m_correo = addField(u"Correo electrónico"_s, u"email"_s, [this] { return CuentaReglas::problemaCorreo(m_correo->text()); });
    m_correo->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    m_telefono = addField(u"Teléfono"_s, u"phone"_s, [this] { return CuentaReglas::problemaTelefono(m_telefono->text()); });
    m_telefono->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_ciudad = addField(u"Ciudad"_s, u"location_on"_s, [this] { return CuentaReglas::problemaCiudad(m_ciudad->text()); });
    m_aviso = paragraph(u"Al guardar el nuevo correo, deberás usarlo para iniciar sesión la próxima vez."_s,
                        u"secondary"_s, body()->parentWidget());
    body()->addWidget(m_aviso);
    // Passes whenever the e-mail is unchanged; otherwise a password made only of spaces still
    // fails, because it is trimmed.
    m_contrasena = addField(u"Contraseña actual"_s, u"lock"_s, [this]() -> std::optional<QString> {
        if (!pideContrasena()) {
            return std::nullopt;
        }
        return m_contrasena->text().trimmed().isEmpty() ? std::optional(u"Ingresá tu contraseña actual."_s)
                                                        : std::nullopt;
    }, true);

    m_nombre->setText(actuales.nombre);
    m_correo->setText(actuales.correo);
    m_telefono->setText(actuales.telefono);
    m_ciudad->setText(actuales.ciudad);
    // Connected after the initial texts are set, then run once by hand so the notice and password
    // field start hidden for an unchanged e-mail.
    connect(m_correo->edit(), &QLineEdit::textChanged, this, &EditarPerfilDialog::actualizarCorreo);
    actualizarCorreo();

    addButton(u"Cancelar"_s, Role::Cancel);
    m_guardar = addButton(u"Guardar cambios"_s, Role::Primary, false);
    m_guardar->setObjectName(u"guardarPerfil"_s);
    // The dialog finishes with the button's text as its choice only after every rule passes.
    connect(m_guardar, &QPushButton::clicked, this, [this] {
        if (validate()) {
            choose(m_guardar->text());
        }
    });
    setFocusProxy(m_nombre->edit());
}

bool EditarPerfilDialog::pideContrasena() const
{
    return CuentaReglas::cambiaCorreo(m_correo->text(), m_correoActual);
}

void EditarPerfilDialog::actualizarCorreo()
{
    const bool pide = pideContrasena();
    m_aviso->setVisible(pide);
    m_contrasena->setVisible(pide);
}

EditarPerfilDialog::Valores EditarPerfilDialog::valores() const
{
    // The password is returned only when the e-mail changed, so an unchanged address never sends a
    // password that was typed and then made unnecessary.
    return {m_nombre->text(), m_correo->text(), m_telefono->text(), m_ciudad->text(),
            pideContrasena() ? m_contrasena->text() : QString()};
}

CambiarContrasenaDialog::CambiarContrasenaDialog(QWidget* anchor)
    : FormDialog(anchor, u"Cambiar contraseña"_s, 430)
{
    setObjectName(u"cambiarContrasenaDialog"_s);
    m_actual = addField(u"Contraseña actual"_s, u"lock"_s,
                        [this] { return required(m_actual, u"Ingresá tu contraseña actual."_s); }, true);
    m_nueva = addField(u"Nueva contraseña"_s, u"lock_reset"_s,
                       [this] { return CuentaReglas::problemaNuevaContrasena(m_nueva->text()); }, true);
    // Compares the exact texts, spaces included.
    m_repetir = addField(u"Repetir nueva contraseña"_s, u"lock_reset"_s, [this]() -> std::optional<QString> {
        return m_repetir->text() == m_nueva->text() ? std::nullopt : std::optional(u"Las contraseñas no coinciden."_s);
    }, true);
    body()->addWidget(paragraph(u"Usá al menos 8 caracteres, con letras y números."_s, u"caption"_s,
                                body()->parentWidget()));
    addButton(u"Cancelar"_s, Role::Cancel);
    m_cambiar = addButton(u"Cambiar contraseña"_s, Role::Primary, false);
    m_cambiar->setObjectName(u"cambiarContrasena"_s);
    connect(m_cambiar, &QPushButton::clicked, this, [this] {
        if (validate()) {
            choose(m_cambiar->text());
        }
    });
    setFocusProxy(m_actual->edit());
}

EliminarCuentaDialog::EliminarCuentaDialog(QWidget* anchor)
    : FormDialog(anchor, u"Eliminar cuenta"_s, 470)
{
    setObjectName(u"eliminarCuentaDialog"_s);
    body()->addWidget(paragraph(u"Esta acción inicia la eliminación de tu cuenta y de los datos asociados. No se "
                                "puede deshacer una vez procesada."_s,
                                u"secondary"_s, body()->parentWidget()));
    m_contrasena = addField(u"Contraseña"_s, u"lock"_s,
                            [this] { return required(m_contrasena, u"Ingresá tu contraseña."_s); }, true);
    m_repetir = addField(u"Repetir contraseña"_s, u"lock"_s, [this]() -> std::optional<QString> {
        return m_repetir->text() == m_contrasena->text() ? std::nullopt
                                                         : std::optional(u"Las contraseñas no coinciden."_s);
    }, true);
    m_entiendo = new QCheckBox(u"Entiendo que la eliminación es irreversible."_s, body()->parentWidget());
    m_entiendo->setObjectName(u"entiendoBox"_s);
    body()->addWidget(m_entiendo);
    addButton(u"Cancelar"_s, Role::Cancel);
    m_solicitar = addButton(u"Solicitar eliminación"_s, Role::Danger, false);
    m_solicitar->setObjectName(u"solicitarEliminacion"_s);
    connect(m_solicitar, &QPushButton::clicked, this, [this] {
        if (!validate()) {
            return;
        }
        // The checkbox is checked only after the fields pass, and a missing tick is reported with
        // a snack bar instead of a message under a field.
        if (!m_entiendo->isChecked()) {
            SnackBar::show(this, u"Confirmá que entendés que la eliminación es irreversible."_s, SnackBar::Kind::Error);
            return;
        }
        choose(m_solicitar->text());
    });
    setFocusProxy(m_contrasena->edit());
}
