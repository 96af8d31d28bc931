/*
 * Makes checkable filter chips that share one style sheet. A chip has a raised background and
 * secondary text and gains an accent border on hover. When checked it takes an accent fill at 22%
 * opacity and the main text colour.
 */
#include "widgets/filter_chip.h"

#include "widgets/theme.h"

#include <QPushButton>

namespace {

QString chipStyle()
{
    const Theme::Palette& p = Theme::main();
    QColor selected = p.accent;
    selected.setAlphaF(0.22f);
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 17px; min-height: 34px;"
                          " padding: 0 14px; font-size: 13px; font-weight: 700; color: %3; }"
                          "QPushButton:hover { border-color: %4; }"
                          "QPushButton:checked { background: %5; border-color: %4; color: %6; }")
        .arg(Theme::css(Theme::raised()), Theme::css(p.border), Theme::css(p.textSecondary), Theme::css(p.accent),
             Theme::css(selected), Theme::css(p.text));
}

} // namespace

QPushButton* filterChip(const QString& text, QWidget* parent)
{
    // Built on the first call only, so every chip uses the theme colours current at that moment.
    static const QString style = chipStyle();
    auto* chip = new QPushButton(text, parent);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(style);
    return chip;
}
