/*
 * Builds the administration forms inside an overlay dialog. Each field helper wraps its editor in
 * a labelled box with optional help text and a hidden error label, records it in hashes keyed by
 * the field key, and appends the box to a scrolling column. The first editor added gets the focus
 * when abrir() opens the dialog. validar() checks the required keys, shows their messages and
 * focuses the first blank field; the owner reads values with valor(), locks the buttons with
 * setGuardando() and closes with cerrar(), which leads to cerrado. The form is parented to its
 * dialog, so deleting the dialog deletes the form.
 */
#include "screens/admin/admin_formulario.h"

#include "widgets/overlay_dialog.h"
#include "widgets/responsive.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Width handed to BreakpointWatcher in juntar(); from it upward, grouped fields sit side by side.
constexpr int kJuntosDesde = 640;
} // namespace

AdminFormulario::AdminFormulario(QWidget* anchor, const QString& titulo, const QString& mensaje, int ancho)
    : QObject(nullptr)
    , m_dialogo(new OverlayDialog(anchor, titulo, mensaje))
{
    // The form lives as long as its dialog.
    setParent(m_dialogo);
    // A click on the backdrop does not close the form, so typed values are not dropped by a stray
    // click.
    m_dialogo->setDismissOnBackdrop(false);
    m_dialogo->setPanelWidth(ancho);
    // The body is resizable inside the scroll area and horizontal scrolling is off, so fields take
    // the panel's width and only the column scrolls vertically.
    m_scroll = new QScrollArea(m_dialogo->panel());
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cuerpo = new QWidget;
    m_cuerpo->setObjectName(QStringLiteral("formularioCuerpo"));
    m_columna = new QVBoxLayout(m_cuerpo);
    m_columna->setContentsMargins(0, 0, 8, 0);
    m_columna->setSpacing(10);
    m_scroll->setWidget(m_cuerpo);
    m_dialogo->body()->addWidget(m_scroll);
    m_cancelar = m_dialogo->addButton(QStringLiteral("Cancelar"), OverlayDialog::Role::Cancel);
    m_guardar = m_dialogo->addButton(QStringLiteral("Guardar"), OverlayDialog::Role::Primary, false);
    m_guardar->setObjectName(QStringLiteral("guardarButton"));
    // Kept so setGuardando(false) can restore the label after showing the saving text.
    m_textoGuardar = m_guardar->text();
    // Guardar only signals the owner; validation and closing happen in the owner's handler through
    // validar() and cerrar().
    connect(m_guardar, &QPushButton::clicked, this, &AdminFormulario::guardarPulsado);
    // Only the "ok" choice that cerrar(true) passes counts as saved; Cancelar or the empty string
    // from cerrar(false) emit cerrado(false).
    connect(m_dialogo, &OverlayDialog::finished, this,
            [this](const QString& choice) { Q_EMIT cerrado(choice == QLatin1String("ok")); });
}

// Wraps an editor in label, optional help and error label, and returns the box; juntar() later
// finds this box as the editor's parent.
QWidget* AdminFormulario::campo(const QString& key, const QString& etiqueta, QWidget* editor, const QString& ayuda)
{
    auto* box = new QWidget(m_cuerpo);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(etiqueta, box);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // The label's buddy is the editor, so the label's mnemonic moves focus to it.
    label->setBuddy(editor);
    column->addWidget(label);
    editor->setParent(box);
    column->addWidget(editor);
    if (!ayuda.isEmpty()) {
        auto* help = new QLabel(ayuda, box);
        help->setWordWrap(true);
        help->setProperty("role", QStringLiteral("secondary"));
        column->addWidget(help);
    }
    auto* error = new QLabel(box);
    // The error label is named "error_" plus the key, so it never matches a required key in
    // validar().
    error->setObjectName(QStringLiteral("error_") + key);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::danger())));
    error->setVisible(false);
    column->addWidget(error);
    // validar() and error() find the label by key; a repeated key replaces the earlier entry in
    // the hash.
    m_errores.insert(key, error);
    m_columna->addWidget(box);
    // Only the first editor ever added is kept; abrir() focuses it.
    if (!m_primero) {
        m_primero = editor;
    }
    return box;
}

QLineEdit* AdminFormulario::linea(const QString& key, const QString& etiqueta, const QString& texto,
                                  const QString& requerido, const QString& ayuda)
{
    auto* edit = new QLineEdit(texto);
    // The object name is the key, which is how validar() matches editors to required messages.
    edit->setObjectName(key);
    // A long value shows its beginning, not its end.
    edit->setCursorPosition(0);
    campo(key, etiqueta, edit, ayuda);
    m_lineas.insert(key, edit);
    if (!requerido.isEmpty()) {
        m_requeridos.insert(key, requerido);
    }
    // Enter in a line saves, as the dialog's default button.
    connect(edit, &QLineEdit::returnPressed, m_guardar, &QPushButton::click);
    return edit;
}

QPlainTextEdit* AdminFormulario::texto(const QString& key, const QString& etiqueta, const QString& texto, int lineas,
                                       int maximo)
{
    auto* edit = new QPlainTextEdit(texto);
    edit->setObjectName(key);
    edit->setTabChangesFocus(true);
    // Height is lines times line spacing plus a fixed 18; with a spacing of 17 and 3 lines that is
    // 69.
    edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() * lineas + 18);
    // A maximo of 0 or less means no limit. Trimming with setPlainText fires textChanged again,
    // but the text is then exactly maximo long, so it stops.
    if (maximo > 0) {
        connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maximo] {
            if (edit->toPlainText().size() > maximo) {
                edit->setPlainText(edit->toPlainText().left(maximo));
                edit->moveCursor(QTextCursor::End);
            }
        });
    }
    // Text areas never enter m_requeridos, so validar() never flags them.
    campo(key, etiqueta, edit, {});
    m_textos.insert(key, edit);
    return edit;
}

