/*
 * Wraps plain or multi-run text with QTextLayout in the document font and paints it scaled from
 * the measuring device's units to points. Layout works in device units kTextScale times larger
 * than points, so widths are multiplied going in and heights divided coming out. doLayout creates
 * the layout once and rebreaks it at each width. paint, lineCount and lineHeight read that layout.
 * split cuts the text at a line start into two new Text elements with their runs rebased.
 */
#include "pdf/text.h"

#include "pdf/fonts.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace obr::pdf {

namespace {

// Newlines, with CRLF counted as one, become Unicode line separators, which QTextLayout breaks on
// inside a single paragraph.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

Text::Text(QString text, TextStyle style)
    : m_text(withLineSeparators(std::move(text)))
    , m_style(std::move(style))
{ }

Text::Text(const std::vector<TextSpan>& spans, TextStyle style)
    : m_style(std::move(style))
{
    for (const TextSpan& span : spans) {
        const QString part = withLineSeparators(span.text);
        // Each run records its start and length in the joined text after newline conversion, so
        // the offsets match m_text.
        m_runs.push_back({m_text.size(), part.size(), span.bold, span.color});
        m_text += part;
    }
}

// Used by split: the text is already converted and the runs are already rebased to it.
Text::Text(QString text, std::vector<Run> runs, TextStyle style)
    : m_text(std::move(text))
    , m_runs(std::move(runs))
    , m_style(std::move(style))
{ }

std::vector<TextSpan> Text::spans() const
{
    // Plain text reports one span with the style's weight.
    if (m_runs.empty())
        return {TextSpan(m_text, m_style.isBold())};
    std::vector<TextSpan> spans;
    for (const Run& run : m_runs)
        spans.emplace_back(m_text.mid(run.start, run.length), run.bold, run.color);
    return spans;
}

std::vector<Text::Run> Text::runsWithin(const std::vector<Run>& runs, qsizetype from, qsizetype to)
{
    std::vector<Run> within;
    for (const Run& run : runs) {
        // Clips each run to [from, to) and shifts it to count from `from`; runs wholly outside are
        // dropped. A run at 5 of length 10, within 10..20, becomes start 0, length 5.
        const qsizetype start = qMax(run.start, from);
        const qsizetype end = qMin(run.start + run.length, to);
        if (end > start)
            within.push_back({start - from, end - start, run.bold, run.color});
    }
    return within;
}

std::unique_ptr<QTextLayout> Text::makeLayout() const
{
    auto layout
        = std::make_unique<QTextLayout>(m_text, documentFont(m_style.size(), m_style.isBold()), measureDevice());
    QTextOption option(m_style.align());
    // Words too long for the line are broken inside the word instead of overflowing it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (!m_runs.empty()) {
        QList<QTextLayout::FormatRange> formats;
        for (const Run& run : m_runs) {
            QTextLayout::FormatRange range;
            range.start = int(run.start);
            range.length = int(run.length);
            // Each run sets its own weight over the layout font. A run without a valid colour is
            // drawn with the pen paint sets from the style colour.
            range.format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            if (run.color.isValid())
                range.format.setForeground(run.color);
            formats << range;
        }
        layout->setFormats(formats);
    }
    return layout;
}

qreal Text::naturalWidth()
{
    // A negative value means the width is not yet measured; the result is cached after the first
    // call.
    if (m_naturalWidth < 0) {
        auto layout = makeLayout();
        QTextOption option = layout->textOption();
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        qreal widest = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // A practically unbounded width keeps each paragraph line whole; the widest of these
            // lines is the natural width.
            line.setLineWidth(1e7);
            widest = qMax(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        // Rounding up keeps a text given exactly its natural width on one line.
        m_naturalWidth = std::ceil(widest / kTextScale * 100) / 100;
    }
    return m_naturalWidth;
}

QSizeF Text::doLayout(qreal width, qreal)
{
    if (!m_layout)
        m_layout = makeLayout();
    // In device units of the measuring device (kTextScale per point).
    const qreal spacing = m_style.lineSpacing() * kTextScale;
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width * kTextScale);
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
    }
    m_layout->endLayout();
    // Spacing is added after every line, so the last addition is taken back: three lines of height
    // 12 with spacing 2 give 40, not 42.
    if (m_layout->lineCount() > 0)
        y -= spacing;
    return {width, y / kTextScale};
}

int Text::lineCount() const
{
    return m_layout ? m_layout->lineCount() : 0;
}

qreal Text::lineHeight() const
{
    return m_layout && m_layout->lineCount() > 0 ? m_layout->lineAt(0).height() / kTextScale : 0;
}

void Text::paint(QPainter& painter, QPointF topLeft) const
{
    // Nothing is painted before the first layout, or when the text is empty.
    if (!m_layout || m_text.isEmpty())
        return;
    painter.save();
    painter.translate(topLeft);
    // Undoes the device-unit scale, so the layout's coordinates land in points.
    painter.scale(1 / kTextScale, 1 / kTextScale);
    painter.setPen(m_style.color());
    m_layout->draw(&painter, QPointF());
    painter.restore();
}

std::optional<Split> Text::split(qreal availableHeight, bool)
{
    if (!m_layout)
        return std::nullopt;
    int fitting = 0;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // A line fits while its bottom edge stays within availableHeight.
        if ((line.y() + line.height()) / kTextScale > availableHeight + kFitEpsilon)
            break;
        fitting = i + 1;
    }
    // No split when even the first line does not fit, or when every line does.
    if (fitting == 0 || fitting == m_layout->lineCount())
        return std::nullopt;
    // The tail starts where the first line that does not fit starts, so no character falls between
    // head and tail.
    const int cut = m_layout->lineAt(fitting).textStart();
    QString head = m_text.left(cut);
    const QString tail = m_text.mid(cut);
    // A trailing separator would give the head an extra empty line; a trailing blank is invisible anyway.
    if (head.endsWith(QChar::LineSeparator))
        head.chop(1);
    else
        while (head.endsWith(QLatin1Char(' ')))
            head.chop(1);
    if (m_runs.empty())
        return Split{std::make_shared<Text>(head, m_style), std::make_shared<Text>(tail, m_style)};
    // Head runs are clipped to the shortened head, and tail runs are rebased from cut.
    const qsizetype headLength = head.size();
    return Split{std::shared_ptr<Text>(new Text(head, runsWithin(m_runs, 0, headLength), m_style)),
                 std::shared_ptr<Text>(new Text(tail, runsWithin(m_runs, cut, m_text.size()), m_style))};
}

} // namespace obr::pdf
