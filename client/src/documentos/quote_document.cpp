/*
 * Builds each visual piece of the quote PDF as an element tree read from one shared Datos record:
 * the banner, the per-page number line, the compact data cards, the total bar, the WhatsApp QR
 * card, the signatures and the footer. Each builder returns an ElementPtr for the caller to place.
 * The exception is seccionDividible, which adds its blocks straight to the Document so pages can
 * break inside it. bloqueEmpresaCompacto and qrWhatsapp return null when there is nothing to show.
 * The header and footer take a PageInfo, so they are built for a given page, and encabezado
 * receives the banner as an argument rather than building it.
 */
#include "documentos/quote_document.h"

#include "format/date_format.h"
#include "format/money_format.h"
#include "pdf/elements.h"
#include "documentos/document_colors.h"
#include "documentos/pdf_service.h"

#include <cmath>

using namespace obr::pdf;
using namespace Qt::Literals::StringLiterals;

namespace QuoteDocument {

namespace {

using namespace DocumentColors;
const QColor kWhite(Qt::white);

// Trims first, so a value made only of spaces also takes the fallback, e.g. "  " for the trade
// name gives the fixed brand name.
QString orBlank(const QString& text, const QString& fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace

// grouped prints no sign, so the sign goes after "$ " here: -1500.00 gives "$ -1.500" and
// 1234567.50 gives "$ 1.234.567,50".
QString dinero(Dinero amount)
{
    return (amount.esNegativo() ? u"$ -"_s : u"$ "_s) + MoneyFormat::grouped(amount);
}

// Uses the page's number and count as given, e.g. page 2 of 3 gives "Página 2 de 3".
QString indicadorPagina(const PageInfo& page)
{
    return u"Página %1 de %2"_s.arg(page.number).arg(page.count);
}

// A logo slot appears only for a non-null logo: a 60x60 white box with padding 4 leaves exactly
// 52x52 for the image, followed by a 12-point gap. The expanded name column takes whatever width
// the logo and the tag leave.
ElementPtr banner(const Datos& datos)
{
    std::vector<ElementPtr> items;
    if (!datos.logo.isNull()) {
        items.push_back(box(BoxStyle().fill(kWhite).radius(11).padding(4).size(60, 60).contentAlign(Qt::AlignCenter),
                            image(datos.logo, QSizeF(52, 52))));
        items.push_back(hspace(12));
    }
    items.push_back(expanded(column({
        text(orBlank(datos.empresa.nombreComercial, u"OBRANOVA"_s), TextStyle(23).bold().color(kWhite)),
        vspace(3),
        text(orBlank(datos.empresa.matricula, u"Presupuesto profesional"_s), TextStyle(10).color(kWhite)),
    })));
    // A long trade name wraps before it reaches the tag.
    items.push_back(hspace(10));
    items.push_back(box(BoxStyle().fill(kWhite).radius(8).padding(11, 6),
                        text(u"PRESUPUESTO"_s, TextStyle(9).bold().color(kBrand))));
    return box(BoxStyle().fill(kBrand).radius(13).padding(12), row(std::move(items), 0, CrossAlign::Center));
}

ElementPtr lineaPagina(const Datos& datos, const PageInfo& page)
{
    // Datos.cliente is already trimmed, so only a truly blank client falls back to "Cliente", e.g.
    // "PRES-000042  ·  Cliente".
    const QString izquierda = datos.numero + u"  ·  "_s + (datos.cliente.isEmpty() ? u"Cliente"_s : datos.cliente);
    return box(BoxStyle().fill(kPanel).border(0.6, kLine).radius(7).padding(9, 4),
               row({expanded(text(izquierda, TextStyle(8.2).bold().color(kMuted))),
                    text(indicadorPagina(page), TextStyle(8.2).bold().color(kBrand))},
                   8, CrossAlign::Center));
}

ElementPtr encabezado(const Datos& datos, const ElementPtr& bannerBlock, const PageInfo& page)
{
    return column({bannerBlock, vspace(7), lineaPagina(datos, page), vspace(8)});
}

ElementPtr filaDatoCompacta(const Dato& dato)
{
    // The label sits in a fixed 58-point column so values line up, and a blank or all-space value
    // prints "Sin datos".
    const QString valor = dato.second.trimmed();
    return row({box(BoxStyle().width(58), text(dato.first, TextStyle(8.8).bold().color(kBrand))), hspace(5),
                expanded(text(valor.isEmpty() ? u"Sin datos"_s : valor, TextStyle(8.8).color(kText)))});
}

ElementPtr filasCompactas(const std::vector<Dato>& datos)
{
    std::vector<ElementPtr> filas;
    filas.reserve(datos.size());
    for (const Dato& dato : datos) {
        filas.push_back(filaDatoCompacta(dato));
    }
    return column(std::move(filas), 3);
}

ElementPtr tarjetaCompactaDosColumnas(const QString& titulo, const std::vector<Dato>& datos, BoxStyle fondo)
{
    // The left column gets the larger half, e.g. 5 rows split 3 and 2, 7 rows split 4 and 3, and 0
    // rows leave both columns empty; the size_t result is cast for iterator arithmetic.
    const auto izquierda = std::ptrdiff_t((datos.size() + 1) / 2);
    const std::vector<Dato> primeros(datos.begin(), datos.begin() + izquierda);
    const std::vector<Dato> resto(datos.begin() + izquierda, datos.end());
    // fondo is a by-value copy, so adding radius and padding here never alters the caller's style.
    return box(fondo.radius(11).padding(10),
               column({
                   text(titulo.toUpper(), TextStyle(10).bold().color(kBrand)),
                   vspace(6),
                   row({expanded(filasCompactas(primeros)), expanded(filasCompactas(resto))}, 14),
               }));
}

ElementPtr bloqueEmpresaCompacto(const Datos& datos)
{
    const EmpresaConfig& e = datos.empresa;
    // An unconfigured profile yields no card at all. A configured one keeps only the fields with
    // non-blank text, in this fixed order, so it may show just the title when every field is
    // blank.
    if (!e.estaConfigurada()) {
        return nullptr;
    }
    std::vector<Dato> filas;
    const std::vector<Dato> candidatos{
        {u"Responsable"_s, e.responsable}, {u"Teléfono"_s, e.telefono},
        {u"WhatsApp"_s, e.whatsapp},       {u"Email"_s, e.email},
        {u"Dirección"_s, e.direccion},     {u"Web"_s, e.web},
        {u"Instagram"_s, e.instagram},
    };
    for (const Dato& d : candidatos) {
        if (!d.second.trimmed().isEmpty()) {
            filas.push_back(d);
        }
    }
    return tarjetaCompactaDosColumnas(u"Datos de la empresa"_s, filas, BoxStyle().fill(kPanel));
}

ElementPtr bloquePresupuestoCompacto(const Datos& datos)
{
    const Presupuesto& p = datos.presupuesto;
    // Validity is fixed at 15 days. An invalid date passes an empty value, which filaDatoCompacta
    // prints as "Sin datos".
    return tarjetaCompactaDosColumnas(
        u"Datos del presupuesto"_s,
        {
            {u"N°"_s, datos.numero},
            {u"Cliente"_s, p.clienteNombre},
            {u"Fecha"_s, p.fecha.isValid() ? DateFormat::dayMonthYear(p.fecha.date()) : QString()},
            {u"Validez"_s, u"15 días"_s},
            {u"Estado"_s, PdfService::_estado(p)},
        },
        BoxStyle().fill(kWhite).border(1, kLine));
}

void seccionDividible(Document& document, const QString& titulo, const QString& contenido)
{
    const QStringList lineas = PdfService::_partirContenido(contenido);
    // Paddings make consecutive boxes read as one panel: inner edges are 1.5, giving 3 points
    // between lines; the first line has 3 under the title; the last has 8 and the rounded bottom
    // corners. A single line is both first and last.
    const auto bloque = [&](qsizetype i) {
        const bool primera = i == 0;
        const bool ultima = i == lineas.size() - 1;
        return box(BoxStyle()
                       .fill(kPanel)
                       .radius(ultima ? Corners::bottom(9) : Corners())
                       .padding(Edges{9, primera ? 3 : 1.5, 9, ultima ? 8 : 1.5}),
                   text(lineas[i], TextStyle(9.5).lineSpacing(1.8).color(kText)));
    };
    document.add(vspace(2));
    // The title travels with the first line, so a page never ends on a title alone.
    document.add(keepTogether(column({
        box(BoxStyle().fill(kPanel).radius(Corners::top(9)).padding(Edges{9, 8, 9, 5}),
            text(titulo.toUpper(), TextStyle(10).bold().color(kBrand))),
        bloque(0),
    })));
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        document.add(bloque(i));
    }
    document.add(vspace(7));
}

ElementPtr total(const Datos& datos)
{
    return box(BoxStyle().fill(kBrand).radius(12).padding(16, 12),
               row({expanded(text(u"TOTAL"_s, TextStyle(16).bold().color(kWhite))),
                    // The quote's price: `total`, or the labour amount when the total is 0.
                    text(dinero(datos.presupuesto.importePrincipal()), TextStyle(22).bold().color(kWhite))},
                   8, CrossAlign::Center));
}

// Without an address it returns null and leaves *qr untouched. qr may be null when the caller does
// not want the code. The 42-point code fills the 46-point box minus its padding of 2 on each side.
ElementPtr qrWhatsapp(const Datos& datos, std::shared_ptr<QrCode>* qr)
{
    if (!datos.direccionWhatsapp) {
        return nullptr;
    }
    auto code = qrCode(*datos.direccionWhatsapp, 42);
    if (qr) {
        *qr = code;
    }
    return box(BoxStyle().fill(kWhite).border(1, kLine).radius(11).padding(8),
               row({box(BoxStyle().fill(kPanel).radius(7).padding(2).size(46, 46), code), hspace(10),
                    expanded(column({
                        text(u"Contactar por WhatsApp"_s, TextStyle(10).bold().color(kGreen)),
                        vspace(2),
                        text(u"Escaneá para consultar o aprobar este presupuesto."_s, TextStyle(8.6).color(kText)),
                        vspace(2),
                        text(u"+"_s + datos.whatsappDigitos, TextStyle(8.2).bold().color(kMuted)),
                    }))},
                   0, CrossAlign::Center));
}

// A caption is centred under a thin rule that serves as the line to sign on.
ElementPtr firma(const QString& leyenda)
{
    return column({rule(0.8, kMuted), vspace(3), text(leyenda, TextStyle(8.6).color(kMuted).align(Qt::AlignHCenter))});
}

// Two signatures share the width equally, with a 40-point gap between them.
ElementPtr firmas()
{
    return row({expanded(firma(u"Firma del cliente"_s)), expanded(firma(u"Firma del responsable"_s))}, 40);
}

// The footer's company name falls back to its own mixed-case text, unlike the banner's upper-case
// one, and the footer repeats the page indicator shown in the header line.
ElementPtr piePagina(const Datos& datos, const PageInfo& page)
{
    return column({
        rule(0.6, kLine),
        vspace(6),
        row({expanded(text(u"Documento generado automáticamente por Obranova · "_s
                               + orBlank(datos.empresa.nombreComercial, u"Obranova"_s),
                           TextStyle(7.7).color(kMuted))),
             text(indicadorPagina(page), TextStyle(7.9).bold().color(kBrand))},
            8, CrossAlign::Center),
    });
}

} // namespace QuoteDocument
