/*
 * Checks the PDF layout engine in QtTest slots. Each test builds a small Document and checks
 * either paginate()'s page layouts (block positions, body bounds, clipping) or the finished PDF
 * read back through PdfProbe (page count, per-page text, text bounds, pixel extents of rendered
 * pages). Many cases use kSmallPage, whose 280-point body lets counts and positions be worked out
 * by hand. Slots ending in _data supply rows with QTest::newRow, and the paired slot reads each
 * row with QFETCH.
 */
#include "pdf/document.h"
#include "pdf/elements.h"
#include "pdf/fonts.h"
#include "pdf_probe.h"

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QTest>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace obr::pdf;

namespace {

// A small page so that a handful of blocks fills it: 200 × 300, margins 10, 280 points of body.
constexpr PageSetup kSmallPage{{200, 300}, Edges::all(10)};

// A grey box of exactly the given height. With a label it holds a text, so PdfProbe can tell which
// page the block landed on; without one its child is nullptr.
ElementPtr fixedBlock(qreal height, const QString& label = {})
{
    return box(BoxStyle().fill(QColor(0xDD, 0xDD, 0xDD)).height(height),
               label.isEmpty() ? nullptr : text(label, TextStyle(8)));
}

// Encodes to PNG in memory, so decodeImage is tested on real file bytes.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// QTEST_MAIN runs the private slots in declaration order, each data-driven slot once per row.
class PdfLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontsComeFromTheLibrary();
    void wordsWithLigaturesStaySearchable_data();
    void wordsWithLigaturesStaySearchable();
    void bodyFlowsOverPages_data();
    void bodyFlowsOverPages();
    void headerAndFooterKnowTheFinalPageCount();
    void headerHeightCanDependOnThePage();
    void keepTogetherMovesTheWholeBlock_data();
    void keepTogetherMovesTheWholeBlock();
    void blocksTallerThanAPageStillEnd();
    void tableBreaksBetweenRows_data();
    void tableBreaksBetweenRows();
    void textWrapsAtTheGivenWidth_data();
    void textWrapsAtTheGivenWidth();
    void textIsPaintedWhereItWasMeasured();
    void richTextRunsSurviveASplit();
    void rowSharesWidthByFlex();
    void imageIsScaledToFitAndCentred_data();
    void imageIsScaledToFitAndCentred();
    void fillPushesTheRestToThePageBottom();
};

// Checks that the faces are Qt resources, that ensureFonts succeeds twice, that documentFont
// resolves to documentFontFamily, and that the bold request yields a bold face.
void PdfLayoutTest::fontsComeFromTheLibrary()
{
    QVERIFY(QFile::exists(u":/pdf/fonts/Lato-Regular.ttf"_s));
    QVERIFY(QFile::exists(u":/pdf/fonts/Lato-Bold.ttf"_s));
    QVERIFY(ensureFonts());
    QVERIFY(ensureFonts()); // a second call is harmless
    // The library's own copy, never a Lato installed on the machine.
    QVERIFY(documentFontFamily().startsWith(u"Lato"_s));
    QCOMPARE(QFontInfo(documentFont(10, true)).family(), documentFontFamily());
    QVERIFY(QFontInfo(documentFont(10, true)).bold());

    // Both faces end up embedded in the PDF.
    Document doc(kSmallPage);
    // One regular and one bold text, so both faces are used before the raw PDF bytes are searched
    // for their names.
    doc.add(text(u"regular"_s));
    doc.add(text(u"negrita"_s, TextStyle().bold()));
    const QByteArray pdf = doc.toPdf();
    QVERIFY2(pdf.contains("Lato-Regular"), "regular face not embedded");
    QVERIFY2(pdf.contains("Lato-Bold"), "bold face not embedded");
}

void PdfLayoutTest::wordsWithLigaturesStaySearchable_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
}

