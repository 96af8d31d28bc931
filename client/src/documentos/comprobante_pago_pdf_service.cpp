/*
 * Builds the one-page payment receipt as a PDF and hands it to PdfService for delivery. generar
 * copies the payment, the full payment list and the quote into a builder that PdfService::entregar
 * calls once the company profile and logo are ready. construir lays the page out from top to
 * bottom: a header with the company and receipt number, the client rows, the payment box, three
 * amount boxes, then the closing notes. The paid and balance figures come from Cobros::pagadoHasta
 * for this payment's id and Cobros::saldo, so the receipt reflects that call rather than a plain
 * sum of every payment in the list.
 */
#include "documentos/comprobante_pago_pdf_service.h"

#include "format/date_format.h"
#include "format/money_format.h"
#include "pdf/document.h"
#include "pdf/elements.h"
#include "presupuestos/cobros.h"
#include "documentos/document_colors.h"

using namespace obr::pdf;
using namespace Qt::Literals::StringLiterals;

namespace {

using namespace DocumentColors;
// Used only by cajaImporte when destacada is true, which construir passes for the "Saldo
// pendiente" box alone.
const QColor kHighlight(0xEE, 0xF5, 0xFF); // the balance still due

// The receipt is one page: texts that could be any length are cut short with an ellipsis.
constexpr qsizetype kMaxTrabajo = 600;
// Both limits count characters, not printed lines, so they bound the text rather than the height
// it takes.
constexpr qsizetype kMaxObservacion = 400;

// Text of up to max characters is returned whole. Longer text keeps max-1 characters, drops the
// blanks that end them and gets an ellipsis, so the result never exceeds max characters. With max
// 400, a 450-character observation becomes its first 399 characters plus "…".
QString acotado(const QString& text, qsizetype max)
{
    return text.size() <= max ? text : text.left(max - 1).trimmed() + u"…"_s;
}

// Every figure on the receipt passes through here, so the payment box and the three amount boxes
// share one format.
QString dinero(Dinero amount)
{
    return MoneyFormat::compact(amount);
}

// The left column is the company name, or "Obranova" when it is blank, followed by optional
// contact lines. The right column holds the title, the payment concept in capitals, the receipt
// number and the payment date.
ElementPtr encabezado(const PagoPresupuesto& pago, const EmpresaConfig& empresa, const QImage& logo)
{
    std::vector<ElementPtr> empresaTextos{text(empresa.nombreComercial.trimmed().isEmpty() ? u"Obranova"_s
                                                                                            : empresa.nombreComercial,
                                               TextStyle(19).bold().color(kBrand))};
    // The spacer is pushed only together with its text, so a blank field leaves no gap. The "Tel:
    // " prefix appears only when a phone is present.
    const auto agregar = [&](const QString& valor, const QString& prefijo, qreal size) {
        if (!valor.trimmed().isEmpty()) {
            empresaTextos.push_back(vspace(2));
            empresaTextos.push_back(text(prefijo + valor, TextStyle(size).color(kText)));
        }
    };
    agregar(empresa.responsable, {}, 10);
    agregar(empresa.telefono, u"Tel: "_s, 9);
    agregar(empresa.email, {}, 9);

    std::vector<ElementPtr> items;
    // A null logo drops both the image and its 14-point gap, so the company text starts at the
    // margin.
    if (!logo.isNull()) {
        items.push_back(image(logo, QSizeF(58, 58)));
        items.push_back(hspace(14));
    }
    // The company column takes the remaining width, which keeps the title column against the right
    // margin.
    items.push_back(expanded(column(std::move(empresaTextos))));
    items.push_back(hspace(12));
    const TextStyle derecha = TextStyle().align(Qt::AlignRight);
    items.push_back(column({
        text(u"COMPROBANTE DE PAGO"_s, TextStyle(derecha).size(15).bold()),
        vspace(2),
        text(pago.concepto.toUpper(), TextStyle(derecha).size(9).bold().color(kMuted)),
        vspace(4),
        text(u"N.º "_s + Cobros::numeroComprobante(pago.comprobanteNumero), TextStyle(derecha).size(11).bold()),
        text(DateFormat::dayMonthYear(pago.fecha.date()), TextStyle(derecha).size(10)),
    }));
    // Start alignment lines up the tops of the logo, the company texts and the title column.
    return row(std::move(items), 0, CrossAlign::Start);
}

// The label sits in a fixed 92-point column so that every value starts at the same x. A blank
// value prints as "-" so the row never looks broken.
ElementPtr filaDato(const QString& etiqueta, const QString& valor)
{
    return column({row({box(BoxStyle().width(92), text(etiqueta, TextStyle(10).bold().color(kMuted))),
                        expanded(text(valor.trimmed().isEmpty() ? u"-"_s : valor, TextStyle(10).color(kText)))}),
                   vspace(7)});
}

ElementPtr bloque(const QString& etiqueta, const QString& valor)
{
    return column({text(etiqueta.toUpper(), TextStyle(8).bold().color(kMuted)), vspace(2),
                   text(valor, TextStyle(10).bold().color(kText))});
}

// The observation block is added only when it is non-blank, and it is cut to kMaxObservacion.
ElementPtr cajaPago(const PagoPresupuesto& pago)
{
    std::vector<ElementPtr> contenido{
        text(u"PAGO RECIBIDO"_s, TextStyle(9).bold().color(kMuted)),
        vspace(4),
        text(dinero(pago.monto), TextStyle(28).bold().color(kGreen)),
        vspace(10),
        row({expanded(bloque(u"Concepto"_s, pago.concepto)), expanded(bloque(u"Medio de pago"_s, pago.medioPago))},
            12),
    };
    if (!pago.observaciones.trimmed().isEmpty()) {
        contenido.push_back(vspace(9));
        contenido.push_back(bloque(u"Observación"_s, acotado(pago.observaciones, kMaxObservacion)));
    }
    return box(BoxStyle().fill(kPanel).border(1, kLine).radius(8).padding(18), column(std::move(contenido)));
}

// destacada switches the box to the highlight fill, a brand border and a brand-coloured figure;
// otherwise it gets a plain grey border.
ElementPtr cajaImporte(const QString& etiqueta, Dinero importe, bool destacada)
{
    BoxStyle estilo = BoxStyle().radius(6).padding(11);
    estilo = destacada ? estilo.fill(kHighlight).border(1, kBrand) : estilo.border(1, kLine);
    return box(estilo, column({text(etiqueta, TextStyle(8).bold().color(kMuted)), vspace(3),
                               text(dinero(importe), TextStyle(12).bold().color(destacada ? kBrand : kText))}));
}

} // namespace

