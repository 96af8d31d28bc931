/*
 * Bottom sheet for one client: a title with the client's visible name, then four options built
 * through SheetOption, each tagged with an object name. Every option, when clicked, dismisses the
 * sheet and then emits chosen with its Opcion. The receiver decides what happens next.
 */
#include "screens/clientes/cliente_menu_sheet.h"

#include "clientes/lista_clientes.h"
#include "widgets/sheet_option.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClienteMenuSheet::ClienteMenuSheet(QWidget* anchor, const Cliente& cliente)
    : BottomSheet(anchor)
{
    auto* title = new QLabel(ClienteTextos::nombreVisible(cliente), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; padding: 6px 8px 8px 8px;"));
    body()->addWidget(title);

    // Builds one option from an icon, a title and an icon colour, names it so it can be found by
    // object name, and appends it under the title.
    auto add = [this](const QString& icon, const QString& text, const QColor& color, const QString& name) {
        SheetOption::Item item;
        item.icon = icon;
        item.title = text;
        item.iconColor = color;
        QPushButton* option = SheetOption::create(this, item);
        option->setObjectName(name);
        body()->addWidget(option);
        return option;
    };
    QPushButton* ver = add(QStringLiteral("person"), QStringLiteral("Ver ficha"), Theme::main().accent,
                           QStringLiteral("verFichaOption"));
    m_agendar = add(QStringLiteral("event"), QStringLiteral("Agendar visita"), Theme::purple(),
                    QStringLiteral("agendarOption"));
    QPushButton* editar
        = add(QStringLiteral("edit"), QStringLiteral("Editar"), Theme::main().accent, QStringLiteral("editarOption"));
    QPushButton* eliminar
        = add(QStringLiteral("delete"), QStringLiteral("Eliminar"), Theme::danger(), QStringLiteral("eliminarOption"));
    // Recolours only Eliminar's title to the danger colour. If no child named "optionTitle"
    // exists, the title keeps its default style.
    if (auto* label = eliminar->findChild<QLabel*>(QStringLiteral("optionTitle"))) {
        label->setStyleSheet(
            QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::css(Theme::danger())));
    }

    // Dismissing before the emit means the sheet is already on its way out when the receiver
    // pushes a screen or opens a dialog.
    auto report = [this](QPushButton* button, Opcion opcion) {
        connect(button, &QPushButton::clicked, this, [this, opcion] {
            dismiss();
            Q_EMIT chosen(opcion);
        });
    };
    report(ver, Opcion::VerFicha);
    report(m_agendar, Opcion::Agendar);
    report(editar, Opcion::Editar);
    report(eliminar, Opcion::Eliminar);
}
