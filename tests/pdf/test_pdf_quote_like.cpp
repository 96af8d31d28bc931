/*
 * Checks the PDF output for a quote-shaped sample document. Each test builds a sample::QuoteLike
 * through sample::buildQuoteLike, turns it into bytes with toPdf, and reads them back through
 * PdfProbe to assert the page count and the text on each page. The one-page test runs once per
 * data row. The long-quote test checks pagination, the header and footer page indicators, and that
 * the closing block lands whole on the last page. The QR tests check the encoded text, the empty
 * matrix for oversized input, and, when pdftoppm and zbarimg are installed, decode the printed
 * symbol. keepSample copies each PDF out only when the environment variable is set.
 */
#include "pdf/elements.h"
#include "pdf_probe.h"
#include "quote_like_document.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace obr::pdf;

namespace {

// Set OBRANOVA_PDF_SAMPLE_DIR to keep the generated samples for a look (pdftoppm -png -r 80 ...).
void keepSample(const QString& name, const QByteArray& pdf)
{
    const QString dir = qEnvironmentVariable("OBRANOVA_PDF_SAMPLE_DIR");
    // An unset or empty variable means nothing is written, so normal runs leave no files behind.
    if (dir.isEmpty())
        return;
    // Failing to create the directory or open the file is ignored: storing samples never fails a
    // test.
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

QString lineTag(int number)
{
    // The colon keeps tags from overlapping: lineTag(1) gives "Línea 1:", which does not occur
    // inside "Línea 10:" because there a 0 follows the 1.
    return u"Línea %1:"_s.arg(number);
}

} // namespace

class PdfQuoteLikeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePageQuote_data();
    void onePageQuote();
    void longQuoteFlowsWithHeaderFooterAndClosingBlock();
    void qrKeepsTheTextItEncodes();
    void renderedQrDecodes();
};

void PdfQuoteLikeTest::onePageQuote_data()
{
    QTest::addColumn<bool>("withLogo");
    QTest::addColumn<bool>("withWhatsapp");
    // Two rows cover both optional parts on and both off; the other mixes are not exercised.
    QTest::newRow("logo and WhatsApp") << true << true;
    QTest::newRow("neither") << false << false;
}

