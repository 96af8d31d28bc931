/*
 * Builds a row-shaped action card with a red counter badge in its top-right corner, hidden when
 * the badge text is empty and placed again on every resize.
 */
#include "screens/admin/module_card.h"

#include "widgets/theme.h"

#include <QLabel>

ModuleCard::ModuleCard(const QString& icon, const QColor& color, const QString& title, const QString& subtitle,
                       const QString& badge, QWidget* parent)
    : TarjetaAccion(Forma::Fila, icon, color, title, subtitle, 2, QStringLiteral("chevron_right"), parent)
    , m_badge(new QLabel(badge, this))
{
    m_badge->setObjectName(QStringLiteral("moduleBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 1px 7px;"
                                          " font-size: 11px; font-weight: 800;")
                               .arg(Theme::css(Theme::danger())));
    m_badge->adjustSize();
    m_badge->setVisible(!badge.isEmpty());
}

QString ModuleCard::badgeText() const
{
    // isVisibleTo(this) checks the badge against the card only, so the text is reported before the
    // card is shown; a hidden badge gives an empty string.
    return m_badge->isVisibleTo(this) ? m_badge->text() : QString();
}

void ModuleCard::resizeEvent(QResizeEvent* event)
{
    TarjetaAccion::resizeEvent(event);
    // The badge sits 10 px in from the right edge and 8 px down; raise keeps it above the card's
    // other children.
    m_badge->move(width() - m_badge->width() - 10, 8);
    m_badge->raise();
}
