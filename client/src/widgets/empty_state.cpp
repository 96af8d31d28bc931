/*
 * Builds a centred column between two stretches: an accent-tinted 52 px icon, a bold 18 px wrapped
 * title and a secondary line. The line is hidden whenever its text is empty, both at construction
 * and in setTexts, so no blank gap sits under the title. title() reads back the heading label's
 * current text.
 */
#include "widgets/empty_state.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyState::EmptyState(const QString& icon, const QString& title, const QString& line, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(10);
    column->addStretch();
    QColor tint = Theme::main().accent;
    column->addWidget(Icons::label(icon, 52, tint, this), 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title, this);
    m_title = heading;
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(heading);
    m_line = new QLabel(line, this);
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    m_line->setProperty("role", QStringLiteral("secondary"));
    m_line->setVisible(!line.isEmpty());
    column->addWidget(m_line);
    column->addStretch();
}

void EmptyState::setTexts(const QString& title, const QString& line)
{
    m_title->setText(title);
    m_line->setText(line);
    m_line->setVisible(!line.isEmpty());
}

QString EmptyState::title() const
{
    return m_title->text();
}
