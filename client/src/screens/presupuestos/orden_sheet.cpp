/*
 * A bottom sheet with a title and one checkable option per order from
 * FiltrosPresupuestos::ordenes(). The current order shows a checked radio icon in the accent
 * colour. A click dismisses the sheet and then emits ordenChosen; m_options keeps each button for
 * option().
 */
#include "screens/presupuestos/orden_sheet.h"

#include "widgets/sheet_option.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OrdenSheet::OrdenSheet(QWidget* anchor, OrdenPresupuestos actual)
    : BottomSheet(anchor)
{
    auto* title = new QLabel(QStringLiteral("Ordenar presupuestos"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; padding: 6px 8px 8px 8px;"));
    body()->addWidget(title);
    for (const OrdenPresupuestos orden : FiltrosPresupuestos::ordenes()) {
        const bool selected = orden == actual;
        SheetOption::Item item;
        item.icon = FiltrosPresupuestos::icono(orden);
        item.title = FiltrosPresupuestos::etiqueta(orden);
        item.trailingIcon
            = selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked");
        item.trailingColor = selected ? Theme::main().accent : Theme::main().textSecondary;
        auto* option = SheetOption::create(this, item);
        option->setCheckable(true);
        option->setChecked(selected);
        // The sheet dismisses itself before emitting, so a receiver that opens something else
        // finds it already closing.
        connect(option, &QPushButton::clicked, this, [this, orden] {
            dismiss();
            Q_EMIT ordenChosen(orden);
        });
        body()->addWidget(option);
        // Orders are keyed by their int value, so option() returns null for an order with no
        // button.
        m_options.insert(int(orden), option);
    }
}
