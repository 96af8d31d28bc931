/*
 * Turns the body elements into pages and paints them into a PDF. Headers and footers may change
 * height with the page count, so paginate runs paginateFor with a guessed count and repeats with
 * the count it got until the two agree. paginateFor fills pages from a queue, placing each block
 * whole, as a split head, or clipped when oversized. stretchFlexibleBlocks then gives each
 * finished page's spare height to its flexible blocks. toPdf paints headers, blocks and footers at
 * the positions layout recorded.
 */
#include "pdf/document.h"

#include "pdf/fonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <deque>

namespace obr::pdf {

namespace {

// Headers that grow or shrink with the page count ("Página 9 de 9" → "Página 10 de 10") can change the
// count again; a few passes settle any real document.
constexpr int kMaxPasses = 4;

// Each block moves down by the extra height given to flexible blocks above it, so later blocks
// keep their place after a grown one; clipped blocks get no share. Example: 90 points left over
// with flexes 1 and 2 gives 30 and 60.
void stretchFlexibleBlocks(PageLayout& page, qreal contentWidth)
{
    int flexTotal = 0;
    for (const auto& block : page.blocks)
        flexTotal += block.clipped ? 0 : block.element->flex();
    if (flexTotal == 0)
        return;
    // A positive flexTotal means the page has at least one block, so back() is valid here.
    const qreal bottom = page.blocks.back().position.y() + page.blocks.back().element->size().height();
    const qreal leftover = page.body.bottom() - bottom;
    if (leftover <= 0)
        return;
    qreal shift = 0;
    for (auto& block : page.blocks) {
        block.position.ry() += shift;
        if (const int flex = block.element->flex(); flex > 0 && !block.clipped) {
            const qreal extra = leftover * flex / flexTotal;
            block.element->layout(contentWidth, block.element->size().height() + extra);
            shift += extra;
        }
    }
}

} // namespace

Document::Document(PageSetup setup)
    : m_setup(setup)
{ }

void Document::add(ElementPtr block)
{
    if (block)
        m_body.push_back(std::move(block));
}

PageLayout Document::startPage(const PageInfo& info) const
{
    PageLayout page;
    page.info = info;
    const qreal width = contentWidth();
    qreal headerHeight = 0;
    qreal footerHeight = 0;
    // The header and footer are built for this page's number and laid out first, because their
    // heights fix the body area between them.
    if (m_header && (page.header = m_header(info)))
        headerHeight = page.header->layout(width).height();
    if (m_footer && (page.footer = m_footer(info)))
        footerHeight = page.footer->layout(width).height();
    const Edges& margins = m_setup.margins;
    const qreal top = margins.top + headerHeight;
    const qreal bottom = m_setup.size.height() - margins.bottom - footerHeight;
    // A header and footer taller than the page leave a body of zero height rather than a negative
    // one.
    page.body = QRectF(margins.left, top, width, qMax<qreal>(0, bottom - top));
    return page;
}

std::vector<PageLayout> Document::paginateFor(int pageCount) const
{
    const qreal width = contentWidth();
    std::vector<PageLayout> pages;
    std::deque<ElementPtr> queue(m_body.begin(), m_body.end());

    PageLayout page = startPage({1, pageCount});
    qreal y = page.body.top();
    // Blocks follow each other with no gap: each one is placed at y, and y then moves down by its
    // laid-out height.
    const auto place = [&](ElementPtr element, bool clipped) {
        const qreal height = element->size().height();
        page.blocks.push_back({std::move(element), QPointF(page.body.left(), y), clipped});
        y += height;
    };
    // Stretching runs before the page is stored and a new page begins at the top of its body.
    const auto nextPage = [&] {
        stretchFlexibleBlocks(page, width);
        pages.push_back(std::move(page));
        page = startPage({int(pages.size()) + 1, pageCount});
        y = page.body.top();
    };

    // Every turn either places something or starts an empty page, and on an empty page something is
    // always placed (cut or clipped), so the loop ends whatever the content.
    while (!queue.empty()) {
        const ElementPtr element = queue.front();
        const qreal height = element->layout(width).height();
        const qreal available = page.body.bottom() - y;
        if (height <= available + kFitEpsilon) {
            place(element, false);
            queue.pop_front();
            continue;
        }
        const bool atPageTop = page.blocks.empty();
        // A kept-together block that is not first on the page goes to a fresh page before any cut
        // is tried.
        if (!atPageTop && element->keepsTogether()) {
            nextPage();
            continue;
        }
        // The head is laid out again and checked against the space, so a split whose head is still
        // too tall counts as no split.
        if (auto part = element->split(available, atPageTop);
            part && part->head && part->head->layout(width).height() <= available + kFitEpsilon) {
            place(part->head, false);
            if (part->tail)
                queue.front() = part->tail;
            else
                queue.pop_front();
            if (!queue.empty())
                nextPage();
            continue;
        }
        // The block cannot be cut here, but the page already has content, so it is tried again on
        // an empty page.
        if (!atPageTop) {
            nextPage();
            continue;
        }
        // The block is alone on an empty page and cannot be cut, so it is placed anyway and
        // clipped to the body.
        place(element, true);
        queue.pop_front();
        if (!queue.empty())
            nextPage();
    }
    // The last page is always stored, even for an empty body, so the result has at least one page.
    stretchFlexibleBlocks(page, width);
    pages.push_back(std::move(page));
    return pages;
}

std::vector<PageLayout> Document::paginate() const
{
    if (!ensureFonts())
        throw DocumentError("the document fonts could not be loaded");
    // Starts by assuming one page: a body needing 3 pages gives 3 on the first pass and is
    // returned by the second if it still takes 3.
    int count = 1;
    std::vector<PageLayout> pages;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        pages = paginateFor(count);
        if (int(pages.size()) == count)
            return pages;
        count = int(pages.size());
    }
    // Still unsettled: keep the last layout and give headers and footers the numbers it really has.
    for (auto& page : pages) {
        // Each page keeps its number, body area and blocks; only its header and footer are rebuilt
        // and laid out with the count the last pass produced.
        const PageInfo info{page.info.number, count};
        page.info = info;
        page.header = m_header ? m_header(info) : nullptr;
        page.footer = m_footer ? m_footer(info) : nullptr;
        if (page.header)
            page.header->layout(contentWidth());
        if (page.footer)
            page.footer->layout(contentWidth());
    }
    return pages;
}

