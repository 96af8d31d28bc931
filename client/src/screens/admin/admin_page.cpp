/*
 * Builds the frame shared by the back-office screens, plus static styling helpers. The constructor
 * lays out a title bar with an optional back button and a refresh button, then a two-page stack.
 * Page 0 is the loading page and page 1 is a scrolling column, so setLoading and isLoading only
 * switch or test that index. refreshRequested fires from the button, from the refresh keys while
 * the button is enabled, and from abrirPantalla when a pushed screen returns. A BusyOverlay
 * created last covers everything for setBusy.
 */
#include "screens/admin/admin_page.h"

#include "widgets/back_button.h"
#include "widgets/busy_overlay.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/refresh_keys.h"
#include "widgets/scroll_column.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

AdminPage::AdminPage(const QString& objectName, const QString& title, const QString& refreshTip, bool withBack,
                     QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    Theme::paintBackground(this, objectName, Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("adminTitleBar"));
    auto* row = new QHBoxLayout(bar);
    // Without a back button the title gets the wider left margin of 24 instead of 12.
    row->setContentsMargins(withBack ? 12 : 24, 10, 16, 6);
    row->setSpacing(8);
    if (withBack) {
        row->addWidget(backButton(this, bar));
    }
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    label->setMinimumWidth(40);
    row->addWidget(label, 1);
    m_refresh = Buttons::icon(QStringLiteral("refresh"), refreshTip, Theme::main().text, bar);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    // A click re-emits as refreshRequested. The key path below checks the enabled state itself,
    // because it does not go through the button.
    connect(m_refresh, &QToolButton::clicked, this, &AdminPage::refreshRequested);
    row->addWidget(m_refresh);
    outer->addWidget(bar);
    // The desktop's pull-to-refresh, refused while the button is (loading, saving, busy).
    addRefreshKeys(this, [this] {
        if (m_refresh->isEnabled()) {
            Q_EMIT refreshRequested();
        }
    });

    // The loading page is added first, so it is index 0 and a new page shows the spinner until
    // setLoading(false) is called.
    m_pages->addWidget(loadingPage());
    const ScrollColumn page = makeScrollColumn(1180, {}, {24, 12, 24, 32}, 18);
    m_scroll = page.scroll;
    m_content = page.content;
    m_column = page.column;
    m_pages->addWidget(m_scroll);
    outer->addWidget(m_pages, 1);
    // Created after every other child, so it stacks above them.
    m_overlay = new BusyOverlay(this);
}

void AdminPage::abrirPantalla(QWidget* screen, bool reloadOnReturn)
{
    // With no enclosing navigation stack there is nowhere to show the screen, so it is scheduled
    // for deletion instead.
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        screen->deleteLater();
        return;
    }
    // The return value is ignored. Coming back triggers a reload only when reloadOnReturn is set,
    // which is the default.
    stack->push(screen, this, [this, reloadOnReturn](const QVariant&) {
        if (reloadOnReturn) {
            Q_EMIT refreshRequested();
        }
    });
}

bool AdminPage::isLoading() const
{
    // Index 0 is the loading page and index 1 the content.
    return m_pages->currentIndex() == 0;
}

bool AdminPage::isBusy() const
{
    return m_overlay->isBusy();
}

void AdminPage::setLoading(bool loading)
{
    m_pages->setCurrentIndex(loading ? 0 : 1);
}

void AdminPage::setBusy(bool busy)
{
    m_overlay->setBusy(busy);
}

// Maps each tone to a theme colour. Gris, and any value not listed, falls through to blue grey.
QColor AdminPage::color(ActividadAdmin::Tono tono)
{
    switch (tono) {
    case ActividadAdmin::Tono::Azul:
        return Theme::main().accent;
    case ActividadAdmin::Tono::Verde:
        return Theme::green();
    case ActividadAdmin::Tono::Rojo:
        return Theme::danger();
    case ActividadAdmin::Tono::Violeta:
        return Theme::purple();
    case ActividadAdmin::Tono::Ambar:
        return Theme::orange();
    case ActividadAdmin::Tono::Gris:
        break;
    }
    return Theme::blueGrey();
}

QWidget* AdminPage::section(const QString& title, const QString& line, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(2);
    auto* heading = new QLabel(title, box);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    column->addWidget(heading);
    // An empty line adds no subtitle label.
    if (!line.isEmpty()) {
        auto* text = new QLabel(line, box);
        text->setWordWrap(true);
        text->setProperty("role", QStringLiteral("subtitle"));
        column->addWidget(text);
    }
    return box;
}

QLabel* AdminPage::badge(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so badge text is never interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    QColor wash = color;
    // The background is the same colour at 16% opacity, and the text uses the full colour.
    wash.setAlphaF(0.16f);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                        " font-size: 11px; font-weight: 800;")
                             .arg(Theme::css(wash), Theme::css(color)));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QPushButton* AdminPage::chip(const QString& text, QWidget* parent)
{
    const Theme::Palette& p = Theme::main();
    // A checked chip is filled with the accent colour at 25% opacity.
    QColor on = p.accent;
    on.setAlphaF(0.25f);
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                         " border-radius: 16px; min-height: 32px; padding: 0 16px; font-weight: 700;"
                                         " color: %2; }"
                                         " QPushButton:hover, QPushButton:focus { border-color: %3; }"
                                         " QPushButton:checked { background: %4; border-color: %3; color: %5; }")
                              .arg(Theme::css(p.border), Theme::css(p.textSecondary), Theme::css(p.accent),
                                   Theme::css(on), Theme::css(p.text)));
    return button;
}

// The stack's pages are 0 for the spinner, 1 for the empty card and 2 for the card box, and
// callers switch between them by index. The stack has no parent until it is added to the column,
// which reparents it to the content widget.
AdminPage::CardArea AdminPage::addCardArea(QLabel* emptyLabel, int spacing)
{
    auto* stack = new QStackedWidget;
    auto* spinnerPage = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(new Spinner(32, spinnerPage), 0, Qt::AlignHCenter | Qt::AlignTop);
    stack->addWidget(spinnerPage);
    auto* empty = new Card(nullptr, 20);
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setProperty("role", QStringLiteral("secondary"));
    empty->body()->addWidget(emptyLabel);
    stack->addWidget(empty);
    auto* box = new QWidget;
    auto* cards = new QVBoxLayout(box);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(spacing);
    stack->addWidget(box);
    column()->addWidget(stack);
    // The stretch after the stack keeps short lists at the top of the column.
    column()->addStretch(1);
    return {stack, box, cards};
}
