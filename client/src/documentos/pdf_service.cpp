/*
 * Runs the delivery pipeline that the app's PDFs go through, and builds the quote document itself.
 * entregar refreshes the company profile and then reads the stored config. It loads the logo
 * through _cargarLogo, either from a local file or by an HTTP GET bounded by a timeout and a size
 * cap. It then checks the fonts, calls the caller's builder and passes the bytes to PrintShare,
 * resolving one PdfResult future with the file name or an error message. A heap QObject parented
 * to the api object keeps the chained callbacks alive and is deleted on each terminal path.
 * construir lays out the quote, and static helpers number quotes, clean file names and wrap long
 * text.
 */
#include "documentos/pdf_service.h"

#include "presupuestos/whatsapp.h"

#include "api/api_client.h"
#include "api/async.h"
#include "pdf/elements.h"
#include "pdf/fonts.h"
#include "pdf/image.h"
#include "platform/local_file.h"
#include "platform/print_share.h"
#include "repositories/empresa_repository.h"
#include "services/empresa_api_service.h"
#include "documentos/quote_document.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <memory>

using namespace obr::pdf;
using namespace Qt::Literals::StringLiterals;

namespace {

// Longest line, in characters, that _partirContenido leaves unwrapped.
constexpr qsizetype kMaxLineLength = 180;
// A blank this close to the start would leave a stub of a line: cut at the limit instead.
constexpr qsizetype kMinCutPosition = 60;

// Vertical space, in points, left above the signature lines.
constexpr qreal kEspacioFirmas = 36;

// A logo that does not arrive within this time is left out: the document must not wait forever for
// a server that never answers.
constexpr int kLogoTimeoutMs = 15000;
// Logos the backend accepts are at most 5 MB; anything far beyond that is not a logo.
constexpr qint64 kMaxLogoBytes = 16 * 1024 * 1024;

// Returns a future that is already finished with one result. It is used where the logo needs no
// network.
template <typename T> QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Trims only the end, unlike QString::trimmed, so _partirContenido keeps a line's leading
// indentation.
QString trimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

// Trims only the start. It removes the blanks left at a wrap point so the continuation does not
// begin with a space.
QString trimmedStart(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) {
        ++start;
    }
    return text.mid(start);
}

} // namespace

// A null files falls back to LocalFile::system(). printShare may stay null; entregar then uses
// PrintShare::current().
PdfService::PdfService(const AppContext& context, PrintShare* printShare, LocalFile* files)
    : m_context(context)
    , m_printShare(printShare)
    , m_files(files ? files : &LocalFile::system())
{ }

// A number already starting with "PRES-" in any case is returned uppercased and unpadded.
// Otherwise the digits WhatsApp::soloDigitos keeps are padded to six: "12" gives "PRES-000012".
// Text without digits is kept: "abc" gives "PRES-abc". Padding never shortens, so "12345678" gives
// "PRES-12345678". With no number, the id's last six digits are used: "1234567" gives
// "PRES-234567". An id without digits gives "PRES-000001".
QString PdfService::_numeroProfesional(const QString& numero, const QString& id)
{
    QString n = numero.trimmed();
    if (!n.isEmpty()) {
        if (n.toUpper().startsWith(u"PRES-"_s)) {
            return n.toUpper();
        }
        const QString digits = WhatsApp::soloDigitos(n);
        if (!digits.isEmpty()) {
            n = digits.rightJustified(6, QLatin1Char('0'));
        }
        return u"PRES-"_s + n;
    }
    QString digits = WhatsApp::soloDigitos(id);
    if (digits.isEmpty()) {
        return u"PRES-000001"_s;
    }
    if (digits.size() > 6) {
        digits = digits.right(6);
    }
    return u"PRES-"_s + digits.rightJustified(6, QLatin1Char('0'));
}

QString PdfService::_numeroProfesional(const Presupuesto& presupuesto)
{
    return _numeroProfesional(presupuesto.numero, presupuesto.id);
}