void PdfQuoteLikeTest::onePageQuote()
{
    QFETCH(bool, withLogo);
    QFETCH(bool, withWhatsapp);
    sample::QuoteLike quote = sample::onePageQuote();
    if (!withLogo)
        quote.logo = QImage();
    if (!withWhatsapp)
        quote.whatsappDigits.clear();
    const auto built = sample::buildQuoteLike(quote);
    // built.qr is expected to exist exactly when WhatsApp digits remain, since clearing them is
    // the only change made for that row.
    QCOMPARE(bool(built.qr), withWhatsapp);
    const QByteArray pdf = built.document->toPdf();
    // The data tag becomes the file name with spaces replaced, e.g. "logo and WhatsApp" gives
    // quote_one_page_logo_and_WhatsApp.pdf.
    keepSample(u"quote_one_page_%1.pdf"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')), pdf);

    const PdfProbe probe(pdf);
    QVERIFY(probe.isLoaded());
    QCOMPARE(probe.pageCount(), 1);
    const QString page = probe.pageText(0);
    for (const QString& expected :
         {quote.company, u"PRESUPUESTO"_s, u"Página 1 de 1"_s, u"DATOS DE LA EMPRESA"_s, u"DATOS DEL PRESUPUESTO"_s,
          u"TRABAJO A REALIZAR"_s, u"OBSERVACIONES"_s, u"TOTAL"_s, quote.total, u"Firma del cliente"_s,
          u"Firma del responsable"_s, u"Documento generado automáticamente por Obranova"_s})
        QVERIFY2(page.contains(expected), qPrintable(expected));
    // The link text must be absent, not merely optional, when the digits were cleared.
    QCOMPARE(page.contains(u"Contactar por WhatsApp"_s), withWhatsapp);
}

void PdfQuoteLikeTest::longQuoteFlowsWithHeaderFooterAndClosingBlock()
{
    const sample::QuoteLike quote = sample::longQuote();
    const QByteArray pdf = sample::buildQuoteLike(quote).document->toPdf();
    keepSample(u"quote_long.pdf"_s, pdf);

    const PdfProbe probe(pdf);
    QVERIFY(probe.isLoaded());
    const int count = probe.pageCount();
    // The failure message prints the actual count so a short document is easy to diagnose.
    QVERIFY2(count >= 15, qPrintable(QString::number(count)));
    QStringList pages;
    for (int page = 0; page < count; ++page)
        pages << probe.pageText(page);

    for (int page = 0; page < count; ++page) {
        const QString& content = pages[page];
        QVERIFY(content.contains(quote.company));
        QVERIFY(content.contains(u"PRESUPUESTO"_s));
        // Header and footer each carry the indicator, with the final count.
        QCOMPARE(content.count(u"Página %1 de %2"_s.arg(page + 1).arg(count)), 2);
        QVERIFY(content.contains(u"Documento generado automáticamente por Obranova"_s));
    }

    // Every line of the job is printed once, in order, wherever the page breaks fell.
    int previousPage = 0;
    for (int number = 1; number <= quote.jobLines.size(); ++number) {
        // Empty and single-space job lines are not checked for a tag.
        if (quote.jobLines[number - 1].isEmpty() || quote.jobLines[number - 1] == u" "_s)
            continue;
        int foundOn = -1;
        for (int page = 0; page < count; ++page) {
            const int hits = int(pages[page].count(lineTag(number)));
            // A tag may appear at most once on a page and, through the foundOn check, on only one
            // page.
            QVERIFY2(hits <= 1, qPrintable(lineTag(number)));
            if (hits == 1) {
                QVERIFY2(foundOn < 0, qPrintable(lineTag(number) + u" printed twice"_s));
                foundOn = page;
            }
        }
        // Pages must never go backwards. A line found nowhere leaves foundOn at -1, which fails
        // here because previousPage starts at 0.
        QVERIFY2(foundOn >= previousPage, qPrintable(lineTag(number)));
        previousPage = foundOn;
    }

    // The closing block is on the last page, whole.
    for (const QString& closing :
         {u"TOTAL"_s, quote.total, u"Contactar por WhatsApp"_s, u"Firma del cliente"_s, u"Firma del responsable"_s}) {
        QList<int> on;
        for (int page = 0; page < count; ++page)
            if (pages[page].contains(closing))
                on << page;
        // The list must be exactly the last page: any earlier page also holding the text makes the
        // comparison fail.
        QCOMPARE(on, QList<int>{count - 1});
    }
    // Section headings appear only on the first page, so they are not repeated as running headers.
    QCOMPARE(probe.pagesContaining(u"TRABAJO A REALIZAR"_s), QList<int>{0});
    QCOMPARE(probe.pagesContaining(u"DATOS DEL PRESUPUESTO"_s), QList<int>{0});
}

void PdfQuoteLikeTest::qrKeepsTheTextItEncodes()
{
    sample::QuoteLike quote = sample::onePageQuote();
    quote.client = u"José Núñez"_s;
    const auto built = sample::buildQuoteLike(quote);
    QVERIFY(built.qr);
    // The client name is percent-encoded as UTF-8 inside the link, e.g. é becomes %C3%A9 and ñ
    // becomes %C3%B1.
    QCOMPARE(built.qr->text(),
             u"https://wa.me/5491122334455?text=Hola%2C%20quiero%20consultar%20o%20aprobar%20el%20presupuesto%20"
             u"PRES-000015%20para%20Jos%C3%A9%20N%C3%BA%C3%B1ez."_s);
    // 21 is the module count of the smallest QR version, so any real symbol is at least that wide.
    QVERIFY(built.qr->matrix().size >= 21);

    // Beyond what any QR version holds: no symbol, and no failure.
    const QrMatrix tooLong = qrMatrix(QString(8000, u'x'));
    QCOMPARE(tooLong.size, 0);
    Document doc;
    // A QR element with an unencodable text must still let the document render to non-empty bytes.
    doc.add(qrCode(QString(8000, u'x'), 42));
    QVERIFY(!doc.toPdf().isEmpty());
}

void PdfQuoteLikeTest::renderedQrDecodes()
{
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    // Without both tools the test is skipped, not failed.
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QSKIP("pdftoppm and zbarimg are needed to decode the printed QR code");

    const sample::QuoteLike quote = sample::onePageQuote();
    const auto built = sample::buildQuoteLike(quote);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile pdf(dir.filePath(u"quote.pdf"_s));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write(built.document->toPdf());
    pdf.close();

    QProcess render;
    // -singlefile writes page.png with no page-number suffix, which is the name the decode step
    // reads; 300 dpi gives zbarimg enough pixels per module.
    render.start(pdftoppm, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf.fileName(), dir.filePath(u"page"_s)});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);

    QProcess decode;
    // --raw prints only the decoded payload, without the symbology prefix, so the output can be
    // compared directly; -q silences the summary.
    decode.start(zbarimg, {u"--raw"_s, u"-q"_s, dir.filePath(u"page.png"_s)});
    QVERIFY(decode.waitForFinished(60000));
    QCOMPARE(decode.exitCode(), 0);
    // The decoded text must equal the address the sample builder produces for the same quote.
    QCOMPARE(QString::fromUtf8(decode.readAllStandardOutput()).trimmed(), sample::whatsappAddress(quote));
}

QTEST_MAIN(PdfQuoteLikeTest)
#include "test_pdf_quote_like.moc"
