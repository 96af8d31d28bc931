/*
 * Loads a PDF for test assertions. The constructor writes the bytes to the temporary file `m_file`
 * and loads `m_document` from that file, so Qt's text, selection and rendering calls and the
 * external pdftotext all read the same copy. `m_fileName` and `m_loaded` are assigned only after a
 * complete write and flush. Free helpers build sample image bytes and find where a colour appears
 * in a rendered page.
 */
#include "pdf_probe.h"

#include <QBuffer>

#include <QPdfSelection>
#include <QProcess>
#include <QStandardPaths>

PdfProbe::PdfProbe(const QByteArray& pdf)
{
    // The temporary file stays open in the member, so it exists for as long as the probe does.
    if (!m_file.open() || m_file.write(pdf) != pdf.size() || !m_file.flush())
        return;
    m_fileName = m_file.fileName();
    m_loaded = m_document.load(m_fileName) == QPdfDocument::Error::None;
}

QString PdfProbe::allText() const
{
    QString text;
    for (int page = 0; page < pageCount(); ++page) {
        // Each page's text is followed by a line break, so the last page also ends with one.
        text += pageText(page) + QLatin1Char('\n');
    }
    return text;
}

QByteArray sampleImageBytes(const char* format, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray samplePngBytes()
{
    // A 64×64 image filled with one opaque colour, encoded as PNG.
    return sampleImageBytes("PNG", QSize(64, 64), QColor(0x38, 0xBD, 0xF8));
}

QString PdfProbe::pageText(int page) const
{
    return m_document.getAllText(page).text();
}

QList<int> PdfProbe::pagesContaining(const QString& needle) const
{
    QList<int> pages;
    for (int page = 0; page < pageCount(); ++page)
        if (pageText(page).contains(needle))
            pages << page;
    return pages;
}

QString PdfProbe::popplerText() const
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Empty when the tool is not installed, distinct from the failure text below, so callers can
    // skip rather than fail.
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), m_fileName, QStringLiteral("-")});
    // Waits at most 30 seconds, and a non-zero exit is also reported as failure.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed");
    return QString::fromUtf8(process.readAllStandardOutput());
}

QImage PdfProbe::render(int page, qreal pixelsPerPoint) const
{
    const QSizeF points = m_document.pagePointSize(page);
    QPdfDocumentRenderOptions options;
    // Pixel size is the point size times the scale: a 595×842 point page at 2 pixels per point
    // renders at 1190×1684.
    return m_document.render(page, (points * pixelsPerPoint).toSize(), options).convertToFormat(QImage::Format_ARGB32);
}

QRectF PdfProbe::textBounds(int page, int start, int end) const
{
    // `end` is exclusive, so the selection length is end − start characters.
    return m_document.getSelectionAtIndex(page, start, end - start).boundingRectangle();
}

QRect colourExtent(const QImage& image, const QColor& colour, int tolerance)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as QRgb values assumes a 32-bit format, such as the ARGB32 that
        // `render` returns. Alpha is not compared.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
                && qAbs(qBlue(pixel) - colour.blue()) <= tolerance)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}
