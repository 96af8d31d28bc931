/*
 * Shows a page's title as a large heading at the top of an otherwise empty screen, optionally
 * under a TitleBar that carries the same title.
 */
#include "screens/home/page_title_screen.h"

#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PageTitleScreen::PageTitleScreen(const QString& title, bool withBackBar, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
    Theme::paintBackground(this, QStringLiteral("PageTitleScreen"), Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (withBackBar) {
        column->addWidget(new TitleBar(title, this));
    }
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 800;"));
    auto* headingRow = new QVBoxLayout;
    // The heading sits 12 pixels below a back bar, or 32 pixels from the top when there is none,
    // with 36 pixels on each side.
    headingRow->setContentsMargins(36, withBackBar ? 12 : 32, 36, 0);
    headingRow->addWidget(heading);
    column->addLayout(headingRow);
    column->addStretch(1);
}
