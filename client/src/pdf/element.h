#pragma once

#include <QPointF>
#include <QSizeF>
#include <limits>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace obr::pdf {

inline constexpr qreal kUnbounded = std::numeric_limits<qreal>::infinity();

// Tolerance for comparing laid-out heights, so rounding never pushes a block that fits to the next page.
inline constexpr qreal kFitEpsilon = 0.01;

class Element;
using ElementPtr = std::shared_ptr<Element>;

// The result of cutting an element at a page break: head fits the space that was left, tail (may be
// null) goes on the next page.
struct Split
{
    ElementPtr head;
    ElementPtr tail;
};

// A node of the document tree. Layout is width-driven: a parent offers a width (and sometimes a height
// limit) and the element answers with the size it takes. The result is cached, so laying out the same
// tree again at the same width costs nothing; painting uses exactly what layout computed.
class Element
{
public:
    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element();

    // The width the element would take if nothing limited it (the longest unwrapped text line, a fixed
    // box width...). Rows give it to children that are not expanded.
    virtual qreal naturalWidth() = 0;

    QSizeF layout(qreal width, qreal maxHeight = kUnbounded);
    QSizeF size() const { return m_size; }

    // Paints at topLeft what the last layout() computed.
    virtual void paint(QPainter& painter, QPointF topLeft) const = 0;

    // Cuts the element, laid out at its last width, so that the head is at most availableHeight tall.
    // nullopt when it cannot be cut there (the page flow then moves it whole to the next page). atPageTop
    // says the element already starts an empty page, so even a block kept together must be cut now.
    virtual std::optional<Split> split(qreal availableHeight, bool atPageTop);

    // A share of the remaining space in rows and bounded columns; 0 for elements of their own size.
    virtual int flex() const { return 0; }

    // Never cut across pages unless taller than a whole page.
    virtual bool keepsTogether() const { return false; }

protected:
    virtual QSizeF doLayout(qreal width, qreal maxHeight) = 0;
    qreal laidOutWidth() const { return m_width; }
    qreal laidOutMaxHeight() const { return m_maxHeight; }

private:
    qreal m_width = -1;
    qreal m_maxHeight = -1;
    QSizeF m_size;
};

// Texts are shaped at kTextScale times their size and drawn scaled back down: font engines round a
// font's pixel size to a whole number, so at one unit per point 9.5 and 10 points would both be 10.
inline constexpr qreal kTextScale = 20;

// The device texts are measured against: 72 × kTextScale dpi, so one device unit is 1/kTextScale point.
QPaintDevice* measureDevice();

} // namespace obr::pdf
