/*
 * Turns a form's editable text into one comparable string, and uses it to decide whether leaving a
 * set of screens needs a confirmation first. A form implements UnsavedChanges and compares a fresh
 * fieldSnapshot with the one it took on opening. hasUnsavedChanges checks any widget by casting it
 * to that interface. leaveAfterConfirming either leaves at once or waits for the dialog's answer.
 */
#include "widgets/unsaved_changes.h"

#include "widgets/overlay_dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

QString UnsavedChanges::fieldSnapshot(const QWidget* form)
{
    QString snapshot;
    // findChildren searches recursively, so fields nested in sub-layouts or child widgets are
    // included.
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (const QWidget* child : children) {
        if (const auto* line = qobject_cast<const QLineEdit*>(child)) {
            // A drop-down's own editor is not a field of the form.
            if (!line->parentWidget() || !line->parentWidget()->inherits("QComboBox")) {
                snapshot += line->text();
            }
        } else if (const auto* text = qobject_cast<const QPlainTextEdit*>(child)) {
            snapshot += text->toPlainText();
        } else {
            // Widgets other than the two text kinds add no separator, so adding buttons or labels
            // to a form does not change its snapshot.
            continue;
        }
        snapshot += QChar(0x1F); // unit separator: "ab"+"" differs from "a"+"b"
    }
    return snapshot;
}

bool hasUnsavedChanges(const QWidget* screen)
{
    // dynamic_cast is needed because UnsavedChanges is a separate base, not a QWidget subclass.
    // Screens that don't implement it, and a null screen, count as having nothing unsaved.
    const auto* form = dynamic_cast<const UnsavedChanges*>(screen);
    return form && form->hasUnsavedChanges();
}

void leaveAfterConfirming(QWidget* anchor, const QList<QWidget*>& screens, const std::function<void()>& leave,
                          const std::function<void()>& stay)
{
    const bool unsaved = std::any_of(screens.begin(), screens.end(), [](const QWidget* s) { return hasUnsavedChanges(s); });
    if (!unsaved) {
        leave();
        return;
    }
    auto* dialog = OverlayDialog::confirm(anchor, QStringLiteral("¿Descartar los cambios?"),
                                          QStringLiteral("Lo que cargaste en el formulario todavía no se guardó y se va a perder."),
                                          QStringLiteral("Descartar"));
    // The guard stops leave or stay from running if the anchor has already been destroyed when the
    // dialog reports its choice.
    QPointer<QWidget> guard(anchor);
    QObject::connect(dialog, &OverlayDialog::finished, anchor, [guard, leave, stay](const QString& choice) {
        if (!guard) {
            return;
        }
        // Only the exact "Descartar" choice leaves. Any other choice string keeps the user on the
        // form, and stay may be empty.
        if (choice == QStringLiteral("Descartar")) {
            leave();
        } else if (stay) {
            stay();
        }
    });
    dialog->open();
}
