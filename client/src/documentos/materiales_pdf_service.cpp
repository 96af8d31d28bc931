/*
 * Builds a quote's material list as a PDF, either plain or priced, and hands it to PdfService.
 * generar refuses an empty list, and for a priced list refuses a total that overflows Dinero,
 * before anything is fetched. It then passes a by-value builder to PdfService::entregar, which
 * refreshes the profile, loads the logo only from a web address and calls construir. construir
 * stacks a header, the quote data box and the table, whose column count depends on valorizada. A
 * priced list adds a total box, and every list ends with a disclaimer. The footer carrying the
 * page numbers is set with setFooter, so it can repeat when the table spills onto further pages.
 */
#include "documentos/materiales_pdf_service.h"

#include "format/date_format.h"
#include "format/money_format.h"
#include "pdf/document.h"
#include "pdf/elements.h"
#include "presupuestos/materiales.h"
#include "documentos/document_colors.h"

#include <QPromise>

using namespace obr::pdf;
using namespace Qt::Literals::StringLiterals;

namespace {

using DocumentColors::kBrand;
using DocumentColors::kPanel;
using DocumentColors::kText;
// This list's own greys, lighter than the quote's.
const QColor kTotalPanel(0xEA, 0xF2, 0xFF);
// Only kBrand, kPanel and kText are imported from DocumentColors, so this kMuted, not the shared
// one, is used throughout the file.
const QColor kMuted(0x61, 0x61, 0x61);
const QColor kFooter(0x75, 0x75, 0x75);
const QColor kLight(0xE0, 0xE0, 0xE0);

// An absent price or subtotal prints as "—" instead of a figure, so an unpriced line cannot be
// read as costing 0.
QString dinero(const std::optional<Dinero>& amount)
{
    return amount ? MoneyFormat::decimal(*amount) : u"—"_s;
}


// hoy comes from the caller, so the printed date is whatever construir receives. Company details
// are trimmed before they are tested and shown.
ElementPtr encabezado(bool valorizada, const EmpresaConfig& empresa, const QImage& logo, const QDate& hoy)
{
    const QString nombre = empresa.nombreComercial.trimmed();
    std::vector<ElementPtr> textos{text(nombre.isEmpty() ? u"Obranova"_s : nombre, TextStyle(18).bold().color(kBrand))};
    // The phone becomes an empty string when blank, so the "Tel: " prefix never appears alone.
    // Each empty entry is skipped together with its spacer.
    for (const QString& dato : {empresa.responsable.trimmed(),
                                empresa.telefono.trimmed().isEmpty() ? QString() : u"Tel: "_s + empresa.telefono.trimmed(),
                                empresa.email.trimmed()}) {
        if (!dato.isEmpty()) {
            textos.push_back(vspace(2));
            textos.push_back(text(dato, TextStyle(9).color(kMuted)));
        }
    }
    std::vector<ElementPtr> items;
    if (!logo.isNull()) {
        items.push_back(image(logo, QSizeF(55, 55)));
        items.push_back(hspace(12));
    }
    items.push_back(expanded(column(std::move(textos))));
    items.push_back(hspace(12));
    const TextStyle derecha = TextStyle().align(Qt::AlignRight);
    items.push_back(column({
        text(valorizada ? u"LISTA VALORIZADA"_s : u"LISTA DE MATERIALES"_s, TextStyle(derecha).size(15).bold()),
        vspace(4),
        text(DateFormat::dayMonthYear(hoy), TextStyle(derecha).size(9).color(kMuted)),
    }));
    return row(std::move(items));
}

// The client row is always present, even when blank. The quote number and the job appear only when
// non-blank. The number is printed as stored, not in the PRES- form used on the quote.
ElementPtr cajaDatos(const Presupuesto& p)
{
    const auto dato = [](const QString& etiqueta, const QString& valor) {
        return richText({TextSpan(etiqueta + u": "_s, true), TextSpan(valor)}, TextStyle(9).color(kText));
    };
    std::vector<ElementPtr> filas{dato(u"Cliente"_s, p.clienteNombre)};
    if (!p.numero.trimmed().isEmpty()) {
        filas.push_back(vspace(3));
        filas.push_back(dato(u"Presupuesto"_s, p.numero.trimmed()));
    }
    if (!p.trabajo.trimmed().isEmpty()) {
        filas.push_back(vspace(3));
        filas.push_back(dato(u"Trabajo"_s, p.trabajo.trimmed()));
    }
    return box(BoxStyle().fill(kPanel).radius(6).padding(12), column(std::move(filas)));
}

// The header row goes first, and headerRows(1) marks it as the header. Five columns are used when
// priced and three otherwise, and each data row must have the same cell count as the titles.
ElementPtr tabla(const QList<MaterialPresupuesto>& lineas, bool valorizada)
{
    const TextStyle cabecera = TextStyle(9).bold().color(Qt::white);
    const TextStyle celda = TextStyle(9).color(kText);
    Table::Rows filas;
    std::vector<ElementPtr> titulos{text(u"Cant."_s, cabecera), text(u"Unidad"_s, cabecera),
                                    text(u"Material / descripción"_s, cabecera)};
    if (valorizada) {
        titulos.push_back(text(u"P. unitario"_s, cabecera));
        titulos.push_back(text(u"Subtotal"_s, cabecera));
    }
    filas.push_back(std::move(titulos));
    for (const MaterialPresupuesto& m : lineas) {
        std::vector<ElementPtr> fila{text(Materiales::cantidadPdf(m.cantidad), celda), text(m.unidad, celda),
                                     text(m.descripcion, celda)};
        if (valorizada) {
            fila.push_back(text(dinero(m.precioUnitario), celda));
            fila.push_back(text(dinero(m.subtotal()), celda));
        }
        filas.push_back(std::move(fila));
    }
    // The weights are relative widths, one per column. The description gets 4.2 of 8.9 parts
    // (about 47%) when priced and 5.0 of 7.0 (about 71%) when plain.
    std::vector<qreal> pesos = valorizada ? std::vector<qreal>{0.8, 1.0, 4.2, 1.4, 1.5}
                                          : std::vector<qreal>{0.9, 1.1, 5.0};
    return table(std::move(pesos), std::move(filas),
                 TableStyle().grid(1, kText).cellPadding(7).headerRows(1).headerFill(kBrand));
}

// Called with each page's PageInfo. For example, the second of three pages reads "Página 2 de 3".
ElementPtr pie(const PageInfo& page)
{
    const TextStyle estilo = TextStyle(8).color(kFooter);
    return column({rule(1, kLight), vspace(8),
                   row({expanded(text(u"Generado con Obranova"_s, estilo)),
                        text(u"Página %1 de %2"_s.arg(page.number).arg(page.count), estilo)},
                       8)});
}

} // namespace

