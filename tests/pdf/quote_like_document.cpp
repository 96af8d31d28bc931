/*
 * Builds a sample quote-shaped Document from the element builders. The banner, page line and
 * footer become per-page header and footer callbacks, two data cards and two sections go into the
 * body, and a closing block is added last inside keepTogether. Most helpers in the anonymous
 * namespace only return element trees; addSection and buildQuoteLike add to the Document, so the
 * order of their calls is the order on the page. sampleLogo, sampleJobLines, onePageQuote and
 * longQuote supply input data. whatsappAddress makes the string the QR element encodes, and
 * buildQuoteLike keeps that element in BuiltQuote for the tests.
 */
#include "quote_like_document.h"

#include "pdf/elements.h"

#include <QBuffer>
#include <QPainter>
#include <QUrl>

namespace obr::pdf::sample {

using namespace Qt::Literals::StringLiterals;

namespace {

// Palette shared by banner, page line, footer, cards and sections; kBrand both fills the banner
// and total bar and colours titles and page indicators.
const QColor kBrand(0x0B, 0x3D, 0x91);
const QColor kPanel(0xF4, 0xF7, 0xFA);
const QColor kLine(0xD0, 0xD7, 0xE2);
const QColor kMuted(0x6B, 0x72, 0x80);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kWhite(Qt::white);

// The page line and the footer both call this, so each page carries the indicator twice, once in
// the header and once in the footer.
QString pageIndicator(const PageInfo& page)
{
    return u"Página %1 de %2"_s.arg(page.number).arg(page.count);
}

// Without a logo the row starts with the title column. With one, a 60 × 60 white box holds the
// image at 52 × 52 (60 minus padding 4 on each side), followed by a 12-point gap. The expanded
// title column takes the width left by logo and tag, which pushes the tag box to the right edge.
ElementPtr banner(const QuoteLike& quote)
{
    std::vector<ElementPtr> items;
    if (!quote.logo.isNull()) {
        items.push_back(box(BoxStyle().fill(kWhite).radius(11).padding(4).size(60, 60).contentAlign(Qt::AlignCenter),
                            image(quote.logo, QSizeF(52, 52))));
        items.push_back(hspace(12));
    }
    items.push_back(expanded(column({
        text(quote.company, TextStyle(23).bold().color(kWhite)),
        vspace(3),
        text(quote.subtitle, TextStyle(10).color(kWhite)),
    })));
    items.push_back(box(BoxStyle().fill(kWhite).radius(8).padding(11, 6),
                        text(u"PRESUPUESTO"_s, TextStyle(9).bold().color(kBrand))));
    // CrossAlign::Center centres logo, titles and tag vertically within the row's height.
    return box(BoxStyle().fill(kBrand).radius(13).padding(12), row(std::move(items), 0, CrossAlign::Center));
}

// Rebuilt for every page because the indicator depends on PageInfo; number and client take the
// spare width, and the indicator sits at the right 8 points away.
ElementPtr pageLine(const QuoteLike& quote, const PageInfo& page)
{
    return box(BoxStyle().fill(kPanel).border(0.6, kLine).radius(7).padding(9, 4),
               row({expanded(text(quote.number + u"  ·  "_s + quote.client, TextStyle(8.2).bold().color(kMuted))),
                    text(pageIndicator(page), TextStyle(8.2).bold().color(kBrand))},
                   8));
}

// A thin rule, then the credit line with the page indicator at its right; the footer callback
// calls this once per page.
ElementPtr footer(const QuoteLike& quote, const PageInfo& page)
{
    return column({
        rule(0.6, kLine),
        vspace(6),
        row({expanded(text(u"Documento generado automáticamente por Obranova · "_s + quote.company,
                           TextStyle(7.7).color(kMuted))),
             text(pageIndicator(page), TextStyle(7.9).bold().color(kBrand))},
            8, CrossAlign::Center),
    });
}

// The label box is fixed at 58 points so values in a column line up; a value that is empty or only
// blanks shows "Sin datos", and any other value is shown trimmed.
ElementPtr dataPair(const QString& label, const QString& value)
{
    return row({box(BoxStyle().width(58), text(label, TextStyle(8.8).bold().color(kBrand))), hspace(5),
                expanded(text(value.trimmed().isEmpty() ? u"Sin datos"_s : value.trimmed(), TextStyle(8.8)))});
}

ElementPtr dataCard(const QString& title, const QList<std::pair<QString, QString>>& pairs, BoxStyle style)
{
    // The odd pair goes to the left column: five pairs give leftCount 3, so pairs 0–2 go left and
    // 3–4 go right; no pairs give two empty columns.
    const qsizetype leftCount = (pairs.size() + 1) / 2;
    std::vector<ElementPtr> left;
    std::vector<ElementPtr> right;
    for (qsizetype i = 0; i < pairs.size(); ++i)
        (i < leftCount ? left : right).push_back(dataPair(pairs[i].first, pairs[i].second));
    // style is a by-value copy, so radius and padding change only this card's style; the two
    // columns share the width equally with 14 points between them.
    return box(style.radius(11).padding(10),
               column({
                   text(title.toUpper(), TextStyle(10).bold().color(kBrand)),
                   vspace(6),
                   row({expanded(column(std::move(left), 3)), expanded(column(std::move(right), 3))}, 14),
               }));
}

// The title and the first line travel together so that a title never ends a page alone.
void addSection(Document& doc, const QString& title, QStringList lines)
{
    // An empty section still gets a body line, so the title block always has a line to travel
    // with.
    if (lines.isEmpty())
        lines << u"Sin datos cargados"_s;
    // Each line is its own box, so the section can break between any two lines. The first line
    // gets top padding 3, and only the last gets rounded bottom corners and bottom padding 8, so
    // the stacked boxes read as one panel; a single line is both first and last.
    const auto lineBlock = [&](qsizetype i) {
        const bool first = i == 0;
        const bool last = i == lines.size() - 1;
        return box(BoxStyle()
                       .fill(kPanel)
                       .radius(last ? Corners::bottom(9) : Corners())
                       .padding(Edges{9, first ? 3 : 1.5, 9, last ? 8 : 1.5}),
                   text(lines[i], TextStyle(9.5).lineSpacing(1.8)));
    };
    doc.add(vspace(2));
    doc.add(keepTogether(column({
        box(BoxStyle().fill(kPanel).radius(Corners::top(9)).padding(Edges{9, 8, 9, 5}),
            text(title.toUpper(), TextStyle(10).bold().color(kBrand))),
        lineBlock(0),
    })));
    for (qsizetype i = 1; i < lines.size(); ++i)
        doc.add(lineBlock(i));
    doc.add(vspace(7));
}

ElementPtr signature(const QString& caption)
{
    return column({rule(0.8, kMuted), vspace(3), text(caption, TextStyle(8.6).color(kMuted).align(Qt::AlignHCenter))});
}

} // namespace

QImage sampleLogo()
{
    QImage drawn(240, 240, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x0B, 0x3D, 0x91));
        painter.drawEllipse(QRectF(8, 8, 224, 224));
        painter.setBrush(QColor(0x38, 0xBD, 0xF8));
        painter.drawEllipse(QRectF(58, 58, 124, 124));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(104, 30, 32, 180));
        painter.drawRect(QRectF(30, 104, 180, 32));
    }
    // Encoding to PNG and decoding with decodeImage sends the logo through the same decoding path
    // that image bytes take.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    return decodeImage(png);
}

