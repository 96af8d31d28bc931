/*
 * Builds one clickable bottom-sheet row as a QPushButton that holds a horizontal layout: a tinted
 * icon badge, a column with the title (plus an optional pill) and an optional second line, and an
 * optional trailing mark. Every child label ignores the mouse, so presses and hover land on the
 * button itself. The row's minimum height and which children exist depend only on which Item
 * fields are empty.
 */
#include "widgets/sheet_option.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace SheetOption {

QPushButton* create(QWidget* parent, const Item& item)
{
    const Theme::Palette& pal = Theme::main();
    const QString& icon = item.icon;
    const QString& title = item.title;
    const QString& line = item.line;
    auto* button = new QPushButton(parent);
    button->setAccessibleName(title);
    button->setObjectName(QStringLiteral("sheetOption"));
    button->setCursor(Qt::PointingHandCursor);
    // The hover background is the text colour at 6% opacity, so it lightens whatever sits behind
    // the row.
    QColor hover = pal.text;
    hover.setAlphaF(0.06f);
    button->setStyleSheet(
        QStringLiteral("#sheetOption { background: transparent; border-radius: 14px; text-align: left;"
                       " min-height: %1px; padding: 0; }"
                       "#sheetOption:hover { background: %2; }")
            .arg(line.isEmpty() ? 52 : 66)
            .arg(Theme::css(hover)));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(14);
    // An invalid iconColor, the default for a fresh Item, falls back to the palette accent; the
    // badge fill is that tint at 15% opacity.
    const QColor tint = item.iconColor.isValid() ? item.iconColor : pal.accent;
    QColor wash = tint;
    wash.setAlphaF(0.15f);
    auto* badge = new QLabel(Icons::glyph(icon), button);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 12px; font-family: \"Material Icons\";"
                       " font-size: 22px;")
            .arg(Theme::css(wash), Theme::css(tint)));
    // Without this the label would take the click and hover meant for the row's button.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* titleLabel = new QLabel(title, button);
    titleLabel->setObjectName(QStringLiteral("optionTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(titleLabel);
    // The pill is added only for a non-empty badge text and always uses the green signal colour,
    // whatever the icon tint.
    if (!item.badge.isEmpty()) {
        auto* pill = new QLabel(item.badge, button);
        pill->setObjectName(QStringLiteral("optionBadge"));
        QColor badgeWash = Theme::green();
        badgeWash.setAlphaF(0.18f);
        pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                           " font-size: 10px; font-weight: 800;")
                                .arg(Theme::css(badgeWash), Theme::css(Theme::green())));
        pill->setAttribute(Qt::WA_TransparentForMouseEvents);
        titleRow->addWidget(pill);
    }
    // The stretch keeps the title and pill packed to the left instead of spreading across the row.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    if (!line.isEmpty()) {
        auto* lineLabel = new QLabel(line, button);
        lineLabel->setProperty("role", QStringLiteral("secondary"));
        lineLabel->setStyleSheet(QStringLiteral("font-size: 13px;"));
        lineLabel->setWordWrap(true);
        lineLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(lineLabel);
    }
    // Stretch 1 gives the text column all spare width, which pushes the trailing mark to the row's
    // right end.
    row->addLayout(texts, 1);
    if (!item.trailingIcon.isEmpty()) {
        auto* mark = Icons::label(item.trailingIcon, 22,
                                  item.trailingColor.isValid() ? item.trailingColor : pal.textSecondary, button);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(mark);
    }
    return button;
}

} // namespace SheetOption
