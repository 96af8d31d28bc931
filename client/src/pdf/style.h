#pragma once

#include <QColor>
#include <QtGlobal>
#include <optional>
#include <vector>

// Value types that describe how document elements look. All measures are PDF points. Styles are built
// by chaining: TextStyle(9.5).bold().color(kBrand), BoxStyle().fill(kPanel).radius(11).padding(10).
namespace obr::pdf {

struct Edges
{
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;

    static constexpr Edges all(qreal v) { return {v, v, v, v}; }
    static constexpr Edges symmetric(qreal horizontal, qreal vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
    constexpr qreal horizontal() const { return left + right; }
    constexpr qreal vertical() const { return top + bottom; }
};

struct Corners
{
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;

    static constexpr Corners all(qreal r) { return {r, r, r, r}; }
    static constexpr Corners top(qreal r) { return {r, r, 0, 0}; }
    static constexpr Corners bottom(qreal r) { return {0, 0, r, r}; }
    constexpr bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomRight <= 0 && bottomLeft <= 0; }
};

struct Border
{
    qreal width = 0; // 0: no border
    QColor color = Qt::black;
};

class TextStyle
{
public:
    explicit TextStyle(qreal size = 10)
        : m_size(size)
    { }

    TextStyle& size(qreal points)
    {
        m_size = points;
        return *this;
    }
    TextStyle& bold(bool on = true)
    {
        m_bold = on;
        return *this;
    }
    TextStyle& color(const QColor& colour)
    {
        m_color = colour;
        return *this;
    }
    // Extra space between two wrapped lines, not a multiple of the font size.
    TextStyle& lineSpacing(qreal points)
    {
        m_lineSpacing = points;
        return *this;
    }
    TextStyle& align(Qt::Alignment alignment)
    {
        m_align = alignment;
        return *this;
    }

    qreal size() const { return m_size; }
    bool isBold() const { return m_bold; }
    const QColor& color() const { return m_color; }
    qreal lineSpacing() const { return m_lineSpacing; }
    Qt::Alignment align() const { return m_align; }

private:
    qreal m_size;
    bool m_bold = false;
    QColor m_color = Qt::black;
    qreal m_lineSpacing = 0;
    Qt::Alignment m_align = Qt::AlignLeft;
};

// A box draws its border inside its own outline, so the padding is measured from the outer edge and
// should be at least the border width.
class BoxStyle
{
public:
    BoxStyle& fill(const QColor& colour)
    {
        m_fill = colour;
        return *this;
    }
    BoxStyle& border(qreal width, const QColor& colour)
    {
        m_border = {width, colour};
        return *this;
    }
    BoxStyle& radius(qreal all)
    {
        m_radius = Corners::all(all);
        return *this;
    }
    BoxStyle& radius(const Corners& corners)
    {
        m_radius = corners;
        return *this;
    }
    BoxStyle& padding(qreal all)
    {
        m_padding = Edges::all(all);
        return *this;
    }
    BoxStyle& padding(qreal horizontal, qreal vertical)
    {
        m_padding = Edges::symmetric(horizontal, vertical);
        return *this;
    }
    BoxStyle& padding(const Edges& edges)
    {
        m_padding = edges;
        return *this;
    }
    // Outer size; unset, the box takes the width offered and the height of its content.
    BoxStyle& width(qreal points)
    {
        m_width = points;
        return *this;
    }
    BoxStyle& height(qreal points)
    {
        m_height = points;
        return *this;
    }
    BoxStyle& size(qreal width, qreal height)
    {
        m_width = width;
        m_height = height;
        return *this;
    }
    // Where a child smaller than the box sits.
    BoxStyle& contentAlign(Qt::Alignment alignment)
    {
        m_contentAlign = alignment;
        return *this;
    }

    const QColor& fill() const { return m_fill; }
    const Border& border() const { return m_border; }
    const Corners& radius() const { return m_radius; }
    const Edges& padding() const { return m_padding; }
    std::optional<qreal> width() const { return m_width; }
    std::optional<qreal> height() const { return m_height; }
    Qt::Alignment contentAlign() const { return m_contentAlign; }

private:
    QColor m_fill; // invalid: transparent
    Border m_border;
    Corners m_radius;
    Edges m_padding;
    std::optional<qreal> m_width;
    std::optional<qreal> m_height;
    Qt::Alignment m_contentAlign = Qt::AlignLeft | Qt::AlignTop;
};

enum class CrossAlign { Start, Center, End };

class TableStyle
{
public:
    // Lines around every cell; width 0: none.
    TableStyle& grid(qreal width, const QColor& colour)
    {
        m_grid = {width, colour};
        return *this;
    }
    TableStyle& cellPadding(qreal all)
    {
        m_cellPadding = Edges::all(all);
        return *this;
    }
    TableStyle& cellPadding(const Edges& edges)
    {
        m_cellPadding = edges;
        return *this;
    }
    // The first rows form the header, repeated on every page the table continues on unless told not to.
    TableStyle& headerRows(int count)
    {
        m_headerRows = count;
        return *this;
    }
    TableStyle& repeatHeader(bool on)
    {
        m_repeatHeader = on;
        return *this;
    }
    TableStyle& headerFill(const QColor& colour)
    {
        m_headerFill = colour;
        return *this;
    }
    // Cycled over the body rows: one colour, or stripes.
    TableStyle& rowFills(std::vector<QColor> colours)
    {
        m_rowFills = std::move(colours);
        return *this;
    }
    // Vertical place of a cell in a taller row.
    TableStyle& cellAlign(CrossAlign alignment)
    {
        m_cellAlign = alignment;
        return *this;
    }

    const Border& grid() const { return m_grid; }
    const Edges& cellPadding() const { return m_cellPadding; }
    int headerRows() const { return m_headerRows; }
    bool repeatHeader() const { return m_repeatHeader; }
    const QColor& headerFill() const { return m_headerFill; }
    const std::vector<QColor>& rowFills() const { return m_rowFills; }
    CrossAlign cellAlign() const { return m_cellAlign; }

private:
    Border m_grid;
    Edges m_cellPadding;
    int m_headerRows = 0;
    bool m_repeatHeader = true;
    QColor m_headerFill;
    std::vector<QColor> m_rowFills;
    CrossAlign m_cellAlign = CrossAlign::Start;
};

} // namespace obr::pdf
