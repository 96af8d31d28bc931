/*
 * Draws one sidebar entry as a checkable button whose look is rebuilt on every setSelected call.
 * The selected entry gets the accent-coloured icon, weight 700, the text colour and the selection
 * background. Other entries get a secondary-coloured icon, weight 500 and a 5 % text-colour hover
 * tint. The selected entry's hover colour equals its background, so hovering it shows no change.
 */
#include "screens/home/side_item.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

SideItem::SideItem(DashboardPage page, QWidget* parent)
    : QPushButton(DashboardPages::label(page), parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("sideItem"));
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setMinimumHeight(44);
    setIconSize(QSize(20, 20));
    // Applied once here so the icon and style sheet exist before any selection is made.
    setSelected(false);
}

void SideItem::setSelected(bool selected)
{
    setChecked(selected);
    const Theme::Palette& p = Theme::main();
    QColor hover = p.text;
    hover.setAlphaF(0.05f);
    // Icons::icon takes the colour as an argument, so the icon is fetched again whenever the
    // selection changes.
    setIcon(Icons::icon(DashboardPages::icon(m_page), selected ? p.accent : p.textSecondary, 20));
    setStyleSheet(QStringLiteral("#sideItem { text-align: left; padding: 0 14px; border-radius: 12px; font-size: 14px;"
                                 " font-weight: %1; color: %2; background: %3; }"
                                 "#sideItem:hover { background: %4; }")
                      .arg(selected ? QStringLiteral("700") : QStringLiteral("500"),
                           Theme::css(selected ? p.text : p.textSecondary),
                           selected ? Theme::css(Theme::selection()) : QStringLiteral("transparent"),
                           selected ? Theme::css(Theme::selection()) : Theme::css(hover)));
}
