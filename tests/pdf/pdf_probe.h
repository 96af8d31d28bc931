#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPdfDocument>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryFile>

// Reads a generated PDF back the way a viewer does (QtPdf): page count, extracted text, pixels.
class PdfProbe
{
public:
    explicit PdfProbe(const QByteArray& pdf);

    bool isLoaded() const { return m_loaded; }
    int pageCount() const { return m_document.pageCount(); }
    QString pageText(int page) const;
    // Every page's text, one page after the other.
    QString allText() const;
    // The pages (from 0) whose text contains needle.
    QList<int> pagesContaining(const QString& needle) const;
    QImage render(int page, qreal pixelsPerPoint) const;
    // Width in points of the text between two character positions of a page, as the viewer places it.
    QRectF textBounds(int page, int start, int end) const;
    const QString& fileName() const { return m_fileName; }
    // The text as poppler's pdftotext extracts it, or a null string when the tool is missing. QtPdf folds
    // ligature glyphs back into letters but poppler does not, and most Linux viewers search with poppler.
    QString popplerText() const;

private:
    QTemporaryFile m_file;
    QString m_fileName;
    mutable QPdfDocument m_document;
    bool m_loaded = false;
};

// A small PNG picture, as a logo arrives from the backend.
QByteArray samplePngBytes();
// A plain picture of one colour in the given format; empty when Qt has no encoder for it.
QByteArray sampleImageBytes(const char* format, const QSize& size, const QColor& colour);

// The bounding box of the pixels within tolerance of colour; empty when there are none.
QRect colourExtent(const QImage& image, const QColor& colour, int tolerance = 8);
