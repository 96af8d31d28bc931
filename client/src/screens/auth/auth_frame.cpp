/*
 * Builds the frame shared by the auth screens. A scrolling page centres a content widget capped at
 * maxWidth, and the screen's three parts are placed in that widget's grid. setParts takes the
 * parts and arranges them for the current width. After that, arrange reruns each time the
 * BreakpointWatcher reports a crossing. fitCard adjusts the card's minimum width after each
 * arrangement and each resize.
 */
#include "screens/auth/auth_frame.h"

#include "widgets/responsive.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

AuthFrame::AuthFrame(int breakpoint, int maxWidth, QWidget* parent)
    : GlowBackground(parent)
    , m_watcher(new BreakpointWatcher(this, breakpoint))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_grid(new QGridLayout)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    // Centre a column of at most maxWidth inside the scrolling page.
    auto* page = new QWidget;
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(20, 28, 20, 28);
    pageRow->addStretch();
    m_content->setMaximumWidth(maxWidth);
    m_content->setLayout(m_grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // The content takes extra width first, up to maxWidth; beyond that the stretches on both sides
    // share the remainder, which centres it.
    pageRow->addWidget(m_content, 100);
    pageRow->addStretch();
    m_scroll->setWidget(page);

    connect(m_watcher, &BreakpointWatcher::wideChanged, this, &AuthFrame::arrange);
}

bool AuthFrame::isTwoColumn() const
{
    return m_watcher->isWide();
}

void AuthFrame::setParts(QWidget* brandPanel, QWidget* compactBrand, QWidget* card)
{
    m_brandPanel = brandPanel;
    m_compactBrand = compactBrand;
    m_card = card;
    for (QWidget* w : {brandPanel, compactBrand, card}) {
        // Reparenting to m_content means the frame's widget tree owns and deletes the parts.
        w->setParent(m_content);
    }
    card->setMaximumWidth(470);
    // wideChanged fires only on a change, so the first arrangement for the current width has to be
    // done here.
    arrange(m_watcher->isWide());
}

void AuthFrame::arrange(bool wide)
{
    // The watcher can fire before setParts; with no card there is nothing to place.
    if (!m_card) {
        return;
    }
    // Each part is taken out before being re-added, so a widget never sits in two cells.
    for (QWidget* w : {m_brandPanel, m_compactBrand, m_card}) {
        m_grid->removeWidget(w);
    }
    // Reset stretch factors left by the other arrangement.
    for (int i = 0; i < 3; ++i) {
        m_grid->setRowStretch(i, 0);
        m_grid->setColumnStretch(i, 0);
    }
    m_brandPanel->setVisible(wide);
    m_compactBrand->setVisible(!wide);
    if (wide) {
        m_grid->setHorizontalSpacing(56);
        m_grid->addWidget(m_brandPanel, 1, 0, Qt::AlignVCenter);
        m_grid->addWidget(m_card, 1, 1, Qt::AlignVCenter);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
        // Empty stretching rows 0 and 2 around row 1 centre both columns vertically.
        m_grid->setRowStretch(0, 1);
        m_grid->setRowStretch(2, 1);
    } else {
        m_grid->setVerticalSpacing(22);
        m_grid->addWidget(m_compactBrand, 0, 0, Qt::AlignHCenter);
        m_grid->addWidget(m_card, 1, 0, Qt::AlignHCenter | Qt::AlignTop);
        // Compact mode stretches only row 2, which keeps the brand and card at the top.
        m_grid->setRowStretch(2, 1);
    }
    fitCard();
}

void AuthFrame::resizeEvent(QResizeEvent* event)
{
    GlowBackground::resizeEvent(event);
    fitCard();
}

void AuthFrame::fitCard()
{
    if (!m_card) {
        return;
    }
    // Compact: the card takes the width there is, up to its maximum. Wide: its column decides.
    if (m_watcher->isWide()) {
        m_card->setMinimumWidth(0);
    } else {
        // Example: width 400 gives 344; width 600 is capped at 470; width 30 gives 0.
        m_card->setMinimumWidth(std::min(470, std::max(0, width() - 56)));
    }
}
