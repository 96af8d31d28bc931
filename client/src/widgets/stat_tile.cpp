/*
 * Builds a card tile with a tinted icon badge next to a value over a caption. The value's look
 * depends on three fields: compact, dense and value colour. Every setter that changes one of them
 * rebuilds the whole value stylesheet through applyValueStyle, so one setting never drops another.
 */
#include "widgets/stat_tile.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StatTile::StatTile(const QString& icon, const QColor& tint, const QString& caption, QWidget* parent)
    : QFrame(parent)
    , m_value(new QLabel(QStringLiteral("0"), this))
    , m_caption(new QLabel(caption, this))
{
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    m_badge = new QLabel(Icons::glyph(icon), this);
    auto* badge = m_badge;
    QColor wash = tint;
    wash.setAlphaF(0.16f);
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    // The icon font is set directly and also in the stylesheet, which sizes the glyph at 24
    // pixels.
    badge->setFont(Icons::font(24));
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 14px; font-family: \"Material Icons\";"
                       " font-size: 24px;")
            .arg(Theme::css(wash), Theme::css(tint)));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_value->setObjectName(QStringLiteral("statValue"));
    applyValueStyle();
    m_value->setMinimumWidth(10);
    column->addWidget(m_value);
    m_caption->setProperty("role", QStringLiteral("caption"));
    m_caption->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    column->addWidget(m_caption);
    row->addLayout(column, 1);
}

void StatTile::setValue(const QString& value)
{
    m_value->setText(value);
}

QString StatTile::value() const
{
    return m_value->text();
}

QString StatTile::caption() const
{
    return m_caption->text();
}

void StatTile::setCompactValue(bool compact)
{
    m_compact = compact;
    applyValueStyle();
}

void StatTile::setValueColor(const QColor& color)
{
    m_valueColor = color;
    applyValueStyle();
}

void StatTile::setDense(bool dense)
{
    m_dense = dense;
    // These must mirror the constructor's margins and spacing so that setDense(false) restores the
    // normal tile.
    layout()->setContentsMargins(dense ? QMargins(12, 12, 12, 12) : QMargins(16, 14, 16, 14));
    layout()->setSpacing(dense ? 10 : 14);
    m_badge->setFixedSize(dense ? QSize(36, 36) : QSize(44, 44));
    applyValueStyle();
}

void StatTile::applyValueStyle()
{
    // Font sizes: compact and dense 16, compact 19, dense 22, otherwise 24.
    const int size = m_compact ? (m_dense ? 16 : 19) : (m_dense ? 22 : 24);
    // An invalid colour adds no colour rule, so the app-wide text colour applies.
    const QString color = m_valueColor.isValid() ? QStringLiteral(" color: %1;").arg(Theme::css(m_valueColor)) : QString();
    m_value->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;%2").arg(size).arg(color));
}