// Lines are numbered from 1; a count of zero or less gives an empty list. Fragment indices wrap
// through the six fragments.
QStringList sampleJobLines(int count)
{
    static const QStringList fragments = {
        u"instalación de equipo split en la oficina principal"_s,
        u"revisión del flujo de gas y prueba de hermeticidad"_s,
        u"reemplazo de cañería de cobre de 3/8\" con aislación"_s,
        u"limpieza de filtros, serpentina y bandeja de condensado"_s,
        u"colocación de soporte reforzado y tacos de 10 mm"_s,
        u"carga de refrigerante R410A según especificación del fabricante"_s,
    };
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        if (i % 17 == 0) {
            lines << u" "_s;
            continue;
        }
        QString line = u"Línea %1: "_s.arg(i);
        // Every fifth line is long enough to wrap on the page.
        const int parts = i % 5 == 0 ? 3 : 1 + i % 2;
        for (int p = 0; p < parts; ++p)
            line += (p ? u", "_s : QString()) + fragments[(i + p) % fragments.size()];
        lines << line + u"."_s;
    }
    return lines;
}

QString whatsappAddress(const QuoteLike& quote)
{
    const QString message
        = u"Hola, quiero consultar o aprobar el presupuesto %1 para %2."_s.arg(quote.number, quote.client);
    // The message is percent-encoded so spaces and accented letters become escapes in the query;
    // whatsappDigits forms the path.
    return u"https://wa.me/"_s + quote.whatsappDigits + u"?text="_s
        + QString::fromLatin1(QUrl::toPercentEncoding(message));
}

