/*
 * Wires back navigation. popOnClick connects a click to goBack on the NavigationStack found for
 * the screen, backButton builds the themed arrow with that wiring, and backRow sets the arrow at
 * the left of a stretching bar.
 */
#include "widgets/back_button.h"

#include "widgets/buttons.h"
#include "widgets/navigation_stack.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QToolButton>

void popOnClick(QAbstractButton* button, QWidget* screen)
{
    // With screen as the context object, the connection ends when the screen is destroyed; if no
    // stack holds the screen, the click does nothing.
    QObject::connect(button, &QAbstractButton::clicked, screen, [screen] {
        if (NavigationStack* stack = NavigationStack::of(screen)) {
            stack->goBack();
        }
    });
}

QToolButton* backButton(QWidget* screen, QWidget* parent)
{
    auto* back = Buttons::icon(QStringLiteral("arrow_back"), QStringLiteral("Volver"), Theme::main().text, parent);
    back->setObjectName(QStringLiteral("backButton"));
    popOnClick(back, screen);
    return back;
}

QWidget* backRow(QWidget* screen, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("stateBackRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 0);
    layout->addWidget(backButton(screen, row));
    layout->addStretch(1);
    return row;
}
