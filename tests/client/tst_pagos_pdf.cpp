/*
 * Builds the payment receipt and the material list PDFs in memory through the services' static
 * construir functions and reads the bytes back with PdfProbe, checking page count, file name and
 * printed text. The helpers in the anonymous namespace make a fixed quote, payments and material
 * lines in whole pesos. initTestCase needs the fonts before any PDF is drawn, and init stores an
 * empty company profile before every test so what one test saves cannot reach the next. The last
 * test goes through the asynchronous generar path instead and counts the documents handed to a
 * PrintShareRecorder.
 */
#include "dinero_test.h"
#include "await.h"
#include "pdf/fonts.h"
#include "pdf_probe.h"
#include "print_share_recorder.h"
#include "repositories/empresa_repository.h"
#include "documentos/comprobante_pago_pdf_service.h"
#include "documentos/materiales_pdf_service.h"
#include "test_session.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

Presupuesto quote()
{
    Presupuesto p;
    // Id and number are strings on the quote; its 50000 total is what the receipt prints as the
    // job total.
    p.id = u"42"_s;
    p.numero = u"15"_s;
    p.clienteNombre = u"Ana López"_s;
    p.trabajo = u"Instalación de termotanque con ventilación"_s;
    p.total = Dinero::pesos(50000);
    return p;
}

PagoPresupuesto pago(qint64 id, const QDate& fecha, qint64 pesos, const QString& concepto = u"Pago parcial"_s)
{
    PagoPresupuesto p;
    p.id = id;
    // The receipt number reuses the payment id, so payment 7 prints as N.º 000007 and puts 000007
    // in the file name.
    p.comprobanteNumero = id;
    p.fecha = QDateTime(fecha, QTime(0, 0));
    p.monto = Dinero::pesos(pesos);
    p.concepto = concepto;
    p.medioPago = u"Transferencia"_s;
    return p;
}

MaterialPresupuesto material(const QString& descripcion, double cantidad, std::optional<qint64> pesos,
                             const QString& unidad = u"unidad"_s)
{
    MaterialPresupuesto m;
    m.descripcion = descripcion;
    m.cantidad = cantidad;
    // An empty optional marks a line with no price; the priced list shows a dash for it and adds 0
    // for it to the total.
    m.precioUnitario = pesos ? std::optional<Dinero>(Dinero::pesos(*pesos)) : std::nullopt;
    m.unidad = unidad;
    return m;
}

} // namespace

