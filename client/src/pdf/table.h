#pragma once

#include "pdf/element.h"
#include "pdf/style.h"

#include <vector>

namespace obr::pdf {

// Rows of cells in columns whose widths are relative weights of the table's width. In the page flow a
// table is cut between two rows, never inside one.
class Table : public Element
{
public:
    using Rows = std::vector<std::vector<ElementPtr>>;

    Table(std::vector<qreal> columnWeights, Rows rows, TableStyle style = TableStyle());

    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    // Valid after layout().
    const std::vector<qreal>& columnWidths() const { return m_columnWidths; }

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    std::optional<Split> split(qreal availableHeight, bool atPageTop) override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    int headerRowCount() const;

    std::vector<qreal> m_weights;
    Rows m_rows;
    TableStyle m_style;
    int m_firstBodyIndex = 0; // of the first body row in the whole table, to keep stripes in step
    std::vector<qreal> m_columnWidths;
    std::vector<qreal> m_rowHeights;
};

} // namespace obr::pdf