// Each run of characters outside ASCII letters, digits, "_" and "-" becomes one "_", and repeated
// "_" then collapse. For example, "José Pérez" becomes "Jos_P_rez", since "é " is one run.
QString PdfService::_limpiarNombreArchivo(const QString& text)
{
    static const QRegularExpression other(u"[^A-Za-z0-9_-]+"_s);
    static const QRegularExpression underscores(u"_+"_s);
    QString cleaned = text.trimmed();
    cleaned.replace(other, u"_"_s);
    cleaned.replace(underscores, u"_"_s);
    return cleaned;
}

// Blank parts fall back to "obranova" and "cliente". For example, empresa "Mi Empresa" and cliente
// "Juan" give "presupuesto_Mi_Empresa_Juan.pdf".
QString PdfService::nombreArchivo(const EmpresaConfig& empresa, const Presupuesto& presupuesto)
{
    const QString empresaParte
        = empresa.nombreComercial.trimmed().isEmpty() ? u"obranova"_s : _limpiarNombreArchivo(empresa.nombreComercial);
    const QString clienteParte = presupuesto.clienteNombre.trimmed().isEmpty()
        ? u"cliente"_s
        : _limpiarNombreArchivo(presupuesto.clienteNombre);
    return u"presupuesto_"_s + empresaParte + u"_"_s + clienteParte + u".pdf"_s;
}

// Text that is blank after trimming yields the single line "Sin datos cargados". Otherwise CRLF
// becomes LF, and each line is trimmed at the end only. A line longer than kMaxLineLength is
// wrapped at the last space at or before index 180, or hard-cut at 180 when that space is missing
// or sits before index 60. A 400-character line without spaces becomes lines of 180, 180 and 40
// characters.
QStringList PdfService::_partirContenido(const QString& text)
{
    QString content = text.trimmed();
    if (content.isEmpty()) {
        return {u"Sin datos cargados"_s};
    }
    content.replace(u"\r\n"_s, u"\n"_s);

    QStringList lines;
    for (const QString& raw : content.split(QLatin1Char('\n'))) {
        QString line = trimmedEnd(raw);
        if (line.isEmpty()) {
            // A line of " " rather than an empty string, so the paragraph gap still takes a line's
            // height.
            lines << u" "_s; // keeps the blank line's height
            continue;
        }
        if (line.size() <= kMaxLineLength) {
            lines << line;
            continue;
        }
        QString rest = line;
        while (rest.size() > kMaxLineLength) {
            // This searches backward from index 180. It returns -1 when there is no space, which
            // is also below kMinCutPosition and so forces the hard cut.
            qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), kMaxLineLength);
            if (cut < kMinCutPosition) {
                cut = kMaxLineLength;
            }
            const QString piece = trimmedEnd(rest.left(cut));
            // A piece made only of blanks is possible on the first pass, because leading
            // indentation is kept; it becomes " ".
            lines << (piece.isEmpty() ? u" "_s : piece);
            rest = trimmedStart(rest.mid(cut));
        }
        if (!rest.isEmpty()) {
            lines << rest;
        }
    }
    if (lines.isEmpty()) {
        lines << u"Sin datos cargados"_s;
    }
    return lines;
}

QString PdfService::_limpiarTelefono(const QString& phone)
{
    return WhatsApp::soloDigitos(phone);
}

QString PdfService::_estado(const Presupuesto& presupuesto)
{
    return presupuesto.estado.trimmed().isEmpty() ? u"Pendiente"_s : presupuesto.estado;
}

// Returns nullopt when the company WhatsApp number has no digits, and the quote then gets no QR.
// The prefilled message names the PRES- number and the client, or "cliente" when the name is
// blank.
std::optional<QString> PdfService::direccionQrWhatsapp(const EmpresaConfig& empresa, const Presupuesto& presupuesto)
{
    const QString digits = _limpiarTelefono(empresa.whatsapp);
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    const QString cliente = presupuesto.clienteNombre.trimmed();
    const QString message = u"Hola, quiero consultar o aprobar el presupuesto "_s + _numeroProfesional(presupuesto)
        + u" para "_s + (cliente.isEmpty() ? u"cliente"_s : cliente) + u"."_s;
    return WhatsApp::clickToChat(digits, message);
}