// Words with fi and fl must extract as plain letters in QtPdf's text and, when pdftotext is
// present, in poppler's as well; each row runs with one weight.
void PdfLayoutTest::wordsWithLigaturesStaySearchable()
{
    QFETCH(bool, bold);
    const QStringList words = {u"oficina"_s, u"flujo"_s, u"aflojar"_s, u"suficiente"_s, u"Página 2 de 3"_s};
    Document doc(PageSetup{kA4, Edges::all(30)});
    doc.add(text(words.join(u' '), TextStyle(11).bold(bold)));
    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.isLoaded());
    QStringList extracts{probe.pageText(0)};
    // popplerText is null when the tool is missing, so only QtPdf's text is checked then.
    if (const QString poppler = probe.popplerText(); !poppler.isNull())
        extracts << poppler;
    for (const QString& extracted : extracts) {
        for (const QString& word : words)
            QVERIFY2(extracted.contains(word), qPrintable(word + u" missing from: "_s + extracted));
        // U+FB01 and U+FB02 are the Unicode fi and fl ligature characters; finding either means a
        // ligature glyph was extracted as one character.
        QVERIFY(!extracted.contains(QChar(0xFB01)));
        QVERIFY(!extracted.contains(QChar(0xFB02)));
    }
}

void PdfLayoutTest::bodyFlowsOverPages_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<int>("pages");
    // 280 points of body per page.
    QTest::newRow("nothing still gives a page") << 0 << 50.0 << 1;
    QTest::newRow("one page, room to spare") << 5 << 50.0 << 1;
    QTest::newRow("one block too many") << 6 << 50.0 << 2;
    QTest::newRow("exact fit") << 8 << 70.0 << 2;
    QTest::newRow("one past exact fit") << 9 << 70.0 << 3;
    QTest::newRow("many pages") << 100 << 50.0 << 20;
}

void PdfLayoutTest::bodyFlowsOverPages()
{
    QFETCH(int, blocks);
    QFETCH(qreal, height);
    QFETCH(int, pages);
    Document doc(kSmallPage);
    for (int i = 0; i < blocks; ++i)
        doc.add(fixedBlock(height));
    const auto layout = doc.paginate();
    QCOMPARE(int(layout.size()), pages);
    for (const PageLayout& page : layout) {
        // Only the zero-block row gives a page with no blocks.
        if (page.blocks.empty())
            continue;
        // On a page with blocks, the first block starts at the top margin 10 and the last ends by
        // 290 (300 minus the bottom margin), within kFitEpsilon.
        QCOMPARE(page.blocks.front().position.y(), 10.0);
        const PlacedBlock& last = page.blocks.back();
        QVERIFY(last.position.y() + last.element->size().height() <= 290.0 + kFitEpsilon);
    }
    // The viewer must see the same page count that paginate reported.
    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.isLoaded());
    QCOMPARE(probe.pageCount(), pages);
}

void PdfLayoutTest::headerAndFooterKnowTheFinalPageCount()
{
    Document doc(kSmallPage);
    // Both texts use page.count, so the total must be known before any page is painted. 14 blocks
    // of 50 plus header and footer need at least three pages.
    doc.setHeader([](const PageInfo& page) -> ElementPtr {
        return text(u"Página %1 de %2"_s.arg(page.number).arg(page.count), TextStyle(8));
    });
    doc.setFooter([](const PageInfo& page) -> ElementPtr {
        return text(u"pie %1/%2"_s.arg(page.number).arg(page.count), TextStyle(7));
    });
    for (int i = 0; i < 14; ++i)
        doc.add(fixedBlock(50, u"bloque %1"_s.arg(i)));

    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.isLoaded());
    const int count = probe.pageCount();
    QVERIFY(count >= 3);
    for (int page = 0; page < count; ++page) {
        const QString content = probe.pageText(page);
        QVERIFY2(content.contains(u"Página %1 de %2"_s.arg(page + 1).arg(count)), qPrintable(content));
        QVERIFY2(content.contains(u"pie %1/%2"_s.arg(page + 1).arg(count)), qPrintable(content));
        // Exactly one "Página" per page shows the header is painted only once.
        QCOMPARE(content.count(u"Página"_s), 1);
    }
}