BuiltQuote buildQuoteLike(const QuoteLike& quote)
{
    BuiltQuote built;
    // A4 with margins 24 left and right, 18 top and 22 bottom; the Document lives on the heap and
    // its unique_ptr moves out with BuiltQuote.
    built.document = std::make_unique<Document>(PageSetup{kA4, Edges{24, 18, 24, 22}});
    Document& doc = *built.document;
    doc.setTitle(u"Presupuesto "_s + quote.number);
    doc.setCreator(u"Obranova"_s);

    const ElementPtr bannerBlock = banner(quote);
    // The banner is built once and shared by every page's header, while the page line is rebuilt
    // per page. Both lambdas copy quote, so the caller's QuoteLike need not outlive the Document.
    doc.setHeader([quote, bannerBlock](const PageInfo& page) -> ElementPtr {
        return column({bannerBlock, vspace(7), pageLine(quote, page), vspace(8)});
    });
    doc.setFooter([quote](const PageInfo& page) -> ElementPtr { return footer(quote, page); });

    // This card holds fixed strings; only the second card reads from quote.
    doc.add(dataCard(u"Datos de la empresa"_s,
                     {{u"Responsable"_s, u"Martín Gómez"_s},
                      {u"Teléfono"_s, u"11 4567-8901"_s},
                      {u"WhatsApp"_s, u"+54 9 11 2233-4455"_s},
                      {u"Email"_s, u"contacto@friosur.com.ar"_s},
                      {u"Dirección"_s, u"Av. Siempre Viva 742, Lanús"_s}},
                     BoxStyle().fill(kPanel)));
    doc.add(vspace(8));
    doc.add(dataCard(u"Datos del presupuesto"_s,
                     {{u"N°"_s, quote.number},
                      {u"Cliente"_s, quote.client},
                      {u"Fecha"_s, quote.date},
                      {u"Validez"_s, u"15 días"_s},
                      {u"Estado"_s, u"Pendiente"_s}},
                     BoxStyle().fill(kWhite).border(1, kLine)));
    doc.add(vspace(9));
    addSection(doc, u"Trabajo a realizar"_s, quote.jobLines);
    addSection(doc, u"Observaciones"_s, quote.noteLines);

    // Total bar, QR block and signatures are gathered into one column so the keepTogether below
    // moves them as one block.
    std::vector<ElementPtr> closing{
        vspace(8),
        box(BoxStyle().fill(kBrand).radius(12).padding(16, 12),
            row({expanded(text(u"TOTAL"_s, TextStyle(16).bold().color(kWhite))),
                 text(quote.total, TextStyle(22).bold().color(kWhite))},
                0, CrossAlign::Center)),
    };
    if (!quote.whatsappDigits.isEmpty()) {
        // The same shared QR element goes into the layout and into built.qr, which stays null when
        // there are no digits.
        built.qr = qrCode(whatsappAddress(quote), 42);
        closing.push_back(vspace(8));
        closing.push_back(box(BoxStyle().fill(kWhite).border(1, kLine).radius(11).padding(8),
                              row({box(BoxStyle().fill(kPanel).radius(7).padding(2).size(46, 46), built.qr), hspace(10),
                                   expanded(column({
                                       text(u"Contactar por WhatsApp"_s, TextStyle(10).bold().color(kGreen)),
                                       vspace(2),
                                       text(u"Escaneá para consultar o aprobar este presupuesto."_s, TextStyle(8.6)),
                                       vspace(2),
                                       text(u"+"_s + quote.whatsappDigits, TextStyle(8.2).bold().color(kMuted)),
                                   }))},
                                  0, CrossAlign::Center)));
    }
    closing.push_back(vspace(10));
    // Two signatures share the width equally, 40 points apart.
    closing.push_back(
        row({expanded(signature(u"Firma del cliente"_s)), expanded(signature(u"Firma del responsable"_s))}, 40));
    closing.push_back(vspace(6));
    doc.add(keepTogether(column(std::move(closing))));
    return built;
}

// QuoteLike defaults plus a logo, six job lines and two notes.
QuoteLike onePageQuote()
{
    QuoteLike quote;
    quote.logo = sampleLogo();
    quote.jobLines = sampleJobLines(6);
    quote.noteLines = {u"Incluye materiales de primera marca y garantía de 6 meses sobre la mano de obra."_s,
                       u"Los trabajos en altura se coordinan con la administración del edificio."_s};
    return quote;
}

QuoteLike longQuote(int jobLines)
{
    // Everything is as in onePageQuote, including the drawn logo; only the job lines are replaced.
    QuoteLike quote = onePageQuote();
    quote.jobLines = sampleJobLines(jobLines);
    return quote;
}

} // namespace obr::pdf::sample