// A required combo counts as blank unless its current item's data is a positive integer.
QComboBox* AdminFormulario::combo(const QString& key, const QString& etiqueta, const QString& requerido)
{
    auto* box = new QComboBox;
    box->setObjectName(key);
    campo(key, etiqueta, box, {});
    m_combos.insert(key, box);
    if (!requerido.isEmpty()) {
        m_requeridos.insert(key, requerido);
    }
    return box;
}

// The switch has no key: no error label, no hash entry, no value through valor(); the caller keeps
// the returned checkbox.
QCheckBox* AdminFormulario::interruptor(const QString& etiqueta, const QString& ayuda, bool activo)
{
    auto* box = new QWidget(m_cuerpo);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    auto* check = new QCheckBox(etiqueta, box);
    check->setChecked(activo);
    check->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(check);
    auto* help = new QLabel(ayuda, box);
    help->setWordWrap(true);
    help->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(help);
    m_columna->addWidget(box);
    return check;
}

// Each entry must be an editor made by campo(); its box is moved from the column into a new row.
// The row is appended at the end, so the group comes after any fields added since.
void AdminFormulario::juntar(const QList<QWidget*>& campos)
{
    auto* row = new QWidget(m_cuerpo);
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Side by side only where they fit; one under the other in a narrow window.
    auto* watcher = new BreakpointWatcher(m_dialogo->parentWidget(), kJuntosDesde);
    // The watcher is owned by the row and is deleted with it.
    watcher->setParent(row);
    const auto orientar
        = [layout](bool wide) { layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom); };
    // Sets the direction once now, then again on every breakpoint crossing.
    orientar(watcher->isWide());
    connect(watcher, &BreakpointWatcher::wideChanged, row, orientar);
    for (QWidget* editor : campos) {
        // The editor's labelled box is its parent.
        QWidget* box = editor->parentWidget();
        m_columna->removeWidget(box);
        box->setParent(row);
        // Equal stretch gives the boxes equal widths; top alignment keeps them level when one
        // shows an error line.
        layout->addWidget(box, 1, Qt::AlignTop);
    }
    m_columna->addWidget(row);
}

void AdminFormulario::agregar(QWidget* widget)
{
    widget->setParent(m_cuerpo);
    m_columna->addWidget(widget);
}

// Line edits are searched before text areas; combos and unknown keys give "". Whitespace is
// trimmed, so a field of spaces counts as blank.
QString AdminFormulario::valor(const QString& key) const
{
    if (auto* line = m_lineas.value(key)) {
        return line->text().trimmed();
    }
    if (auto* text = m_textos.value(key)) {
        return text->toPlainText().trimmed();
    }
    return {};
}

QString AdminFormulario::error(const QString& key) const
{
    auto* label = m_errores.value(key);
    return label && !label->isHidden() ? label->text() : QString();
}

// Hides every error first, so fields filled since the last attempt lose their messages; returns
// true only when no required field is blank.
bool AdminFormulario::validar()
{
    QWidget* first = nullptr;
    for (auto it = m_errores.begin(); it != m_errores.end(); ++it) {
        it.value()->setVisible(false);
    }
    // In the order the fields appear.
    const QList<QWidget*> editors = m_cuerpo->findChildren<QWidget*>();
    for (QWidget* editor : editors) {
        const QString key = editor->objectName();
        if (!m_requeridos.contains(key)) {
            continue;
        }
        bool blank = false;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A placeholder item with data 0 or no data converts to 0 and counts as blank.
            blank = box->currentData().toLongLong() <= 0;
        } else {
            blank = valor(key).isEmpty();
        }
        if (blank) {
            QLabel* label = m_errores.value(key);
            label->setText(m_requeridos.value(key));
            label->setVisible(true);
            if (!first) {
                first = editor;
            }
        }
    }
    if (first) {
        m_scroll->ensureWidgetVisible(first);
        first->setFocus();
    }
    return !first;
}

void AdminFormulario::setGuardando(bool guardando, const QString& textoGuardando)
{
    // Both buttons are disabled while saving, so neither a second save nor a cancel can start
    // mid-request.
    m_guardar->setEnabled(!guardando);
    m_cancelar->setEnabled(!guardando);
    m_guardar->setText(guardando ? textoGuardando : m_textoGuardar);
}

void AdminFormulario::abrir()
{
    // The column scrolls inside the dialog, which never grows past the window.
    const QWidget* host = m_dialogo->parentWidget();
    // Minimum height is the smaller of the body's hint plus 4 and the host height minus 260 (never
    // below 160): a 500 hint in a 900 host gives 504; in a 300 host gives 160.
    m_scroll->setMinimumHeight(std::min(m_cuerpo->sizeHint().height() + 4, std::max(160, host->height() - 260)));
    m_dialogo->open();
    if (m_primero) {
        // Focus is set on the next event-loop turn, after the dialog has opened; the QPointer
        // skips it if the editor was destroyed meanwhile.
        QTimer::singleShot(0, m_primero, [w = QPointer<QWidget>(m_primero)] {
            if (w) {
                w->setFocus();
            }
        });
    }
}

void AdminFormulario::cerrar(bool guardado)
{
    // m_dialogo is a QPointer, so once the dialog is gone this does nothing.
    if (m_dialogo) {
        m_dialogo->choose(guardado ? QStringLiteral("ok") : QString());
    }
}
