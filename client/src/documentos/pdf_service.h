#pragma once

#include "api/app_context.h"
#include "api/result.h"
#include "models/empresa_config.h"
#include "models/presupuesto.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class LocalFile;
class PrintShare;

namespace obr::pdf {
class Document;
class QrCode;
} // namespace obr::pdf

// The file name the document was handed over under, or why it could not be made.
using PdfResult = Result<QString, ErrorMessage>;

// The quote PDF: the company banner and logo, the quote's data, the job and the observations, the
// total, a WhatsApp QR code and two signature lines, on A4 pages, handed to the print/share facility.
class PdfService
{
public:
    // printShare and files default to the installed facility and the plain file system.
    explicit PdfService(const AppContext& context, PrintShare* printShare = nullptr, LocalFile* files = nullptr);

    // Refreshes the company profile (silently keeping the one held when that fails), loads the logo,
    // builds the document and hands it to the print/share facility. Completes on the UI thread once
    // the facility's dialog is done. Failures (the document could not be built or shown) come back
    // as the error; nothing is shown to the user here.
    QFuture<PdfResult> generarPresupuesto(const Presupuesto& presupuesto) const;

    // The document in memory, from data already at hand: what generarPresupuesto builds after the
    // refresh and the logo. logo may be null (no logo slot).
    struct Documento
    {
        std::unique_ptr<obr::pdf::Document> document;
        std::shared_ptr<obr::pdf::QrCode> qr; // null without a WhatsApp number
        QString fileName;
    };
    static Documento construir(const Presupuesto& presupuesto, const EmpresaConfig& empresa, const QImage& logo);
    // The finished PDF bytes. Throws obr::pdf::DocumentError when the fonts cannot be loaded.
    static QByteArray construirPdf(const Presupuesto& presupuesto, const EmpresaConfig& empresa, const QImage& logo);

    // "PRES-" and six digits from the number, or from the id when the number is blank.
    static QString _numeroProfesional(const QString& numero, const QString& id);
    static QString _numeroProfesional(const Presupuesto& presupuesto);
    // Runs of anything but ASCII letters, digits, "_" and "-" become one "_".
    static QString _limpiarNombreArchivo(const QString& text);
    // "presupuesto_<company>_<client>.pdf".
    static QString nombreArchivo(const EmpresaConfig& empresa, const Presupuesto& presupuesto);
    // The lines of a breakable section: no line longer than 180 characters, blank lines kept.
    static QStringList _partirContenido(const QString& text);
    // Only the digits.
    static QString _limpiarTelefono(const QString& phone);
    // The status as stored, "Pendiente" when blank.
    static QString _estado(const Presupuesto& presupuesto);
    // The click-to-chat address the QR code encodes, or nothing when the WhatsApp has no digit.
    static std::optional<QString> direccionQrWhatsapp(const EmpresaConfig& empresa, const Presupuesto& presupuesto);

    // The logo's bytes: fetched from a web address (plain GET, no Authorization) or read from a local
    // path. Nothing on any failure. Completes on the UI thread.
    QFuture<std::optional<QByteArray>> _cargarLogo(const QString& logoUrl) const;

    // The steps every document shares: refresh the company profile (silently keeping the one held),
    // load the logo, check the fonts, build, and hand the bytes to the print/share facility under the
    // built name. Build failures come back as "No se pudo generar el PDF: " and the reason.
    enum class OrigenLogo { WebOLocal, SoloWeb };
    struct Entrega
    {
        QString fileName;
        QByteArray pdf;
    };
    using Constructor = std::function<Entrega(const EmpresaConfig& empresa, const QImage& logo)>;
    QFuture<PdfResult> entregar(OrigenLogo origen, Constructor construir) const;

private:
    AppContext m_context;
    PrintShare* m_printShare;
    LocalFile* m_files;
};