void PdfLayoutTest::headerHeightCanDependOnThePage()
{
    // A tall header on the first page only, and a footer: the body of every page lies between them.
    Document doc(kSmallPage);
    doc.setHeader([](const PageInfo& page) -> ElementPtr { return fixedBlock(page.number == 1 ? 100 : 20); });
    doc.setFooter([](const PageInfo&) -> ElementPtr { return fixedBlock(30); });
    for (int i = 0; i < 10; ++i)
        doc.add(fixedBlock(40));

    const auto pages = doc.paginate();
    // Page 1: 280 - 100 - 30 = 150, three blocks. Later pages: 280 - 20 - 30 = 230, five blocks.
    QCOMPARE(int(pages.size()), 3);
    // Ten blocks: three on page 1, five on page 2, leaving two for page 3.
    QCOMPARE(int(pages[0].blocks.size()), 3);
    QCOMPARE(int(pages[1].blocks.size()), 5);
    QCOMPARE(int(pages[2].blocks.size()), 2);
    // Blocks start below the header: margin 10 + 100 = 110 on page 1 and 10 + 20 = 30 on later
    // pages; the body ends at 300 − 10 − 30 = 260.
    QCOMPARE(pages[0].blocks.front().position.y(), 110.0);
    QCOMPARE(pages[1].blocks.front().position.y(), 30.0);
    QCOMPARE(pages[1].body.bottom(), 260.0);
}

void PdfLayoutTest::keepTogetherMovesTheWholeBlock_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("pageOfFirstPart");
    QTest::newRow("kept together") << true << 1;
    QTest::newRow("breakable") << false << 0;
}

// The 220-point filler leaves 60 of 280 points, less than two text lines plus the 60-point gap.
// Kept together, the whole column moves to page 1. Breakable, its first text stays on page 0, and
// in both rows the second part lands on page 1.
void PdfLayoutTest::keepTogetherMovesTheWholeBlock()
{
    QFETCH(bool, keep);
    QFETCH(int, pageOfFirstPart);
    Document doc(kSmallPage);
    doc.add(fixedBlock(220, u"relleno"_s));
    const ElementPtr block = column({text(u"primera parte"_s), vspace(60), text(u"segunda parte"_s)});
    doc.add(keep ? keepTogether(block) : block);
    doc.add(text(u"final"_s));

    const PdfProbe probe(doc.toPdf());
    QCOMPARE(probe.pageCount(), 2);
    QCOMPARE(probe.pagesContaining(u"relleno"_s), QList<int>{0});
    QCOMPARE(probe.pagesContaining(u"primera parte"_s), QList<int>{pageOfFirstPart});
    QCOMPARE(probe.pagesContaining(u"segunda parte"_s), QList<int>{1});
    QCOMPARE(probe.pagesContaining(u"final"_s), QList<int>{1});
}

void PdfLayoutTest::blocksTallerThanAPageStillEnd()
{
    // A block kept together but taller than a page is cut after all, losing nothing.
    {
        Document doc(kSmallPage);
        doc.add(text(u"antes"_s));
        std::vector<ElementPtr> parts;
        // Forty 12-point lines cannot fit one 280-point body, so keepTogether has to give way. The
        // "fin" suffix keeps each label from being a substring of another, so each is found on one
        // page.
        for (int i = 0; i < 40; ++i)
            parts.push_back(text(u"parte%1fin"_s.arg(i, 2, 10, QLatin1Char('0')), TextStyle(12)));
        doc.add(keepTogether(column(std::move(parts))));
        const PdfProbe probe(doc.toPdf());
        QVERIFY(probe.pageCount() >= 3);
        QCOMPARE(probe.pagesContaining(u"antes"_s), QList<int>{0});
        // value(0) returns 0 for an empty list, so a missing label fails this check as well.
        QVERIFY(probe.pagesContaining(u"parte00fin"_s).value(0) == 1); // moved off the first page first
        // Pages must not decrease in label order, so every part is present and in order.
        int previousPage = 1;
        for (int i = 0; i < 40; ++i) {
            const QList<int> pages = probe.pagesContaining(u"parte%1fin"_s.arg(i, 2, 10, QLatin1Char('0')));
            QCOMPARE(pages.size(), 1);
            QVERIFY(pages.front() >= previousPage);
            previousPage = pages.front();
        }
    }
    // A box taller than a page cannot be cut: it gets a page of its own, clipped, and what follows goes on.
    {
        Document doc(kSmallPage);
        doc.add(text(u"antes"_s));
        // A 1000-point box cannot be split, so paginate gives three pages with the box alone,
        // marked clipped, on page 1.
        doc.add(box(BoxStyle().fill(Qt::lightGray).height(1000), text(u"gigante"_s)));
        doc.add(text(u"después"_s));
        const auto pages = doc.paginate();
        QCOMPARE(int(pages.size()), 3);
        QVERIFY(pages[1].blocks.front().clipped);
        const PdfProbe probe(doc.toPdf());
        QCOMPARE(probe.pagesContaining(u"gigante"_s), QList<int>{1});
        QCOMPARE(probe.pagesContaining(u"después"_s), QList<int>{2});
    }
    // A header that leaves no room for the body: every block still gets placed, one per page.
    {
        Document doc(kSmallPage);
        // The 400-point header is taller than the whole 300-point page, yet three texts still give
        // three pages.
        doc.setHeader([](const PageInfo&) -> ElementPtr { return fixedBlock(400); });
        for (int i = 0; i < 3; ++i)
            doc.add(text(u"texto"_s));
        QCOMPARE(int(doc.paginate().size()), 3);
    }
}

