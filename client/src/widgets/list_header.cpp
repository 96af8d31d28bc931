/*
 * Builds the head of a list page: an optional back button and the title column on the left, and
 * refresh and primary buttons on the right. Every widget is parented to `parent`, and the pieces
 * come back in a ListHeader for the page to fill in and connect.
 */
#include "widgets/list_header.h"

#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

ListHeader makeListHeader(QWidget* screen, QWidget* parent, const QString& title, const QString& primaryText,
                          const QString& primaryIcon, bool withBack)
{
    ListHeader header;
    // A QBoxLayout and not a QHBoxLayout, so the page can later switch its direction when it is
    // narrow.
    header.layout = new QBoxLayout(QBoxLayout::LeftToRight);
    header.layout->setSpacing(14);
    auto* titles = new QHBoxLayout;
    titles->setSpacing(8);
    if (withBack) {
        titles->addWidget(backButton(screen, parent), 0, Qt::AlignTop);
    }
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(4);
    auto* titleLabel = new QLabel(title, parent);
    titleLabel->setProperty("role", QStringLiteral("title"));
    titleColumn->addWidget(titleLabel);
    // Left empty here; the page writes the count text.
    header.count = new QLabel(parent);
    header.count->setObjectName(QStringLiteral("registeredCount"));
    header.count->setProperty("role", QStringLiteral("subtitle"));
    titleColumn->addWidget(header.count);
    titles->addLayout(titleColumn, 1);
    // Stretch 1 gives the titles all the spare width, which pushes the actions to the right end.
    header.layout->addLayout(titles, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    header.refresh = Buttons::icon(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Theme::main().text, parent);
    header.refresh->setObjectName(QStringLiteral("refreshButton"));
    actions->addWidget(header.refresh);
    header.primary = Buttons::primary(primaryText, primaryIcon, parent);
    header.primary->setObjectName(QStringLiteral("newButton"));
    actions->addWidget(header.primary);
    actions->addStretch(0);
    header.layout->addLayout(actions);
    return header;
}
