#pragma once

#include "api/app_context.h"
#include "documentos/pdf_service.h"
#include "models/empresa_config.h"
#include "models/material_presupuesto.h"
#include "models/presupuesto.h"

#include <QDate>
#include <QFuture>
#include <QImage>
#include <QList>

class PrintShare;

// A quote's material list on A4 pages, plain ("LISTA DE MATERIALES") or priced ("LISTA VALORIZADA",
// with unit prices, subtotals and the priced total), handed to the print/share facility.
class MaterialesPdfService
{
public:
    explicit MaterialesPdfService(const AppContext& context, PrintShare* printShare = nullptr);

    // Fails with "No hay materiales para generar el PDF." for an empty list. The logo is printed only
    // from a web address.
    QFuture<PdfResult> generar(const QList<MaterialPresupuesto>& lineas, bool valorizada,
                               const Presupuesto& presupuesto) const;

    static PdfService::Entrega construir(const QList<MaterialPresupuesto>& lineas, bool valorizada,
                                         const Presupuesto& presupuesto, const EmpresaConfig& empresa,
                                         const QImage& logo, const QDate& hoy = QDate::currentDate());

private:
    PdfService m_pdf;
};
