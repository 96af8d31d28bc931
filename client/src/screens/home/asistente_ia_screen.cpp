/*
 * Builds a static placeholder page for the assistant: a title bar above a scroll area that holds
 * one centred column. The column contains a gradient banner, an explanatory card and a pill-shaped
 * notice. Every colour comes from the theme's palette, and the page has no state or behaviour
 * after construction.
 */
#include "screens/home/asistente_ia_screen.h"

#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

AsistenteIaScreen::AsistenteIaScreen(QWidget* parent)
    : QWidget(parent)
{
    Theme::paintBackground(this, QStringLiteral("AsistenteIaScreen"), Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new TitleBar(QStringLiteral("Asistente IA"), this));

    auto* scroll = new QScrollArea(this);
    // Resizable so the page follows the viewport's width. With the horizontal bar turned off, the
    // texts wrap instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);
    auto* page = new QWidget;
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(20, 24, 20, 32);
    auto* columnWidget = new QWidget(page);
    // The column takes extra width first, up to 620 pixels. Beyond that, the two empty stretches
    // on either side share the rest, which keeps the column centred.
    columnWidget->setMaximumWidth(620);
    pageRow->addStretch();
    pageRow->addWidget(columnWidget, 100);
    pageRow->addStretch();
    scroll->setWidget(page);

    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    const QColor purple = Theme::purple();
    auto* banner = new QFrame(columnWidget);
    banner->setObjectName(QStringLiteral("iaBanner"));
    // Set so that the gradient and rounded corners in the style sheet are painted on this frame.
    banner->setAttribute(Qt::WA_StyledBackground);
    // The #iaBanner id selector limits the rule to the banner itself. A bare rule would also give
    // the title labels inside it the gradient and radius.
    banner->setStyleSheet(
        QStringLiteral("#iaBanner { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2);"
                       " border-radius: 24px; }")
            .arg(Theme::css(Theme::main().accent), Theme::css(purple)));
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(26, 26, 26, 26);
    bannerRow->setSpacing(18);
    bannerRow->addWidget(Icons::label(QStringLiteral("auto_awesome"), 44, Qt::white, banner));
    auto* bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Asistente IA"), banner);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: 800;"));
    bannerTexts->addWidget(title);
    auto* soon = new QLabel(QStringLiteral("Próximamente"), banner);
    soon->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 15px; font-weight: 600;"));
    bannerTexts->addWidget(soon);
    bannerRow->addLayout(bannerTexts, 1);
    column->addWidget(banner);

    auto* card = new Card(columnWidget, 26);
    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(18);
    QColor tint = Theme::orange();
    // The same orange as the icon at 16% opacity, used as the tinted tile behind it.
    tint.setAlphaF(0.16f);
    auto* engineer = Icons::label(QStringLiteral("engineering"), 30, Theme::orange(), card);
    engineer->setFixedSize(56, 56);
    // Appends to the style sheet rather than replacing it, so whatever Icons::label already set on
    // the label is kept.
    engineer->setStyleSheet(engineer->styleSheet()
                            + QStringLiteral(" background: %1; border-radius: 16px;").arg(Theme::css(tint)));
    cardRow->addWidget(engineer, 0, Qt::AlignTop);
    auto* cardTexts = new QVBoxLayout;
    cardTexts->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Estamos preparando una IA más útil para técnicos"), card);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    cardTexts->addWidget(heading);
    auto* body
        = new QLabel(QStringLiteral("En una próxima versión podrá ayudarte con presupuestos, materiales, precios "
                                    "orientativos y consultas técnicas con información mejor preparada para Obranova."),
                     card);
    body->setWordWrap(true);
    // A dynamic property that style sheets can select on.
    body->setProperty("role", QStringLiteral("secondary"));
    body->setStyleSheet(QStringLiteral("font-size: 15px;"));
    cardTexts->addWidget(body);
    cardRow->addLayout(cardTexts, 1);
    card->body()->addLayout(cardRow);
    column->addWidget(card);

    auto* pill = new QLabel(QStringLiteral("Disponible en una próxima actualización"), columnWidget);
    pill->setObjectName(QStringLiteral("iaPill"));
    QColor pillTint = purple;
    pillTint.setAlphaF(0.18f);
    pill->setStyleSheet(QStringLiteral("#iaPill { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                       " padding: 7px 18px; font-weight: 700; }")
                            .arg(Theme::css(pillTint), Theme::css(purple.lighter(140)), Theme::css(purple)));
    // Centred alignment keeps the pill at its own width instead of letting it stretch across the
    // column.
    column->addWidget(pill, 0, Qt::AlignHCenter);
    // Pushes everything to the top when the viewport is taller than the content.
    column->addStretch(1);
}