void PdfLayoutTest::tableBreaksBetweenRows_data()
{
    QTest::addColumn<bool>("repeatHeader");
    QTest::newRow("header repeated") << true;
    QTest::newRow("header once") << false;
}

void PdfLayoutTest::tableBreaksBetweenRows()
{
    QFETCH(bool, repeatHeader);
    constexpr int kRows = 30;
    // One header row in bold, then 30 data rows labelled R000 to R029.
    Table::Rows rows{{text(u"Cant."_s, TextStyle().bold()), text(u"Material"_s, TextStyle().bold())}};
    for (int i = 0; i < kRows; ++i) {
        const QString id = u"R%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        // Every third row has a cell of two lines, which must never be parted.
        const QString material = i % 3 == 0 ? id + u"a primera línea\n"_s + id + u"b segunda línea"_s : id + u"a"_s;
        rows.push_back({text(QString::number(i + 1)), text(material)});
    }
    Document doc(kSmallPage);
    doc.add(text(u"Lista"_s));
    doc.add(table({1, 3}, std::move(rows),
                  TableStyle().grid(0.5, Qt::black).cellPadding(4).headerRows(1).repeatHeader(repeatHeader)));

    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.pageCount() >= 3);
    int previousPage = 0;
    for (int i = 0; i < kRows; ++i) {
        const QString id = u"R%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        const QList<int> pages = probe.pagesContaining(id + u"a"_s);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.front() >= previousPage);
        previousPage = pages.front();
        if (i % 3 == 0)
            QCOMPARE(probe.pagesContaining(id + u"b"_s), pages);
    }
    // "Material" occurs only in the header row, so its pages show where the header was painted:
    // every page when repeated, only page 0 otherwise.
    const QList<int> headerPages = probe.pagesContaining(u"Material"_s);
    if (repeatHeader)
        QCOMPARE(headerPages.size(), probe.pageCount());
    else
        QCOMPARE(headerPages, QList<int>{0});
}

void PdfLayoutTest::textWrapsAtTheGivenWidth_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("wordsPerLine");
    QTest::addColumn<qreal>("lineSpacing");
    QTest::newRow("fits exactly on one line") << 4 << 4 << 0.0;
    QTest::newRow("one word over") << 5 << 4 << 0.0;
    QTest::newRow("three full lines") << 9 << 3 << 1.8;
    QTest::newRow("one word per line") << 5 << 1 << 4.0;
}

void PdfLayoutTest::textWrapsAtTheGivenWidth()
{
    QFETCH(int, words);
    QFETCH(int, wordsPerLine);
    QFETCH(qreal, lineSpacing);
    const TextStyle style = TextStyle(9.5).lineSpacing(lineSpacing);
    const QString word = u"oficina"_s;
    // The width is the natural width of wordsPerLine copies joined by spaces, so exactly that many
    // words fit per line.
    const qreal width = text(QStringList(wordsPerLine, word).join(u' '), style)->naturalWidth();

    const auto paragraph = text(QStringList(words, word).join(u' '), style);
    const QSizeF size = paragraph->layout(width);
    // Ceiling division: 5 words at 4 per line give 2 lines, and the height is 2 × lineHeight + 1 ×
    // lineSpacing, because spacing comes only between lines.
    const int lines = (words + wordsPerLine - 1) / wordsPerLine;
    QCOMPARE(paragraph->lineCount(), lines);
    QCOMPARE(size.height(), lines * paragraph->lineHeight() + (lines - 1) * lineSpacing);
    // Lato's ascent and descent add up to its size; a size rounded to whole points would show here.
    QVERIFY2(qAbs(paragraph->lineHeight() - 9.5) < 0.05, qPrintable(QString::number(paragraph->lineHeight())));
}

