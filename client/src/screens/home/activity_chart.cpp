/*
 * Draws the quote-activity bar chart by hand. setValues() stores the counts and schedules a
 * repaint. paintEvent() then splits the width into one equal slot per value and draws a bar in
 * each slot, with its count above the bar and a short status label below it.
 */
#include "screens/home/activity_chart.h"

#include "home/dashboard_textos.h"
#include "widgets/theme.h"

#include <QPainter>
#include <algorithm>

ActivityChart::ActivityChart(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(180);
}

const QStringList& ActivityChart::labels()
{
    static const QStringList all{QStringLiteral("Pend."), QStringLiteral("Acept."), QStringLiteral("Ejec."),
                                 QStringLiteral("Final."), QStringLiteral("Rech.")};
    return all;
}

void ActivityChart::setValues(const QList<qint64>& values)
{
    m_values = values;
    update();
}

int ActivityChart::barArea() const
{
    // The height the tallest bar may reach: widget height minus room for the count and label
    // texts, kept within 40..160. For example, 180 gives 126, and 300 gives 160.
    return std::clamp(height() - 54, 40, 160);
}

QList<int> ActivityChart::barHeights() const
{
    return DashboardTextos::alturasBarras(m_values, barArea());
}

void ActivityChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<int> heights = barHeights();
    const int n = int(m_values.size());
    // With no values, nothing is drawn, which also avoids dividing the width by zero below.
    if (n == 0) {
        return;
    }
    const int slot = width() / n;
    const int bottom = height() - 24;
    const Theme::Palette& pal = Theme::main();
    for (int i = 0; i < n; ++i) {
        // Half the slot, kept within 14..46. For example, a width of 500 with five values gives a
        // slot of 100 and a bar 46 wide, centred with 27 pixels on each side.
        const int barWidth = std::clamp(slot / 2, 14, 46);
        const int x = i * slot + (slot - barWidth) / 2;
        const QRect bar(x, bottom - heights.at(i), barWidth, heights.at(i));
        // Rounded at the top only: the lower half is squared off.
        p.setPen(Qt::NoPen);
        p.setBrush(pal.accent);
        p.drawRoundedRect(bar, 8, 8);
        p.drawRect(bar.adjusted(0, bar.height() / 2, 0, 0));
        p.setPen(pal.text);
        p.setFont(Theme::font(13, QFont::Bold));
        p.drawText(QRect(i * slot, bar.top() - 22, slot, 20), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::number(m_values.at(i)));
        p.setPen(pal.textSecondary);
        p.setFont(Theme::font(12));
        // value(i) yields an empty string past the fifth label, so any extra values are drawn
        // without a label.
        p.drawText(QRect(i * slot, bottom + 4, slot, 20), Qt::AlignHCenter | Qt::AlignTop, labels().value(i));
    }
}