// The receipt and the material list, built in memory and read back as a viewer reads them.
class TestPagosPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(obr::pdf::ensureFonts()); }
    // Runs before every test, so each starts from the same empty company profile whatever an
    // earlier test saved, such as the local logo below.
    void init() { EmpresaRepository::instance().guardar(EmpresaConfig{}); }

    void receiptShowsTheAccountAfterThatPayment()
    {
        // Three payments of 10000 on 1, 5 and 9 March on a job of 50000, listed out of order.
        const QList<PagoPresupuesto> pagos{pago(9, {2026, 3, 9}, 10000), pago(7, {2026, 3, 5}, 10000),
                                           pago(3, {2026, 3, 1}, 10000, u"Anticipo"_s)};
        // The chosen payment is the middle one; only it and the earlier one count, so 10000 +
        // 10000 = 20000 paid and 50000 - 20000 = 30000 pending, though a later payment is also in
        // the list.
        PagoPresupuesto elegido = pagos[1];
        elegido.observaciones = u"Pagó el hijo"_s;
        const auto built = ComprobantePagoPdfService::construir(elegido, pagos, quote(), EmpresaConfig{}, QImage());
        // The client name is lowercased with its space and its accented letter each turned into an
        // underscore, and the number is padded to six digits.
        QCOMPARE(built.fileName, u"comprobante_pago_000007_ana_l_pez.pdf"_s);
        const PdfProbe probe(built.pdf);
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.allText();
        for (const QString& expected :
             {u"Obranova"_s, u"COMPROBANTE DE PAGO"_s, u"PAGO PARCIAL"_s, u"N.º 000007"_s, u"05/03/2026"_s,
              u"Ana López"_s, u"PAGO RECIBIDO"_s, u"$10.000"_s, u"MEDIO DE PAGO"_s, u"Transferencia"_s,
              u"OBSERVACIÓN"_s, u"Pagó el hijo"_s, u"Total del trabajo"_s, u"$50.000"_s, u"Acumulado abonado"_s,
              u"$20.000"_s, u"Saldo pendiente"_s, u"$30.000"_s, u"Documento no fiscal."_s,
              u"Generado con Obranova"_s}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u" not in:\n"_s + text));
        }
        // The notice sits at the bottom of the page, under everything else.
        QVERIFY(text.indexOf(u"Documento no fiscal."_s) > text.indexOf(u"Saldo pendiente"_s));
    }

    void receiptBalanceNeverBelowZeroAndStaysOnePage()
    {
        Presupuesto p = quote();
        // A sentence repeated 400 times makes a very long job text; the receipt must still fit a
        // single page.
        p.trabajo = QString(u"Reparación completa de la instalación. "_s).repeated(400);
        const QList<PagoPresupuesto> pagos{pago(1, {2026, 3, 1}, 40000), pago(2, {2026, 3, 2}, 30000)};
        const auto built = ComprobantePagoPdfService::construir(pagos[1], pagos, p, EmpresaConfig{}, QImage());
        const PdfProbe probe(built.pdf);
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.allText();
        // Payments of 40000 and 30000 exceed the 50000 total: the accumulated amount is 70000 and
        // the balance prints as $0, never with a minus sign.
        QVERIFY(text.contains(u"$70.000"_s));
        QVERIFY(text.contains(u"$0"_s));
        QVERIFY(!text.contains(u"$-"_s));
    }

    void materialListVariants_data()
    {
        QTest::addColumn<bool>("valorizada");
        QTest::newRow("plain") << false;
        QTest::newRow("priced") << true;
    }
    void materialListVariants()
    {
        QFETCH(bool, valorizada);
        Presupuesto p = quote();
        const QList<MaterialPresupuesto> lineas{material(u"Caño termofusión"_s, 2.5, 1500, u"m"_s),
                                                material(u"Llave de paso"_s, 2, std::nullopt),
                                                material(u"Teflón"_s, 0.333, 100)};
        EmpresaConfig empresa;
        empresa.nombreComercial = u"Frío Sur"_s;
        empresa.telefono = u"11 4567-8901"_s;
        const auto built = MaterialesPdfService::construir(lineas, valorizada, p, empresa, QImage(), QDate(2026, 3, 5));
        // Unlike the receipt, the list's file name keeps case and accents and only turns the space
        // into an underscore.
        QCOMPARE(built.fileName, valorizada ? u"lista_materiales_valorizada_Ana_López.pdf"_s
                                            : u"lista_materiales_Ana_López.pdf"_s);
        const PdfProbe probe(built.pdf);
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.allText();
        for (const QString& expected :
             {valorizada ? u"LISTA VALORIZADA"_s : u"LISTA DE MATERIALES"_s, u"Frío Sur"_s, u"Tel: 11 4567-8901"_s,
              u"05/03/2026"_s, u"Cliente: Ana López"_s, u"Presupuesto: 15"_s, u"Trabajo: Instalación"_s,
              u"Material / descripción"_s, u"2.50"_s, u"0.33"_s, u"Caño termofusión"_s,
              u"Este listado es informativo"_s, u"Generado con Obranova"_s, u"Página 1 de 1"_s}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u" not in:\n"_s + text));
        }
        // The unit price column, the valued total, the price of the first line and the dash for
        // the unpriced line appear only on the priced variant.
        QCOMPARE(text.contains(u"P. unitario"_s), valorizada);
        QCOMPARE(text.contains(u"Total valorizado: $3783.30"_s), valorizada); // 3750 + 33.30, the unpriced adds 0
        QCOMPARE(text.contains(u"$1500.00"_s), valorizada);
        QCOMPARE(text.contains(u"—"_s), valorizada);
    }

    void blankNumberAndJobLeaveOnlyTheClient()
    {
        Presupuesto p = quote();
        // A number made only of blanks counts as empty, like the cleared job, so neither header
        // line is printed.
        p.numero = u"  "_s;
        p.trabajo.clear();
        const auto built = MaterialesPdfService::construir({material(u"Codo"_s, 1, std::nullopt)}, true, p,
                                                           EmpresaConfig{}, QImage());
        const QString text = PdfProbe(built.pdf).allText();
        QVERIFY(text.contains(u"Cliente: Ana López"_s));
        QVERIFY(!text.contains(u"Presupuesto:"_s));
        QVERIFY(!text.contains(u"Trabajo:"_s));
        // A list whose only line has no price still prints the valued total, as $0.00.
        QVERIFY(text.contains(u"Total valorizado: $0.00"_s));
    }

    void longPricedListRunsOverPages()
    {
        QList<MaterialPresupuesto> lineas;
        for (int i = 1; i <= 150; ++i) {
            // Quantities cycle through 1.5, 2.5 and 0.5 and prices grow by 100 per line, giving
            // 150 priced rows, far more than one page holds.
            lineas.append(material(u"Material número %1"_s.arg(i), i % 3 + 0.5, 100 * i));
        }
        const auto built = MaterialesPdfService::construir(lineas, true, quote(), EmpresaConfig{}, QImage());
        const PdfProbe probe(built.pdf);
        QVERIFY(probe.pageCount() >= 4);
        for (int page = 0; page < probe.pageCount(); ++page) {
            // Each page's footer carries its own number and the final page count.
            QVERIFY(probe.pageText(page).contains(u"Página %1 de %2"_s.arg(page + 1).arg(probe.pageCount())));
        }
        const QString text = probe.allText();
        QVERIFY(text.contains(u"Material número 150"_s));
        // Pages are counted from zero here, so the valued total must appear on the last page and
        // on no other.
        QCOMPARE(probe.pagesContaining(u"Total valorizado"_s), QList<int>{probe.pageCount() - 1});
    }

    // The receipt prints a logo from a local file; the material list prints only web logos.
    void localLogoOnlyOnTheReceipt()
    {
        // The logo file sits in a temporary directory that is removed when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"logo.png"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(samplePngBytes());
        file.close();
        EmpresaConfig empresa;
        empresa.nombreComercial = u"Frío Sur"_s;
        EmpresaRepository::instance().guardar(empresa.withLogoUrl(path));
        // No session: nothing is sent and the profile held is printed.
        TestSession session(QUrl(u"http://127.0.0.1:1"_s));
        PrintShareRecorder recorder;
        // Each generar resolves to a PdfResult; every success hands its document to the recorder,
        // so two entries follow the two calls.
        const PdfResult recibo = awaitResult(ComprobantePagoPdfService(session.context())
                                                 .generar(pago(1, {2026, 3, 1}, 100), {}, quote()));
        QVERIFY2(recibo.ok(), recibo.ok() ? "" : qPrintable(recibo.error().text));
        const PdfResult lista = awaitResult(
            MaterialesPdfService(session.context()).generar({material(u"Codo"_s, 1, 10)}, false, quote()));
        QVERIFY(lista.ok());
        QCOMPARE(recorder.handed.size(), 2);
        // An image object in the raw PDF bytes shows the logo was drawn: present on the receipt,
        // absent on the list.
        QVERIFY(recorder.handed[0].pdf.contains("/Subtype /Image"));
        QVERIFY(!recorder.handed[1].pdf.contains("/Subtype /Image"));

        // An empty material list is refused with a message and nothing is handed over, so the
        // count stays at two.
        const PdfResult vacia = awaitResult(MaterialesPdfService(session.context()).generar({}, true, quote()));
        QCOMPARE(vacia.ok() ? QString() : vacia.error().text, u"No hay materiales para generar el PDF."_s);
        QCOMPARE(recorder.handed.size(), 2);
    }
};

QTEST_MAIN(TestPagosPdf)
#include "tst_pagos_pdf.moc"
