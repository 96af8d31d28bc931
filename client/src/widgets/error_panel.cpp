/*
 * Builds ErrorPanel from a red cloud icon, the wrapped message and a primary "Reintentar" button
 * whose click is re-emitted as retryRequested. The message passes through wrappable() when stored
 * and unwrappable() when read back, so callers deal only in plain text. errorStatePage builds a
 * page with its own larger icon and heavier title, then embeds a panel without a message and with
 * its icon hidden, handing that panel back through the out-parameter.
 */
#include "widgets/error_panel.h"

#include "widgets/icons.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorPanel::ErrorPanel(const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(wrappable(message), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(14);
    column->addStretch();
    m_icon = Icons::label(QStringLiteral("cloud_off"), 48, Theme::danger(), this);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    // Full width of the panel, wrapped: a centred label would be cut at its own first-line width.
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setProperty("role", QStringLiteral("subtitle"));
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_message);
    auto* retry = new QPushButton(QStringLiteral("Reintentar"), this);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setProperty("variant", QStringLiteral("primary"));
    retry->setIcon(Icons::icon(QStringLiteral("refresh"), Qt::white, 18));
    retry->setCursor(Qt::PointingHandCursor);
    // A signal-to-signal connection: the panel only forwards the click, and its owner restarts the
    // load.
    connect(retry, &QPushButton::clicked, this, &ErrorPanel::retryRequested);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch();
}

void ErrorPanel::setMessage(const QString& message)
{
    m_message->setText(wrappable(message));
}

void ErrorPanel::setIconVisible(bool visible)
{
    m_icon->setVisible(visible);
}

QString ErrorPanel::message() const
{
    return unwrappable(m_message->text());
}

QWidget* errorStatePage(const QString& title, ErrorPanel** panel, QWidget* parent)
{
    // The page takes the given parent, which may be null when the caller adds it to a layout
    // later.
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(Icons::label(QStringLiteral("cloud_off"), 52, Theme::danger(), page), 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title, page);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    column->addWidget(heading);
    *panel = new ErrorPanel(QString(), page);
    (*panel)->setIconVisible(false);
    // By this point *panel, which must be a valid pointer, already holds the new panel; callers
    // set its message and connect retryRequested through it.
    column->addWidget(*panel);
    column->addStretch();
    return page;
}
