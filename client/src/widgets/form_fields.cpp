/*
 * Builds form pieces: a bold 13 px caption in the secondary text colour, and a plain text area
 * with a fixed height for a given number of lines in the 15 px theme font.
 */
#include "widgets/form_fields.h"

#include "widgets/theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>

namespace FormFields {

QLabel* label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(Theme::css(Theme::main().textSecondary)));
    return label;
}

QPlainTextEdit* textArea(int lines, QWidget* parent)
{
    auto* area = new QPlainTextEdit(parent);
    area->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(Theme::font(15)).lineSpacing();
    // Adds 26 px beyond the lines; e.g. 4 lines with a line spacing of 20 give 106 px.
    area->setFixedHeight(lines * lineHeight + 26);
    return area;
}

} // namespace FormFields
