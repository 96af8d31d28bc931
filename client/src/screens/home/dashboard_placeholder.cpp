/*
 * Builds the top of the home page: a greeting label, a long-date label, a grid of empty painted
 * blocks and a button for the assistant. The wide and compact forms differ in margins, font sizes,
 * spacing and the number of top blocks (three or two). The label texts come only from
 * refreshTexts. The constructor calls it, and so does setDisplayName, so the greeting always uses
 * the latest stored name with the time read at that call. A click on the assistant button is
 * re-emitted as openIaRequested.
 */
#include "screens/home/dashboard_placeholder.h"

#include "format/date_format.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Soft bars where the figures will be.
class PlaceholderBlock : public QFrame
{
public:
    // The "card" property and WA_StyledBackground let the stylesheet paint the card background
    // behind the bars; height is the least height, and the layout may stretch the block.
    PlaceholderBlock(int bars, int height, QWidget* parent)
        : QFrame(parent)
        , m_bars(bars)
    {
        setProperty("card", true);
        setAttribute(Qt::WA_StyledBackground);
        setMinimumHeight(height);
    }

protected:
    // Paints over the styled frame: a 36-pixel rounded square at (22, 24), then m_bars bars from y
    // = 76. The first bar is 16 high and the others are 10 high. With 5 bars they start at y 76,
    // 104, 124, 144 and 164, so the last one ends at 174, within the 220 minimum.
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor bar = Theme::main().border;
        const int x = 22;
        int y = 24;
        p.setBrush(bar);
        p.drawRoundedRect(QRect(x, y, 36, 36), 10, 10);
        y += 52;
        for (int i = 0; i < m_bars; ++i) {
            bar.setAlphaF(i == 0 ? 0.9f : 0.55f);
            p.setBrush(bar);
            // Bars take a share of the inner width (width less 22 on each side). On a 300-pixel
            // block the inner width is 256, giving 140 for the first bar, then 166 (0.65) and 217
            // (0.85) alternating.
            const int w = int((width() - 2 * x) * (i == 0 ? 0.55 : 0.85 - 0.2 * (i % 2)));
            p.drawRoundedRect(QRect(x, y, w, i == 0 ? 16 : 10), 5, 5);
            y += i == 0 ? 28 : 20;
        }
    }

private:
    int m_bars;
};

} // namespace

DashboardPlaceholder::DashboardPlaceholder(Form form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_greeting(new QLabel(this))
    , m_date(new QLabel(this))
{
    setObjectName(QStringLiteral("dashboardPlaceholder"));
    const bool wide = form == Form::Wide;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(wide ? 36 : 20, wide ? 32 : 8, wide ? 36 : 20, 24);
    column->setSpacing(6);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_greeting->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(wide ? 32 : 28));
    m_greeting->setWordWrap(!wide);
    column->addWidget(m_greeting);
    m_date->setObjectName(QStringLiteral("longDate"));
    m_date->setProperty("role", QStringLiteral("subtitle"));
    column->addWidget(m_date);
    column->addSpacing(wide ? 28 : 20);

    auto* grid = new QGridLayout;
    grid->setSpacing(wide ? 18 : 14);
    const int columns = wide ? 3 : 2;
    // Wide gives three blocks in row 0 and compact gives two, each with three bars and at least
    // 150 pixels high.
    for (int i = 0; i < (wide ? 3 : 2); ++i) {
        grid->addWidget(new PlaceholderBlock(3, 150, this), 0, i);
    }
    // The tall block in row 1 spans every column of the row above it.
    grid->addWidget(new PlaceholderBlock(5, 220, this), 1, 0, 1, columns);
    column->addLayout(grid);
    column->addSpacing(18);

    // The assistant announcement is reachable from the dashboard.
    auto* ia = new QPushButton(this);
    ia->setObjectName(QStringLiteral("openIa"));
    ia->setCursor(Qt::PointingHandCursor);
    ia->setMinimumHeight(76);
    QColor purple = Theme::purple();
    QColor tint = purple;
    tint.setAlphaF(0.16f);
    ia->setStyleSheet(
        QStringLiteral("#openIa { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);"
                       " border: 1px solid %3; border-radius: 20px; min-height: 76px; padding: 0; }"
                       "#openIa:hover { border-color: %4; }")
            .arg(Theme::css(tint), Theme::css(Theme::main().card), Theme::css(Theme::main().border),
                 Theme::css(purple)));
    auto* row = new QHBoxLayout(ia);
    row->setContentsMargins(20, 12, 16, 12);
    row->setSpacing(14);
    auto* sparkle = Icons::label(QStringLiteral("auto_awesome"), 28, purple.lighter(130), ia);
    row->addWidget(sparkle);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Asistente IA"), ia);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    texts->addWidget(title);
    auto* soon = new QLabel(QStringLiteral("Próximamente"), ia);
    soon->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(soon);
    row->addLayout(texts, 1);
    row->addWidget(Icons::label(QStringLiteral("chevron_right"), 24, Theme::main().textSecondary, ia));
    // Runs after every label in the button has been created, so the sparkle, both texts and the
    // chevron let clicks through to the button.
    for (QLabel* l : ia->findChildren<QLabel*>()) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(ia, &QPushButton::clicked, this, &DashboardPlaceholder::openIaRequested);
    column->addWidget(ia);
    column->addStretch(1);
    refreshTexts();
}

void DashboardPlaceholder::setDisplayName(const QString& name)
{
    m_name = name;
    refreshTexts();
}

QString DashboardPlaceholder::greetingText() const
{
    return m_greeting->text();
}

QString DashboardPlaceholder::dateText() const
{
    return m_date->text();
}

void DashboardPlaceholder::refreshTexts()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Compact puts the name on its own line after the greeting; wide keeps both on one line.
    const QString separator = m_form == Form::Wide ? QStringLiteral(", ") : QStringLiteral(",\n");
    m_greeting->setText(DateFormat::greeting(now.time()) + separator + m_name + QStringLiteral("! 👋"));
    m_date->setText(DateFormat::longDate(now.date()));
}
