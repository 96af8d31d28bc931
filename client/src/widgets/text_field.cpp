/*
 * Stacks a caption over a line edit, with an optional leading icon action. makePassword places an
 * eye button as a child of the edit itself and reserves 40 pixels of right text margin beneath it.
 * It also filters the edit's resizes to keep the button at the right end, and it routes toggling
 * through setObscured, which switches echo mode and swaps the icon and tooltip.
 */
#include "widgets/text_field.h"

#include "widgets/buttons.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TextField::TextField(const QString& label, const QString& icon, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    auto* caption = new QLabel(label, this);
    caption->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(Theme::css(Theme::main().textSecondary)));
    column->addWidget(caption);
    if (!icon.isEmpty()) {
        m_edit->addAction(Icons::icon(icon, Theme::main().textSecondary, 20), QLineEdit::LeadingPosition);
    }
    m_edit->setAccessibleName(label);
    column->addWidget(m_edit);
}

void TextField::makePassword()
{
    m_reveal = Buttons::icon(QStringLiteral("visibility"), QString(), Theme::main().textSecondary, m_edit);
    m_reveal->setObjectName(QStringLiteral("revealButton"));
    // No focus, so Tab moves straight past the eye and clicking it leaves the caret in the field.
    m_reveal->setFocusPolicy(Qt::NoFocus);
    m_edit->setTextMargins(0, 0, 40, 0);
    connect(m_reveal, &QToolButton::clicked, this, [this] { setObscured(!isObscured()); });
    m_reveal->setFixedSize(36, 36);
    m_edit->installEventFilter(this);
    setObscured(true);
    placeReveal();
}

bool TextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::Resize) {
        placeReveal();
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::placeReveal()
{
    // The eye sits inside the field at its right end.
    if (m_reveal) {
        // The 36-pixel button is kept 6 pixels from the right edge and centred vertically.
        m_reveal->move(m_edit->width() - 42, (m_edit->height() - 36) / 2);
    }
}

void TextField::setObscured(bool obscured)
{
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // On a field without makePassword only the echo mode changes.
    if (m_reveal) {
        m_reveal->setIcon(Icons::icon(obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                      Theme::main().textSecondary, 22));
        m_reveal->setToolTip(obscured ? QStringLiteral("Mostrar contraseña") : QStringLiteral("Ocultar contraseña"));
    }
}