ComprobantePagoPdfService::ComprobantePagoPdfService(const AppContext& context, PrintShare* printShare,
                                                     LocalFile* files)
    : m_pdf(context, printShare, files)
{ }

// Static and driven only by its arguments: no network or profile refresh is involved, so it can
// build the page directly from data at hand.
PdfService::Entrega ComprobantePagoPdfService::construir(const PagoPresupuesto& pago,
                                                        const QList<PagoPresupuesto>& pagos,
                                                        const Presupuesto& presupuesto, const EmpresaConfig& empresa,
                                                        const QImage& logo)
{
    const Dinero total = Cobros::totalTrabajo(presupuesto);
    const Dinero pagado = Cobros::pagadoHasta(pagos, pago.id);
    const Dinero saldo = Cobros::saldo(total, pagado);

    Document doc(PageSetup{kA4, Edges::all(34)});
    doc.setTitle(u"Comprobante de pago "_s + Cobros::numeroComprobante(pago.comprobanteNumero));
    doc.setCreator(u"Obranova"_s);
    doc.add(encabezado(pago, empresa, logo));
    doc.add(vspace(18));
    doc.add(rule(1, kLine));
    doc.add(vspace(12));
    doc.add(filaDato(u"Cliente"_s, presupuesto.clienteNombre));
    doc.add(filaDato(u"Presupuesto"_s, presupuesto.numeroVisible()));
    // The job row is left out when blank, whereas Cliente and Presupuesto always appear and show
    // "-" when empty.
    if (!presupuesto.trabajo.trimmed().isEmpty()) {
        doc.add(filaDato(u"Trabajo"_s, acotado(presupuesto.trabajo, kMaxTrabajo)));
    }
    doc.add(vspace(14));
    doc.add(cajaPago(pago));
    doc.add(vspace(16));
    doc.add(row({expanded(cajaImporte(u"Total del trabajo"_s, total, false)),
                 expanded(cajaImporte(u"Acumulado abonado"_s, pagado, false)),
                 expanded(cajaImporte(u"Saldo pendiente"_s, saldo, true))},
                8));
    // fill() sits between the amount boxes and the closing rule, so the disclaimer and credit come
    // after it as the last elements of the page.
    doc.add(fill());
    doc.add(rule(1, kLine));
    doc.add(vspace(7));
    doc.add(text(u"Documento no fiscal. Este comprobante acredita un pago registrado y no reemplaza factura ni "
                 "comprobante fiscal."_s,
                 TextStyle(8).color(kMuted).align(Qt::AlignHCenter)));
    doc.add(vspace(5));
    doc.add(text(u"Generado con Obranova"_s, TextStyle(8).bold().color(kBrand).align(Qt::AlignHCenter)));
    // The PDF bytes are rendered here. The file name is built from the receipt number and client
    // name.
    return {Cobros::nombreArchivoComprobante(pago.comprobanteNumero, presupuesto.clienteNombre), doc.toPdf()};
}

QFuture<PdfResult> ComprobantePagoPdfService::generar(const PagoPresupuesto& pago, const QList<PagoPresupuesto>& pagos,
                                                      const Presupuesto& presupuesto) const
{
    // The lambda holds copies, so the data outlives the caller while the profile and logo load.
    // WebOLocal lets the logo come from a web address or a local file.
    return m_pdf.entregar(PdfService::OrigenLogo::WebOLocal,
                          [pago, pagos, presupuesto](const EmpresaConfig& empresa, const QImage& logo) {
                              return construir(pago, pagos, presupuesto, empresa, logo);
                          });
}
