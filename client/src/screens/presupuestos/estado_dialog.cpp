/*
 * Builds the status dialog with one option for each label from EstadoPresupuesto::labels(). Each
 * option gets the icon and colour EstadoLook gives its kind, and clicking it finishes the dialog
 * through choose with that label.
 */
#include "screens/presupuestos/estado_dialog.h"

#include "models/presupuesto.h"
#include "screens/presupuestos/estado_look.h"
#include "widgets/sheet_option.h"

#include <QPushButton>
#include <QVBoxLayout>

EstadoDialog::EstadoDialog(QWidget* anchor, const QString& actual)
    : OverlayDialog(anchor, QStringLiteral("Cambiar estado"))
{
    for (const QString& label : EstadoPresupuesto::labels()) {
        const EstadoPresupuesto::Kind kind = EstadoPresupuesto::kindOf(label);
        SheetOption::Item item;
        item.icon = EstadoLook::icon(kind);
        item.iconColor = EstadoLook::color(kind);
        item.title = label;
        // Compares without case, so an actual of "pendiente" puts a check, in the status colour,
        // on "Pendiente".
        if (label.toLower() == actual.toLower()) {
            item.trailingIcon = QStringLiteral("check");
            item.trailingColor = EstadoLook::color(kind);
        }
        QPushButton* option = SheetOption::create(this, item);
        connect(option, &QPushButton::clicked, this, [this, label] { choose(label); });
        body()->addWidget(option);
        m_options.insert(label, option);
    }
}
