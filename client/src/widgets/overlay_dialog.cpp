/*
 * Draws a modal dialog as a child widget that covers the anchor's whole window: a translucent
 * backdrop and a centred card with a title, an optional message, a body layout and a button row.
 * Event filters on the window and on the card call place() again whenever either one resizes or
 * relays out. Closing buttons, Escape and backdrop clicks all end in choose(), which emits
 * finished() once and then deletes the dialog. While the dialog is not dismissible, an
 * application-wide filter swallows keys aimed at the rest of the window. Build it, add buttons and
 * content, then call open().
 */
#include "widgets/overlay_dialog.h"

#include "widgets/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

OverlayDialog::OverlayDialog(QWidget* anchor, const QString& title, const QString& message)
    : QWidget(anchor->window())
    , m_panel(new QFrame(this))
{
    setObjectName(QStringLiteral("overlayDialog"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("overlayDialogPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The colours are read from the theme once, here, and written into a fixed style sheet.
    m_panel->setStyleSheet(
        QStringLiteral("#overlayDialogPanel { background: %1; border: 1px solid %2; border-radius: 22px; }")
            .arg(Theme::css(Theme::main().card), Theme::css(Theme::main().border)));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(14);
    auto* heading = new QLabel(title, m_panel);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: 800;"));
    column->addWidget(heading);
    if (!message.isEmpty()) {
        auto* text = new QLabel(message, m_panel);
        text->setObjectName(QStringLiteral("dialogMessage"));
        text->setWordWrap(true);
        text->setProperty("role", QStringLiteral("secondary"));
        text->setStyleSheet(QStringLiteral("font-size: 15px;"));
        column->addWidget(text);
    }
    m_body = new QVBoxLayout;
    m_body->setSpacing(4);
    column->addLayout(m_body);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(10);
    // The leading stretch pushes the buttons to the right, in the order they are added.
    m_buttons->addStretch(1);
    column->addLayout(m_buttons);
    // A resize of the window resizes the overlay and centres the card again.
    parentWidget()->installEventFilter(this);
    // Messages that appear under fields after a check make the card taller: size it again.
    m_panel->installEventFilter(this);
    // Hidden until open(), so it can be filled first.
    hide();
}

QPushButton* OverlayDialog::addButton(const QString& text, Role role, bool closes)
{
    return addButton(new QPushButton(text, m_panel), role, closes);
}

QPushButton* OverlayDialog::addButton(QPushButton* button, Role role, bool closes)
{
    // Buttons made elsewhere are reparented into the card, so that isAncestorOf counts them for
    // Enter and Tab.
    button->setParent(m_panel);
    // The text is captured now; renaming the button later does not change the choice it emits.
    const QString text = button->text();
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(110);
    switch (role) {
    case Role::Cancel:
        button->setProperty("variant", QStringLiteral("outlined"));
        break;
    case Role::Primary:
        button->setProperty("variant", QStringLiteral("primary"));
        break;
    case Role::Danger:
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(Theme::css(Theme::danger()), Theme::css(Theme::danger().lighter(110))));
        break;
    }
    if (closes) {
        connect(button, &QPushButton::clicked, this, [this, text] { choose(text); });
    }
    m_buttons->addWidget(button);
    // Each button that is not Cancel replaces the previous default, so the last one added wins;
    // the QPointer turns null if that button is deleted.
    if (role != Role::Cancel) {
        m_default = button; // what Enter does, unless another button has the focus
    }
    return button;
}

void OverlayDialog::setPanelWidth(int width)
{
    m_panelWidth = width;
    // While hidden, the new width takes effect at the next open().
    if (isVisible()) {
        place();
    }
}

OverlayDialog* OverlayDialog::confirm(QWidget* anchor, const QString& title, const QString& message,
                                      const QString& action, Role role)
{
    auto* dialog = new OverlayDialog(anchor, title, message);
    dialog->addButton(QStringLiteral("Cancelar"), Role::Cancel);
    dialog->addButton(action, role);
    return dialog;
}

void OverlayDialog::setDismissible(bool dismissible)
{
    if (m_dismissible == dismissible) {
        return;
    }
    m_dismissible = dismissible;
    // Keys aimed at the window behind (focus moved there somehow) are swallowed while it shows.
    if (dismissible) {
        // A filter on qApp sees every event in the application; it stays installed only while the
        // dialog is not dismissible.
        qApp->removeEventFilter(this);
    } else {
        qApp->installEventFilter(this);
    }
}

void OverlayDialog::open()
{
    // Placing before show makes the first frame appear at the right size.
    place();
    show();
    raise();
    setFocus();
}

void OverlayDialog::choose(const QString& choice)
{
    // Ignores any choice after the first, for example a second click before the deferred delete
    // runs.
    if (m_done) {
        return;
    }
    m_done = true;
    hide();
    // finished is emitted after hiding and before deleteLater, so its handlers can still read the
    // dialog's widgets.
    Q_EMIT finished(choice);
    deleteLater();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // m_placing keeps the layout request that place() itself causes by resizing the card from
    // calling place() again.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && isVisible() && !m_placing) {
        place();
    }
    if (!m_dismissible && isVisible()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
            || event->type() == QEvent::Shortcut)) {
        auto* target = qobject_cast<QWidget*>(watched);
        // Only widgets outside the dialog but in the same window are blocked; other windows and
        // the dialog's own controls get their keys as usual.
        if (target && target != this && !isAncestorOf(target) && target->window() == window()) {
            if (event->type() == QEvent::KeyPress) {
                // Focus is pulled back into the dialog so that the next key reaches it directly.
                setFocus();
            }
            // An accepted override keeps the window's shortcuts from firing as well.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    // Clicks inside the card are left alone; a click outside it, when allowed, dismisses with an
    // empty choice.
    if (m_dismissible && m_dismissOnBackdrop && !m_panel->geometry().contains(event->position().toPoint())) {
        choose(QString());
    }
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed even when the dialog is not dismissible, so it never reaches the window.
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible) {
            choose(QString());
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // The focused button wins if it belongs to this dialog, otherwise the default button; a
        // missing or disabled target does nothing.
        QPushButton* target = focused && isAncestorOf(focused) ? focused : m_default.data();
        if (target && target->isEnabled()) {
            target->click();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the dialog's own controls, never to the window behind.
    QList<QWidget*> chain;
    // findChildren searches recursively, so the cycle follows the order in which children were
    // found, not a tab order set with setTabOrder.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            chain.append(w);
        }
    }
    if (chain.isEmpty()) {
        return true;
    }
    // With 3 controls and focus on index 2: next gives (2+1)%3=0 and previous gives (2+2)%3=1;
    // focus outside the chain (-1) goes to the first control.
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype n = chain.size();
    chain.at(at < 0 ? 0 : (at + (next ? 1 : n - 1)) % n)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An alpha of 150 out of 255 darkens the window behind.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void OverlayDialog::place()
{
    // m_placing goes back to false when place() returns.
    const QScopedValueRollback placing(m_placing, true);
    const QWidget* host = parentWidget();
    setGeometry(host->rect());
    // Leaves 16 px on each side: a 400-wide window gives a 368-wide card even when m_panelWidth is
    // 460.
    const int width = std::min(host->width() - 32, m_panelWidth);
    m_panel->setFixedWidth(width);
    // heightForWidth covers wrapped text, with the size hint as the fallback; capping at the host
    // height minus 32 keeps at least 16 px above and below the card.
    const int height
        = std::min(m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width) : m_panel->sizeHint().height(),
                   host->height() - 32);
    m_panel->setGeometry((host->width() - width) / 2, (host->height() - height) / 2, width, height);
}

QWidget* OverlayDialog::panel() const
{
    return m_panel;
}