QByteArray Document::toPdf() const
{
    const std::vector<PageLayout> pages = paginate();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, the unit of every measure in the layout.
        writer.setResolution(72);
        // The writer gets no page margins, because the layout already places everything, margins
        // included, in page coordinates.
        writer.setPageLayout(QPageLayout(QPageSize(m_setup.size, QPageSize::Point), QPageLayout::Portrait, QMarginsF(),
                                         QPageLayout::Point));
        writer.setTitle(m_title);
        writer.setCreator(m_creator);

        QPainter painter;
        if (!painter.begin(&writer))
            throw DocumentError("the PDF could not be started");
        painter.setRenderHint(QPainter::Antialiasing);
        const Edges& margins = m_setup.margins;
        for (size_t i = 0; i < pages.size(); ++i) {
            const PageLayout& page = pages[i];
            // The writer starts with one page, so a new page is added only from the second page
            // on.
            if (i > 0 && !writer.newPage())
                throw DocumentError("a PDF page could not be added");
            if (page.header)
                page.header->paint(painter, QPointF(margins.left, margins.top));
            for (const PlacedBlock& block : page.blocks) {
                if (block.clipped) {
                    // Saving and restoring keeps the clip from reaching the blocks that follow.
                    painter.save();
                    painter.setClipRect(page.body);
                }
                block.element->paint(painter, block.position);
                if (block.clipped)
                    painter.restore();
            }
            if (page.footer) {
                // The footer is placed so that its bottom meets the bottom margin.
                const qreal footerTop = m_setup.size.height() - margins.bottom - page.footer->size().height();
                page.footer->paint(painter, QPointF(margins.left, footerTop));
            }
        }
        if (!painter.end())
            throw DocumentError("the PDF could not be finished");
    }
    return bytes;
}

} // namespace obr::pdf
