/*
 * Shows one transient message bar per window. show() deletes any bar that is already a direct
 * child of the anchor's window, then creates a new one there, raises it, and the bar deletes
 * itself after VisibleMs. The bar filters its host's resize events and calls place() again, which
 * sizes it, centres it near the bottom and lifts it above buttons it would cover.
 */
#include "widgets/snack_bar.h"

#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {
// Four seconds on screen.
constexpr int VisibleMs = 4000;
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& text, Kind kind)
{
    // Returns nullptr for a null anchor; nothing is shown.
    QWidget* host = anchor ? anchor->window() : nullptr;
    if (!host) {
        return nullptr;
    }
    for (SnackBar* old : host->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(host, text, kind);
    // Qualified because the static show() hides QFrame's own show().
    bar->QFrame::show();
    bar->raise();
    return bar;
}

SnackBar::SnackBar(QWidget* host, const QString& text, Kind kind)
    : QFrame(host)
    , m_label(new QLabel(text, this))
    , m_kind(kind)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    // Success and error use darkened signal colours; Info uses the raised surface colour. The
    // border is that background lightened.
    const QColor background = kind == Kind::Success ? Theme::green().darker(135)
        : kind == Kind::Error                       ? Theme::danger().darker(130)
                                                    : Theme::raised();
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(Theme::css(background), Theme::css(background.lighter(130))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 18, 12);
    row->setSpacing(10);
    const QString icon = kind == Kind::Success ? QStringLiteral("check_circle")
        : kind == Kind::Error                  ? QStringLiteral("error_outline")
                                               : QStringLiteral("inbox");
    row->addWidget(Icons::label(icon, 20, Qt::white, this));
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: 600;"));
    row->addWidget(m_label, 1);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 140));
    setGraphicsEffect(shadow);

    // Lets the bar follow the host's resizes; see eventFilter.
    host->installEventFilter(this);
    place();
    QTimer::singleShot(VisibleMs, this, [this] {
        hide();
        deleteLater();
    });
}

QString SnackBar::text() const
{
    return m_label->text();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

void SnackBar::place()
{
    QWidget* host = parentWidget();
    // Width is 560 pixels at most and otherwise 16 pixels short of the host on each side; a host
    // 800 wide gives 560, and the label gets 560 - 68 = 492.
    const int width = std::min(560, host->width() - 32);
    m_label->setFixedWidth(width - 16 - 18 - 10 - 24);
    adjustSize();
    resize(width, sizeHint().height());
    QRect spot(QPoint((host->width() - width) / 2, host->height() - height() - 24), size());
    // Never over a button the user may need next (a form's "Guardar" at the bottom): rise above it.
    const QList<QAbstractButton*> buttons = host->findChildren<QAbstractButton*>();
    // Repeats the pass until no button moves the spot, because lifting it above one button can
    // land it on another; it also stops once the spot reaches the top.
    for (bool moved = true; moved && spot.top() > 0;) {
        moved = false;
        for (const QAbstractButton* button : buttons) {
            // Hidden or fully covered buttons do not count, and neither do the bar's own children.
            if (!button->isVisible() || button->visibleRegion().isEmpty() || isAncestorOf(button)) {
                continue;
            }
            const QRect at(button->mapTo(host, QPoint(0, 0)), button->size());
            // The spot rises to 12 pixels above the button only if it then still fits below the
            // host's top; otherwise it stays overlapping.
            if (at.intersects(spot) && at.top() - spot.height() - 12 >= 0) {
                spot.moveBottom(at.top() - 12);
                moved = true;
            }
        }
    }
    move(spot.topLeft());
}