PdfService::Documento PdfService::construir(const Presupuesto& presupuesto, const EmpresaConfig& empresa,
                                            const QImage& logo)
{
    // Shared so that the header and footer lambdas, which run per page when the document renders,
    // keep the data alive after construir returns.
    auto datos = std::make_shared<QuoteDocument::Datos>();
    datos->presupuesto = presupuesto;
    datos->empresa = empresa;
    datos->logo = logo;
    datos->numero = _numeroProfesional(presupuesto);
    datos->cliente = presupuesto.clienteNombre.trimmed();
    datos->direccionWhatsapp = direccionQrWhatsapp(empresa, presupuesto);
    datos->whatsappDigitos = _limpiarTelefono(empresa.whatsapp);

    Documento built;
    built.fileName = nombreArchivo(empresa, presupuesto);
    built.document = std::make_unique<Document>(PageSetup{kA4, Edges{24, 18, 24, 22}});
    Document& doc = *built.document;
    doc.setTitle(u"Presupuesto "_s + datos->numero);
    doc.setCreator(u"Obranova"_s);

    // One banner for every page: the logo is then embedded once.
    const ElementPtr bannerBlock = QuoteDocument::banner(*datos);
    doc.setHeader(
        [datos, bannerBlock](const PageInfo& page) { return QuoteDocument::encabezado(*datos, bannerBlock, page); });
    doc.setFooter([datos](const PageInfo& page) { return QuoteDocument::piePagina(*datos, page); });

    // A null card is skipped, and its spacing falls away with it.
    if (ElementPtr empresaCard = QuoteDocument::bloqueEmpresaCompacto(*datos)) {
        doc.add(empresaCard);
    }
    doc.add(vspace(8));
    doc.add(QuoteDocument::bloquePresupuestoCompacto(*datos));
    doc.add(vspace(9));
    // These sections add their content straight to the document, so long texts can flow across
    // pages, unlike the closing block.
    QuoteDocument::seccionDividible(doc, u"Trabajo a realizar"_s, presupuesto.trabajo);
    QuoteDocument::seccionDividible(doc, u"Observaciones"_s, presupuesto.observaciones);

    std::vector<ElementPtr> cierre{vspace(8), QuoteDocument::total(*datos)};
    // qrWhatsapp receives &built.qr, so the returned Documento carries what it stores there along
    // with the page.
    if (ElementPtr whatsapp = QuoteDocument::qrWhatsapp(*datos, &built.qr)) {
        cierre.push_back(vspace(8));
        cierre.push_back(whatsapp);
    }
    // Room to sign above the lines: the signatures are meant to be written on paper.
    cierre.push_back(vspace(kEspacioFirmas));
    cierre.push_back(QuoteDocument::firmas());
    cierre.push_back(vspace(6));
    // keepTogether keeps the total, the QR and the signatures on the same page.
    doc.add(keepTogether(column(std::move(cierre))));
    return built;
}

// A synchronous build from data at hand: no profile refresh, no logo download and no hand-over to
// PrintShare.
QByteArray PdfService::construirPdf(const Presupuesto& presupuesto, const EmpresaConfig& empresa, const QImage& logo)
{
    return construir(presupuesto, empresa, logo).document->toPdf();
}

// A blank address resolves to nullopt. An address without an http(s) scheme is read as a local
// path through m_files, and an empty file counts as no logo. Anything else is downloaded.
QFuture<std::optional<QByteArray>> PdfService::_cargarLogo(const QString& logoUrl) const
{
    const QString address = logoUrl.trimmed();
    if (address.isEmpty()) {
        return ready<std::optional<QByteArray>>(std::nullopt);
    }
    if (!address.startsWith(u"http://"_s, Qt::CaseInsensitive)
        && !address.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
        std::optional<QByteArray> bytes = m_files->read(address);
        if (bytes && bytes->isEmpty()) {
            bytes.reset();
        }
        return ready(std::move(bytes));
    }

    // A plain GET: the logo's address is public and the session token must not travel to it.
    auto* network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(address)};
    // The transfer timeout aborts a download that goes 15 s without receiving data; the abort ends
    // in finished with an error.
    request.setTransferTimeout(kLogoTimeoutMs);
    QNetworkReply* reply = network->get(request);
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    promise->start();
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // total is -1 when the server sends no size, so then only the bytes received count. An
        // abort ends in finished with an error and leads to nullopt.
        if (received > kMaxLogoBytes || total > kMaxLogoBytes) {
            reply->abort();
        }
    });
    // The manager is the context object, so the handler cannot run after it is gone. Only a 2xx
    // status with a non-empty, error-free body yields bytes.
    QObject::connect(reply, &QNetworkReply::finished, network, [reply, network, promise] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        std::optional<QByteArray> bytes;
        if (status >= 200 && status <= 299 && !body.isEmpty()) {
            bytes = body;
        }
        promise->addResult(std::move(bytes));
        promise->finish();
        network->deleteLater();
    });
    return promise->future();
}

