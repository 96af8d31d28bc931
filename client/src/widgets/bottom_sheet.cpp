/*
 * Builds a one-shot overlay that covers the anchor's top-level window with a translucent black
 * backdrop and puts a rounded panel, at most 640 px wide, along the bottom. Callers fill body()
 * and then call open(). place() sizes both and runs again on every window resize through the event
 * filter. A click outside the panel or Escape calls dismiss(), which hides the sheet, emits
 * closed() and deletes it later.
 */
#include "widgets/bottom_sheet.h"

#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

BottomSheet::BottomSheet(QWidget* anchor)
    : QWidget(anchor->window())
    , m_panel(new QFrame(this))
    , m_body(nullptr)
{
    setObjectName(QStringLiteral("bottomSheet"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("bottomSheetPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(
        QStringLiteral("#bottomSheetPanel { background: %1; border: 1px solid %2; border-bottom: none;"
                       " border-top-left-radius: 26px; border-top-right-radius: 26px; }")
            .arg(Theme::css(Theme::main().card), Theme::css(Theme::main().border)));
    auto* outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(18, 12, 18, 22);
    outer->setSpacing(10);
    auto* handle = new QFrame(m_panel);
    handle->setFixedSize(44, 5);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(Theme::css(Theme::main().border)));
    outer->addWidget(handle, 0, Qt::AlignHCenter);
    m_body = new QVBoxLayout;
    m_body->setSpacing(4);
    outer->addLayout(m_body);
    // Watching the window lets place() follow its resizes; the sheet stays hidden until open().
    parentWidget()->installEventFilter(this);
    hide();
}

void BottomSheet::open()
{
    // Placed before showing, so the first paint already has the right geometry; with the strong
    // focus policy set above, setFocus routes Escape here.
    place();
    show();
    raise();
    setFocus();
}

void BottomSheet::dismiss()
{
    hide();
    Q_EMIT closed();
    // Deferred deletion lets slots connected to closed() still use the sheet.
    deleteLater();
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::mousePressEvent(QMouseEvent* event)
{
    // Only presses on the backdrop dismiss; presses inside the panel's rectangle go to its
    // children or are dropped.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
}

void BottomSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BottomSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void BottomSheet::place()
{
    const QWidget* host = parentWidget();
    setGeometry(host->rect());
    const int width = std::min(host->width(), 640);
    // Preferred height, but always leaving 40 px of backdrop above; e.g. window 800x600 with hint
    // 700 gives a panel 640 wide at x 80, 560 tall at y 40.
    const int height = std::min(m_panel->sizeHint().height(), host->height() - 40);
    m_panel->setGeometry((host->width() - width) / 2, host->height() - height, width, height);
}
