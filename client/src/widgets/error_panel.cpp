#include "widgets/error_panel.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorPanel::ErrorPanel(const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(message, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(14);
    column->addStretch();
    column->addWidget(Icons::label(QStringLiteral("error_outline"), 48, Theme::danger(), this), 0, Qt::AlignHCenter);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setProperty("role", QStringLiteral("subtitle"));
    m_message->setMaximumWidth(420);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(QStringLiteral("Reintentar"), this);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setProperty("variant", QStringLiteral("primary"));
    retry->setIcon(Icons::icon(QStringLiteral("refresh"), Qt::white, 18));
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, &ErrorPanel::retryRequested);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch();
}

void ErrorPanel::setMessage(const QString& message)
{
    m_message->setText(message);
}

QString ErrorPanel::message() const
{
    return m_message->text();
}
