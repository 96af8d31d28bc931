#pragma once

#include "pdf/document.h"
#include "pdf/qr_code.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// A document with the shape of the quote: a banner with logo and tag, a page line with "Página N de M",
// a footer, two-column data cards, breakable sections made of one block per line, and a closing block
// (total bar, QR block, signatures) that is never split. Shared by the tests, the sample writer and the
// benchmark, so what is measured is what is looked at.
namespace obr::pdf::sample {

struct QuoteLike
{
    QString company = QStringLiteral("Climatización Frío Sur");
    QString subtitle = QStringLiteral("Mat. N° 4471 · Gasista matriculado");
    QImage logo; // null: banner without the logo slot
    QString number = QStringLiteral("PRES-000015");
    QString client = QStringLiteral("Ana López");
    QString date = QStringLiteral("14/03/2025");
    QStringList jobLines; // one block each
    QStringList noteLines;
    QString total = QStringLiteral("$ 1.234.568");
    QString whatsappDigits = QStringLiteral("5491122334455"); // empty: no QR block
};

// A small generated logo (a roundel with initials) as PNG bytes decoded back, as a real logo arrives.
QImage sampleLogo();

// count numbered job lines ("Línea 7: …"), of mixed lengths, some long enough to wrap, some blank.
QStringList sampleJobLines(int count);

// The address the QR block encodes.
QString whatsappAddress(const QuoteLike& quote);

// The document, and the QR element so that tests can read what was given to the encoder.
struct BuiltQuote
{
    std::unique_ptr<Document> document;
    std::shared_ptr<QrCode> qr; // null without WhatsApp
};

BuiltQuote buildQuoteLike(const QuoteLike& quote);

// One page: a short job and notes. Long: enough job lines for about twenty pages.
QuoteLike onePageQuote();
QuoteLike longQuote(int jobLines = 860);

} // namespace obr::pdf::sample
