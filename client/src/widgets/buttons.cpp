/*
 * Creates the app's buttons. Each factory tags a button with a "variant" property for the theme's
 * style sheet, sets the pointing cursor, and paints any icon from the icon font at a fixed size
 * and colour. PrimaryButton adds a busy state: setBusy swaps the label and icon, disables the
 * button and shows a spinner just left of the centred text, placed again on every resize.
 */
#include "widgets/buttons.h"

#include "widgets/icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace Buttons {

QPushButton* outlined(const QString& label, const QString& iconName, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setProperty("variant", QStringLiteral("outlined"));
    b->setCursor(Qt::PointingHandCursor);
    // An empty name leaves the button without an icon rather than looking up a name the icon table
    // lacks.
    if (!iconName.isEmpty()) {
        b->setIcon(Icons::icon(iconName, Theme::main().text, 18));
    }
    return b;
}

QPushButton* primary(const QString& label, const QString& iconName, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setProperty("variant", QStringLiteral("primary"));
    b->setIcon(Icons::icon(iconName, Qt::white, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* text(const QString& label, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    return b;
}

QToolButton* icon(const QString& iconName, const QString& toolTip, const QColor& color, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setProperty("variant", QStringLiteral("icon"));
    b->setIcon(Icons::icon(iconName, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(toolTip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

} // namespace Buttons

PrimaryButton::PrimaryButton(const QString& text, const QString& icon, QWidget* parent)
    : QPushButton(text, parent)
    , m_idleText(text)
    , m_icon(icon.isEmpty() ? QIcon() : Icons::icon(icon, Qt::white, 18))
    , m_spinner(new Spinner(18, this))
{
    setProperty("variant", QStringLiteral("primary"));
    setCursor(Qt::PointingHandCursor);
    setIcon(m_icon);
    setMinimumHeight(50);
    m_spinner->setColor(Theme::main().text);
    m_spinner->hide();
}

void PrimaryButton::setBusy(bool busy, const QString& busyText)
{
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? busyText : m_idleText);
    setIcon(busy ? QIcon() : m_icon);
    m_spinner->setVisible(busy);
    // Runs after setText, so the position is measured against the text now shown.
    placeSpinner();
}

void PrimaryButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void PrimaryButton::placeSpinner()
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // The spinner ends 10 px before the centred text starts, but never nearer than 8 px to the
    // left edge; e.g. width 300, text 100, spinner 18 gives x = 100 - 18 - 10 = 72.
    const int x = (width() - textWidth) / 2 - m_spinner->width() - 10;
    m_spinner->move(std::max(8, x), (height() - m_spinner->height()) / 2);
}