void PdfLayoutTest::textIsPaintedWhereItWasMeasured()
{
    // Line breaks and an unbreakable run: "\n" starts a line, a word wider than the line is cut.
    {
        // "\n\n" leaves an empty line, which still counts, so four lines in all.
        const auto lines = text(u"uno\ndos\n\ntres"_s);
        lines->layout(300);
        QCOMPARE(lines->lineCount(), 4);
        // 400 x's with no break point must be cut across more than three lines at 100 points wide.
        const auto run = text(QString(400, u'x'), TextStyle(9.5));
        run->layout(100);
        QVERIFY(run->lineCount() > 3);
    }
    // The width the layout measured is the width the viewer finds on the page.
    const QString content = u"Reparación de la oficina y del flujo de agua"_s;
    const auto measured = text(content, TextStyle(9.5));
    const qreal natural = measured->naturalWidth();
    Document doc(PageSetup{kA4, Edges::all(40)});
    doc.add(align(measured, Qt::AlignLeft));
    const PdfProbe probe(doc.toPdf());
    const QString extracted = probe.pageText(0);
    const int start = int(extracted.indexOf(content));
    QVERIFY(start >= 0);
    // The match's character positions in the extracted text are passed to textBounds. Its painted
    // width must be within 2 points of naturalWidth, and its left edge within 2 points of the
    // margin 40.
    const QRectF painted = probe.textBounds(0, start, start + int(content.size()));
    QVERIFY2(qAbs(painted.width() - natural) < 2.0,
             qPrintable(u"painted %1, measured %2"_s.arg(painted.width()).arg(natural)));
    QVERIFY(qAbs(painted.left() - 40) < 2.0);
}

void PdfLayoutTest::richTextRunsSurviveASplit()
{
    // Bold label, regular value, then a coloured note, wrapped narrow so the cut falls inside the value.
    const QString value = u"uno dos tres cuatro cinco seis siete ocho nueve diez"_s;
    // Three spans: a bold label, the value with default style, and a red note.
    const auto paragraph = richText({{u"Cliente: "_s, true}, {value}, {u" fin"_s, false, Qt::red}}, TextStyle(10));
    paragraph->layout(60);
    QVERIFY(paragraph->lineCount() >= 4);
    // A height of two line heights plus 0.1 lets exactly two lines into head; the rest of the
    // value and the red note go to tail.
    const auto part = paragraph->split(paragraph->lineHeight() * 2 + 0.1, false);
    QVERIFY(part && part->tail);
    const auto* head = static_cast<const Text*>(part->head.get());
    const auto* tail = static_cast<const Text*>(part->tail.get());
    const std::vector<TextSpan> headSpans = head->spans();
    const std::vector<TextSpan> tailSpans = tail->spans();
    QCOMPARE(int(headSpans.size()), 2);
    QCOMPARE(headSpans[0].text, u"Cliente: "_s);
    QVERIFY(headSpans[0].bold);
    QVERIFY(!headSpans[1].bold);
    QCOMPARE(int(tailSpans.size()), 2);
    QVERIFY(!tailSpans[0].bold);
    QCOMPARE(tailSpans[1].text, u" fin"_s);
    QCOMPARE(tailSpans[1].color, QColor(Qt::red));
    // Nothing lost or doubled at the cut (the blank at the wrap point may go).
    QCOMPARE((headSpans[1].text + u' ' + tailSpans[0].text).simplified(), value);

    Document doc(kSmallPage);
    doc.add(paragraph);
    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.pageText(0).contains(u"Cliente: uno"_s));
}

void PdfLayoutTest::rowSharesWidthByFlex()
{
    // 300 wide: 60 fixed + 30 fixed + 3 gaps of 12 leave 174, shared 1 : 2.
    Document doc(PageSetup{{400, 200}, Edges::all(50)});
    const auto bar = [](QColor colour) { return box(BoxStyle().fill(colour).height(20)); };
    // The expected spans trace as red 50..110, then a gap of 12. Green starts at 122 and takes 174
    // / 3 = 58, ending at 180. Blue starts at 192 and takes 116, ending at 308. Magenta starts at
    // 320 and ends at 350.
    doc.add(row({box(BoxStyle().fill(Qt::red).size(60, 20)), expanded(bar(Qt::green)), expanded(bar(Qt::blue), 2),
                 box(BoxStyle().fill(Qt::magenta).size(30, 20))},
                12));
    const PdfProbe probe(doc.toPdf());
    constexpr qreal scale = 4;
    const QImage page = probe.render(0, scale);
    const auto span = [&](QColor colour) {
        const QRect extent = colourExtent(page, colour);
        // Pixels at 4 per point are divided back into points; right() is inclusive, hence the + 1.
        return std::pair<qreal, qreal>{extent.left() / scale, (extent.right() + 1) / scale};
    };
    const std::pair<qreal, qreal> expected[] = {{50, 110}, {122, 180}, {192, 308}, {320, 350}};
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta};
    for (int i = 0; i < 4; ++i) {
        const auto [left, right] = span(colours[i]);
        QVERIFY2(qAbs(left - expected[i].first) <= 0.5 && qAbs(right - expected[i].second) <= 0.5,
                 qPrintable(u"child %1 spans %2..%3"_s.arg(i).arg(left).arg(right)));
    }
}

