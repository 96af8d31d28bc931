/*
 * Lays out the bar on top of the support screens: an optional back button, a stretching column
 * with the title and a subtitle, and a row of trailing actions. The full title is kept in
 * m_fullTitle. The label only ever shows a version cut to fit, recomputed in elide() at
 * construction and after every resize. The subtitle stays hidden until it is given non-empty text.
 */
#include "screens/soporte/soporte_app_bar.h"

#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

SupportAppBar::SupportAppBar(QWidget* screen, const QString& title, bool withBack, QWidget* parent)
    : QWidget(parent)
    , m_fullTitle(title)
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_actions(new QHBoxLayout)
{
    setObjectName(u"supportAppBar"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 20, 8);
    row->setSpacing(10);
    if (withBack) {
        row->addWidget(backButton(screen, this), 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(u"appBarTitle"_s);
    m_title->setProperty("role", u"title"_s);
    m_title->setTextFormat(Qt::PlainText);
    // This 40 px minimum matches the floor elide() uses, so the label is never measured narrower
    // than it can be drawn.
    m_title->setMinimumWidth(40);
    // The Ignored horizontal policy stops a long title from widening the bar; the label takes
    // whatever width is left, and elide() fits the text to that width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    m_subtitle->setObjectName(u"appBarSubtitle"_s);
    m_subtitle->setProperty("role", u"subtitle"_s);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_actions->setSpacing(6);
    row->addLayout(m_actions);
    // Before the first layout pass, the label's width is not final; the 40 px floor covers that,
    // and resizeEvent redoes the cut once real sizes are known.
    elide();
}

void SupportAppBar::setSubtitle(const QString& text)
{
    m_subtitle->setText(text);
    // An empty subtitle is hidden, so it leaves no blank line under the title.
    m_subtitle->setVisible(!text.isEmpty());
}

QToolButton* SupportAppBar::addRefresh()
{
    QToolButton* refresh = Buttons::icon(u"refresh"_s, u"Actualizar"_s, Theme::main().text, this);
    refresh->setObjectName(u"refreshButton"_s);
    addTrailing(refresh);
    return refresh;
}

void SupportAppBar::addTrailing(QWidget* action)
{
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

void SupportAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void SupportAppBar::elide()
{
    // For example, a label only 30 px wide is treated as 40 px, and the title is cut with "…" to
    // fit 40 px of the current font.
    const int width = std::max(40, m_title->width());
    const QString shown = m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, width);
    m_title->setText(shown);
    // The tooltip carries the full title only when the shown text was cut; otherwise it is
    // cleared.
    m_title->setToolTip(shown == m_fullTitle ? QString() : m_fullTitle);
}