MaterialesPdfService::MaterialesPdfService(const AppContext& context, PrintShare* printShare)
    : m_pdf(context, printShare)
{ }

PdfService::Entrega MaterialesPdfService::construir(const QList<MaterialPresupuesto>& lineas, bool valorizada,
                                                   const Presupuesto& presupuesto, const EmpresaConfig& empresa,
                                                   const QImage& logo, const QDate& hoy)
{
    Document doc(PageSetup{kA4, Edges{30, 28, 30, 30}});
    doc.setTitle(valorizada ? u"Lista valorizada"_s : u"Lista de materiales"_s);
    doc.setCreator(u"Obranova"_s);
    // The footer is set as a callback rather than added as content, so it is drawn per page with
    // that page's number.
    doc.setFooter(pie);
    doc.add(encabezado(valorizada, empresa, logo, hoy));
    doc.add(vspace(18));
    doc.add(cajaDatos(presupuesto));
    doc.add(vspace(16));
    doc.add(tabla(lineas, valorizada));
    if (valorizada) {
        doc.add(vspace(10));
        // totalValorizado can throw Dinero::Desborde. generar calls it first, so through that path
        // an overflow is refused before building starts.
        doc.add(align(box(BoxStyle().fill(kTotalPanel).radius(5).padding(14, 9),
                          text(u"Total valorizado: "_s + MoneyFormat::decimal(Materiales::totalValorizado(lineas)),
                               TextStyle(12).bold().color(kBrand))),
                      Qt::AlignRight));
    }
    doc.add(vspace(18));
    doc.add(box(BoxStyle().border(1, kLight).radius(5).padding(10),
                text(u"Este listado es informativo e independiente del presupuesto. No implica que los materiales "
                     "estén incluidos en el importe presupuestado, salvo indicación expresa."_s,
                     TextStyle(8.5).color(kMuted))));
    // The name depends on the client and on valorizada, so the plain and priced lists of the same
    // quote get different files.
    return {Materiales::nombreArchivo(presupuesto.clienteNombre, valorizada), doc.toPdf()};
}

QFuture<PdfResult> MaterialesPdfService::generar(const QList<MaterialPresupuesto>& lineas, bool valorizada,
                                                 const Presupuesto& presupuesto) const
{
    // An empty list fails at once with a ready future; no profile refresh or logo download is
    // started.
    if (lineas.isEmpty()) {
        return QtFuture::makeReadyFuture(PdfResult(ErrorMessage{u"No hay materiales para generar el PDF."_s}));
    }
    if (valorizada) {
        // A subtotal too large to hold is refused here, before any page shows a wrong figure.
        try {
            // The result is discarded. The call exists only to find out whether the sum throws.
            Materiales::totalValorizado(lineas);
        } catch (const Dinero::Desborde&) {
            return QtFuture::makeReadyFuture(PdfResult(ErrorMessage{Dinero::mensajeDesborde()}));
        }
    }
    // SoloWeb makes entregar clear any logo address that is not http(s), so a local logo file is
    // never printed on this list. The lambda passes five arguments, so hoy takes its default, the
    // date when construir runs.
    return m_pdf.entregar(PdfService::OrigenLogo::SoloWeb,
                          [lineas, valorizada, presupuesto](const EmpresaConfig& empresa, const QImage& logo) {
                              return construir(lineas, valorizada, presupuesto, empresa, logo);
                          });
}