void PdfLayoutTest::imageIsScaledToFitAndCentred_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QRectF>("expected"); // within the 60 × 60 frame
    // A 200 × 100 picture scaled into 60 × 60 becomes 60 × 30, centred at y 15. A 50 × 100 picture
    // becomes 30 × 60 at x 15. A 12 × 12 picture is scaled up five times. Bytes that are not an
    // image decode to a null image with no red.
    QTest::newRow("wide") << QSize(200, 100) << QRectF(0, 15, 60, 30);
    QTest::newRow("tall") << QSize(50, 100) << QRectF(15, 0, 30, 60);
    QTest::newRow("small, scaled up") << QSize(12, 12) << QRectF(0, 0, 60, 60);
    QTest::newRow("not an image") << QSize() << QRectF();
}

void PdfLayoutTest::imageIsScaledToFitAndCentred()
{
    QFETCH(QSize, pixels);
    QFETCH(QRectF, expected);
    QByteArray bytes = "not an image";
    if (pixels.isValid()) {
        QImage picture(pixels, QImage::Format_RGB32);
        picture.fill(Qt::red);
        bytes = pngOf(picture);
    }
    const QImage decoded = decodeImage(bytes);
    QCOMPARE(decoded.isNull(), !pixels.isValid());

    // Margins of 70 place the frame's top-left at 70,70, which is subtracted from the rendered
    // extent.
    Document doc(PageSetup{{200, 200}, Edges::all(70)});
    doc.add(row({box(BoxStyle().fill(Qt::white).size(60, 60), image(decoded, QSizeF(60, 60))), text(u"sigue"_s)}));
    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.pageText(0).contains(u"sigue"_s));
    constexpr qreal scale = 4;
    const QRect red = colourExtent(probe.render(0, scale), Qt::red, 40);
    // With a null image the row still lays out and "sigue" is still found, but no red may be
    // painted.
    if (expected.isNull()) {
        QVERIFY(red.isEmpty());
        return;
    }
    const QRectF found(red.left() / scale - 70, red.top() / scale - 70, red.width() / scale, red.height() / scale);
    QVERIFY2(qAbs(found.left() - expected.left()) <= 0.75 && qAbs(found.top() - expected.top()) <= 0.75
                 && qAbs(found.width() - expected.width()) <= 0.75 && qAbs(found.height() - expected.height()) <= 0.75,
             qPrintable(
                 u"image at %1,%2 %3×%4"_s.arg(found.left()).arg(found.top()).arg(found.width()).arg(found.height())));
}

void PdfLayoutTest::fillPushesTheRestToThePageBottom()
{
    Document doc(kSmallPage);
    // The fill takes the space left in the body, so the bottom block ends exactly where the body
    // does above the 20-point footer, and everything stays on one page.
    doc.setFooter([](const PageInfo&) -> ElementPtr { return fixedBlock(20); });
    doc.add(text(u"arriba"_s));
    doc.add(fill());
    const auto bottom = fixedBlock(30, u"abajo"_s);
    doc.add(bottom);
    const auto pages = doc.paginate();
    QCOMPARE(int(pages.size()), 1);
    // Body ends at 300 - 10 - 20 = 270.
    QCOMPARE(pages[0].blocks.back().position.y() + bottom->size().height(), 270.0);
    const PdfProbe probe(doc.toPdf());
    QVERIFY(probe.pageText(0).contains(u"abajo"_s));
}

QTEST_MAIN(PdfLayoutTest)
#include "test_pdf_layout.moc"
