#pragma once

#include "dinero/dinero.h"
#include "models/empresa_config.h"
#include "models/presupuesto.h"
#include "pdf/document.h"
#include "pdf/qr_code.h"

#include <QImage>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The pieces of the quote PDF, in the order the document uses them. PdfService puts them together;
// they are apart so that the service stays about the flow (refresh, logo, hand-over).
namespace QuoteDocument {

using Dato = std::pair<QString, QString>; // label, value

// What every piece reads: the quote, the profile and the texts derived from them once.
struct Datos
{
    Presupuesto presupuesto;
    EmpresaConfig empresa;
    QImage logo; // null: no logo slot
    QString numero; // the professional number
    QString cliente; // trimmed, "" when blank
    std::optional<QString> direccionWhatsapp;
    QString whatsappDigitos;
};

obr::pdf::ElementPtr encabezado(const Datos& datos, const obr::pdf::ElementPtr& banner, const obr::pdf::PageInfo& page);
obr::pdf::ElementPtr banner(const Datos& datos);
obr::pdf::ElementPtr lineaPagina(const Datos& datos, const obr::pdf::PageInfo& page);
obr::pdf::ElementPtr bloqueEmpresaCompacto(const Datos& datos);
obr::pdf::ElementPtr bloquePresupuestoCompacto(const Datos& datos);
obr::pdf::ElementPtr tarjetaCompactaDosColumnas(const QString& titulo, const std::vector<Dato>& datos,
                                                obr::pdf::BoxStyle fondo);
obr::pdf::ElementPtr filasCompactas(const std::vector<Dato>& datos);
obr::pdf::ElementPtr filaDatoCompacta(const Dato& dato);
// Adds the section to the body as one block per line, so a page may end between any two lines.
void seccionDividible(obr::pdf::Document& document, const QString& titulo, const QString& contenido);
obr::pdf::ElementPtr total(const Datos& datos);
// Null without a WhatsApp number; qr receives the code element.
obr::pdf::ElementPtr qrWhatsapp(const Datos& datos, std::shared_ptr<obr::pdf::QrCode>* qr);
obr::pdf::ElementPtr firmas();
obr::pdf::ElementPtr firma(const QString& leyenda);
obr::pdf::ElementPtr piePagina(const Datos& datos, const obr::pdf::PageInfo& page);

// "$ 1.234.567,50": "." between groups of three, the cents only when there are some.
QString dinero(Dinero amount);
QString indicadorPagina(const obr::pdf::PageInfo& page);

} // namespace QuoteDocument
