#include "widgets/back_button.h"

#include "widgets/buttons.h"
#include "widgets/navigation_stack.h"
#include "widgets/theme.h"

#include <QToolButton>

void popOnClick(QAbstractButton* button, QWidget* screen)
{
    QObject::connect(button, &QAbstractButton::clicked, screen, [screen] {
        if (NavigationStack* stack = NavigationStack::of(screen)) {
            stack->pop();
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
