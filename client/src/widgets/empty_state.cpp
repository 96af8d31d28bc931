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
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(heading);
    if (!line.isEmpty()) {
        auto* text = new QLabel(line, this);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setProperty("role", QStringLiteral("secondary"));
        column->addWidget(text);
    }
    column->addStretch();
}