QFuture<PdfResult> PdfService::generarPresupuesto(const Presupuesto& presupuesto) const
{
    return entregar(OrigenLogo::WebOLocal, [presupuesto](const EmpresaConfig& empresa, const QImage& logo) {
        Documento documento = construir(presupuesto, empresa, logo);
        return Entrega{documento.fileName, documento.document->toPdf()};
    });
}

// The shared promise is reached by every nested callback. Each path shown ends with one finish and
// one job->deleteLater: a build error, a shown PDF or a failed showing.
QFuture<PdfResult> PdfService::entregar(OrigenLogo origen, Constructor construirDocumento) const
{
    auto promise = std::make_shared<QPromise<PdfResult>>();
    promise->start();
    const QFuture<PdfResult> future = promise->future();
    auto finish = [promise](PdfResult result) {
        promise->addResult(std::move(result));
        promise->finish();
    };

    // Holds the steps' callbacks until the hand-over is done; tied to the frame so that nothing
    // outlives the app.
    auto* job = new QObject(m_context.api);
    PrintShare* printShare = m_printShare ? m_printShare : &PrintShare::current();
    // A copy of the service is captured so that _cargarLogo can run after this object is gone. The
    // copy holds the same m_files pointer.
    const PdfService self = *this;

    // The refresh result is ignored, and the config is read from EmpresaRepository instead.
    whenDone(EmpresaApiService(m_context.api).cargarEmpresa(), job, [=](const std::optional<EmpresaConfig>&) {
        // A failed refresh is silent: the profile held in memory is printed.
        const EmpresaConfig empresa = EmpresaRepository::instance().config();
        QString logoUrl = empresa.logoUrl.trimmed();
        // For SoloWeb, a non-http(s) address is cleared so that _cargarLogo returns nullopt
        // instead of reading a local file.
        if (origen == OrigenLogo::SoloWeb && !logoUrl.startsWith(u"http://"_s, Qt::CaseInsensitive)
            && !logoUrl.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
            logoUrl.clear();
        }
        whenDone(self._cargarLogo(logoUrl), job, [=](const std::optional<QByteArray>& logoBytes) {
            // No bytes give a null QImage, which the builders treat as no logo.
            const QImage logo = logoBytes ? decodeImage(*logoBytes) : QImage();
            Entrega entrega;
            try {
                // The font check sits inside the try, so missing fonts are reported through the
                // same "No se pudo generar el PDF: …" message as any builder exception.
                if (!ensureFonts()) {
                    throw DocumentError("las fuentes del documento no están disponibles");
                }
                entrega = construirDocumento(empresa, logo);
            } catch (const std::exception& error) {
                finish(ErrorMessage{u"No se pudo generar el PDF: "_s + QString::fromUtf8(error.what())});
                job->deleteLater();
                return;
            }
            // PrintShare reports only whether the PDF was shown. On success the result carries the
            // file name; otherwise it carries a fixed message.
            whenDone(printShare->compartir(entrega.fileName, entrega.pdf), job, [=](bool shown) {
                if (shown) {
                    finish(entrega.fileName);
                } else {
                    finish(ErrorMessage{u"No se pudo mostrar el PDF."_s});
                }
                job->deleteLater();
            });
        });
    });
    return future;
}
