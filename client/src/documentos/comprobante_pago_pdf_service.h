#pragma once

#include "api/app_context.h"
#include "documentos/pdf_service.h"
#include "models/empresa_config.h"
#include "models/pago_presupuesto.h"
#include "models/presupuesto.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>

class LocalFile;
class PrintShare;

// The "COMPROBANTE DE PAGO": one A4 page for one payment, with the state of the account after it
// (total of the job, paid so far, balance), handed to the print/share facility.
class ComprobantePagoPdfService
{
public:
    explicit ComprobantePagoPdfService(const AppContext& context, PrintShare* printShare = nullptr,
                                       LocalFile* files = nullptr);

    // Refreshes the profile, loads the logo (web address or local file), builds the page and hands it
    // over. The file name on success, the reason otherwise.
    QFuture<PdfResult> generar(const PagoPresupuesto& pago, const QList<PagoPresupuesto>& pagos,
                               const Presupuesto& presupuesto) const;

    // The page from data at hand; logo may be null.
    static PdfService::Entrega construir(const PagoPresupuesto& pago, const QList<PagoPresupuesto>& pagos,
                                         const Presupuesto& presupuesto, const EmpresaConfig& empresa,
                                         const QImage& logo);

private:
    PdfService m_pdf;
};
