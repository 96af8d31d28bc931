/*
 * A grid of element cells whose columns share the table width by weight; each row is as tall as
 * its tallest cell plus the vertical padding. Layout stores column widths and row heights, and
 * paint and split both read them, so layout must run first. Split cuts between rows into two new
 * tables and repeats the header rows in the tail when asked. It also passes the body-row index on,
 * so stripe colours continue across pages.
 */
#include "pdf/table.h"

#include <QPainter>
#include <memory>
#include <numeric>

namespace obr::pdf {

Table::Table(std::vector<qreal> columnWeights, Rows rows, TableStyle style)
    : m_weights(std::move(columnWeights))
    , m_rows(std::move(rows))
    , m_style(std::move(style))
{
    // Negative weights count as 0. Every row is padded or truncated to the column count, so any
    // cell may be null.
    for (auto& weight : m_weights)
        weight = qMax<qreal>(0, weight);
    for (auto& row : m_rows)
        row.resize(m_weights.size());
}

int Table::headerRowCount() const
{
    // Clamped, so a negative header count or one larger than the table never indexes past the
    // rows.
    return qBound(0, m_style.headerRows(), int(m_rows.size()));
}

qreal Table::naturalWidth()
{
    qreal total = 0;
    for (size_t column = 0; column < m_weights.size(); ++column) {
        qreal widest = 0;
        for (const auto& row : m_rows)
            if (row[column])
                widest = qMax(widest, row[column]->naturalWidth());
        // The natural width is each column's widest cell plus horizontal padding, summed without
        // regard to the weights.
        total += widest + m_style.cellPadding().horizontal();
    }
    return total;
}

QSizeF Table::doLayout(qreal width, qreal)
{
    const qreal weightTotal = std::accumulate(m_weights.begin(), m_weights.end(), qreal(0));
    m_columnWidths.assign(m_weights.size(), 0);
    // Width 300 with weights 1 and 2 gives columns of 100 and 200. If every weight is 0, every
    // column is 0 wide.
    for (size_t column = 0; column < m_weights.size(); ++column)
        m_columnWidths[column] = weightTotal > 0 ? width * m_weights[column] / weightTotal : 0;

    m_rowHeights.assign(m_rows.size(), 0);
    qreal height = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        qreal rowHeight = 0;
        for (size_t column = 0; column < m_weights.size(); ++column) {
            if (const auto& cell = m_rows[r][column]) {
                // Cells are laid out at the column width minus the horizontal padding, never below
                // 0.
                const qreal inner = qMax<qreal>(0, m_columnWidths[column] - m_style.cellPadding().horizontal());
                rowHeight = qMax(rowHeight, cell->layout(inner).height());
            }
        }
        m_rowHeights[r] = rowHeight + m_style.cellPadding().vertical();
        height += m_rowHeights[r];
    }
    return {width, height};
}

void Table::paint(QPainter& painter, QPointF topLeft) const
{
    const int headers = headerRowCount();
    qreal y = topLeft.y();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const QRectF rowRect(topLeft.x(), y, size().width(), m_rowHeights[r]);
        QColor fill;
        if (int(r) < headers)
            fill = m_style.headerFill();
        else if (!m_style.rowFills().empty())
            fill = m_style.rowFills()[size_t(m_firstBodyIndex + int(r) - headers) % m_style.rowFills().size()];
        if (fill.isValid() && fill.alpha() > 0)
            painter.fillRect(rowRect, fill);

        qreal x = topLeft.x();
        for (size_t column = 0; column < m_weights.size(); ++column) {
            if (const auto& cell = m_rows[r][column]) {
                // The free space is the row height minus the padding minus the cell's laid-out
                // height; cellAlign places the cell within it.
                const qreal free = m_rowHeights[r] - m_style.cellPadding().vertical() - cell->size().height();
                qreal dy = 0;
                if (m_style.cellAlign() == CrossAlign::Center)
                    dy = free / 2;
                else if (m_style.cellAlign() == CrossAlign::End)
                    dy = free;
                cell->paint(painter, QPointF(x + m_style.cellPadding().left, y + m_style.cellPadding().top + dy));
            }
            x += m_columnWidths[column];
        }
        y += m_rowHeights[r];
    }

    // No grid is drawn when its width is 0 or the table has no rows.
    if (m_style.grid().width <= 0 || m_rows.empty())
        return;
    // Lines are centred on the cell edges; the outer frame is inset so that it stays inside the table.
    const qreal half = m_style.grid().width / 2;
    const QRectF frame = QRectF(topLeft, size()).adjusted(half, half, -half, -half);
    QPen pen(m_style.grid().color, m_style.grid().width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    qreal lineY = topLeft.y();
    // Inner lines sit on the row boundaries between the frame's sides; the last boundary is
    // covered by the frame itself.
    for (size_t r = 0; r + 1 < m_rows.size(); ++r) {
        lineY += m_rowHeights[r];
        painter.drawLine(QPointF(frame.left(), lineY), QPointF(frame.right(), lineY));
    }
    qreal lineX = topLeft.x();
    for (size_t column = 0; column + 1 < m_weights.size(); ++column) {
        lineX += m_columnWidths[column];
        painter.drawLine(QPointF(lineX, frame.top()), QPointF(lineX, frame.bottom()));
    }
}

std::optional<Split> Table::split(qreal availableHeight, bool)
{
    const int headers = headerRowCount();
    qreal used = 0;
    for (int r = 0; r < headers; ++r)
        used += m_rowHeights[size_t(r)];
    int fitting = headers;
    // Body rows are taken while their total with the headers fits; kFitEpsilon absorbs rounding in
    // the comparison.
    while (fitting < int(m_rows.size()) && used + m_rowHeights[size_t(fitting)] <= availableHeight + kFitEpsilon)
        used += m_rowHeights[size_t(fitting++)];
    // A header alone at the bottom of a page helps nobody; neither does a head holding every row.
    if (fitting == headers || fitting == int(m_rows.size()))
        return std::nullopt;

    Rows head(m_rows.begin(), m_rows.begin() + fitting);
    Rows tail;
    TableStyle tailStyle = m_style;
    if (m_style.repeatHeader()) {
        tail.assign(m_rows.begin(), m_rows.begin() + headers);
    } else {
        // Without repetition the tail gets no header rows, and its header count is set to 0 so its
        // first row is painted as a body row.
        tailStyle.headerRows(0);
    }
    tail.insert(tail.end(), m_rows.begin() + fitting, m_rows.end());

    auto headTable = std::make_shared<Table>(m_weights, std::move(head), m_style);
    headTable->m_firstBodyIndex = m_firstBodyIndex;
    auto tailTable = std::make_shared<Table>(m_weights, std::move(tail), tailStyle);
    // The tail's first body row lies fitting − headers rows further into the whole table's body.
    tailTable->m_firstBodyIndex = m_firstBodyIndex + fitting - headers;
    return Split{headTable, tailTable};
}

} // namespace obr::pdf
