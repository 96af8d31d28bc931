#pragma once

#include "pdf/element.h"
#include "pdf/style.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace obr::pdf {

// A4 portrait in points.
inline constexpr QSizeF kA4{595.28, 841.89};

struct PageSetup
{
    QSizeF size = kA4;
    Edges margins;
};

// What a header or footer may depend on: the page's number from 1 and the final page count.
struct PageInfo
{
    int number = 1;
    int count = 1;
};

// Builds the header or footer of one page; may return null for none.
using PagePart = std::function<ElementPtr(const PageInfo&)>;

struct PlacedBlock
{
    ElementPtr element;
    QPointF position; // on the page, in points
    bool clipped = false; // taller than the page and impossible to cut: painted clipped to the body area
};

struct PageLayout
{
    PageInfo info;
    ElementPtr header; // laid out at the content width, painted at the top margin
    ElementPtr footer; // painted so that it ends at the bottom margin
    QRectF body; // the area between header and footer
    std::vector<PlacedBlock> blocks;
};

struct DocumentError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A multi-page document: a header and a footer on every page and a body that flows over as many pages
// as it needs. Layout runs first and painting after, so headers and footers know the final page count.
//
//     Document doc({kA4, Edges {24, 18, 24, 22}});
//     doc.setFooter([](const PageInfo& page) {
//         return text(u"Página %1 de %2"_s.arg(page.number).arg(page.count), TextStyle(8));
//     });
//     doc.add(text(longText, TextStyle(9.5).lineSpacing(1.8)));
//     doc.add(keepTogether(column({totalBar, signatures})));
//     const QByteArray pdf = doc.toPdf();
class Document
{
public:
    explicit Document(PageSetup setup = {});

    void setHeader(PagePart header) { m_header = std::move(header); }
    void setFooter(PagePart footer) { m_footer = std::move(footer); }
    void add(ElementPtr block);

    void setTitle(const QString& title) { m_title = title; }
    void setCreator(const QString& creator) { m_creator = creator; }

    const PageSetup& pageSetup() const { return m_setup; }
    qreal contentWidth() const { return m_setup.size.width() - m_setup.margins.horizontal(); }

    // Lays the body out on pages. Throws DocumentError when the document fonts cannot be loaded.
    std::vector<PageLayout> paginate() const;

    // The finished PDF. Throws DocumentError when the fonts cannot be loaded or the PDF not written.
    QByteArray toPdf() const;

private:
    std::vector<PageLayout> paginateFor(int pageCount) const;
    PageLayout startPage(const PageInfo& info) const;

    PageSetup m_setup;
    PagePart m_header;
    PagePart m_footer;
    std::vector<ElementPtr> m_body;
    QString m_title;
    QString m_creator;
};

} // namespace obr::pdf
