/*
 * Puts an EmptyState and the action button, centred between stretches, on a new page with no
 * parent; adding the button to the layout reparents it into the page.
 */
#include "widgets/empty_state_page.h"

#include "widgets/empty_state.h"

#include <QPushButton>
#include <QVBoxLayout>

QWidget* emptyStatePage(const QString& icon, const QString& title, const QString& line, QPushButton* action)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(new EmptyState(icon, title, line, page));
    layout->addWidget(action, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}
