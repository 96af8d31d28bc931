/*
 * Builds a fixed 64-pixel-high bar holding a back icon button and a bold title in one row.
 * Clicking back pops the current screen from whichever NavigationStack encloses the bar.
 */
#include "widgets/title_bar.h"

#include "widgets/buttons.h"
#include "widgets/navigation_stack.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TitleBar::TitleBar(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(64);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 20, 8);
    row->setSpacing(8);
    auto* back = Buttons::icon(QStringLiteral("arrow_back"), QStringLiteral("Volver"), Theme::main().text, this);
    back->setObjectName(QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, this, [this] {
        // NavigationStack::of may return null, for example when the bar is shown outside a stack;
        // the click then does nothing.
        if (NavigationStack* stack = NavigationStack::of(this)) {
            stack->goBack();
        }
    });
    row->addWidget(back);
    auto* label = new QLabel(title, this);
    label->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    // Stretch factor 1 gives the title all the width the button leaves, which keeps the button at
    // the left edge.
    row->addWidget(label, 1);
}
