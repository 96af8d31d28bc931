/*
 * Tests the quote PDF in three layers. The pure rules for the number, the file name and the line
 * splitting are checked as data tables. Built documents are read back through a PDF probe for
 * their text, pages and geometry. The whole generation is then run against a live backend process,
 * with a recorder standing in for the print/share facility. The helpers below supply one fixed
 * quote and company profile, so the expected strings in every test follow from them. A per-test
 * reset of the stored company profile keeps one test's profile out of the next.
 */
#include "dinero_test.h"
#include "await.h"
#include "pdf/document.h"
#include "pdf/fonts.h"
#include "pdf/qr_code.h"
#include "pdf_probe.h"
#include "print_share_recorder.h"
#include "repositories/empresa_repository.h"
#include "scripted_responder.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/empresa_api_service.h"
#include "documentos/pdf_service.h"
#include "test_session.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed sample quote: number "15" and a total of 123456750 cents. Tests expect "PRES-000015" and
// "$ 1.234.567,50" from it, so changing these values breaks their expected strings.
Presupuesto quote(const QString& trabajo = u"Instalación de equipo split en la oficina principal."_s)
{
    Presupuesto p;
    p.id = u"42"_s;
    p.numero = u"15"_s;
    p.clienteNombre = u"Ana López"_s;
    p.trabajo = trabajo;
    p.observaciones = u"Incluye materiales y garantía de 6 meses."_s;
    p.total = cts(123456750);
    p.estado = u"Aceptado"_s;
    p.fecha = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
    return p;
}

// Full company profile; its WhatsApp number yields the wa.me address checked by the QR tests, and
// its name feeds the expected file name.
EmpresaConfig company()
{
    EmpresaConfig e;
    e.nombreComercial = u"Frío Sur"_s;
    e.responsable = u"Martín Gómez"_s;
    e.telefono = u"11 4567-8901"_s;
    e.whatsapp = u"+54 9 11 2233-4455"_s;
    e.email = u"contacto@friosur.com.ar"_s;
    e.matricula = u"Mat. N° 4471"_s;
    return e;
}

// A logo as the picker and the server accept it in WebP; empty when no WebP encoder is installed.
QByteArray webpBytes()
{
    return sampleImageBytes("WEBP", QSize(64, 32), QColor(0x0B, 0x3D, 0x91));
}

// QPdfWriter embeds every picture as an image XObject; documents without a logo have none.
bool embedsImage(const QByteArray& pdf)
{
    return pdf.contains("/Subtype /Image");
}

// Builds a job text of `count` numbered lines joined by "\n", long enough at 400 lines to run over
// several pages; each line carries its number so order can be checked.
QString jobOfLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << u"Línea %1: revisión de la instalación de gas de la oficina y prueba de hermeticidad."_s.arg(i);
    }
    return lines.join(u"\n"_s);
}

} // namespace

// The quote PDF: its pure rules as tables, the document read back through QtPdf, and the whole
// generation (profile refresh, logo, hand-over) against the real backend.
class TestPdfService : public QObject
{
    Q_OBJECT

private:
    // Backend process started once in initTestCase and shared by every test in this class.
    ServerProcess m_server;
    // Token of the account registered in initTestCase, reused by signedIn to avoid registering per
    // test.
    QString m_token;

    // Returns a fresh session already signed in with the shared token; tests that need no session
    // build a bare TestSession instead.
    std::unique_ptr<TestSession> signedIn()
    {
        auto session = std::make_unique<TestSession>(m_server.baseUrl());
        session->session->signIn(m_token, u"pdf@obranova.test"_s);
        return session;
    }

private Q_SLOTS:
    // Runs once before all tests: fonts must be ready before any layout is measured, the server
    // must be running before the account can be registered, and the resulting token is kept for
    // signedIn.
    void initTestCase()
    {
        QVERIFY(obr::pdf::ensureFonts());
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        TestSession setup(m_server.baseUrl());
        const SessionResult created = awaitResult(
            AuthService(setup.api.get()).registerAccount(u"Pdf"_s, u"pdf@obranova.test"_s, u"secreto123"_s));
        QVERIFY(created.ok());
        m_token = created.value();
    }

    // Clears the stored company profile before each test, so a profile saved by one test (logo,
    // name) never leaks into the next.
    void init() { EmpresaRepository::instance().guardar(EmpresaConfig{}); }

    // Table for the professional quote number. Only digits of `numero` are kept and padded to six,
    // so "A-2024-7" gives "20247" and then "020247". With a blank number the last six digits of
    // the id are used, so "1234567" gives "234567". An id with no digits falls back to "000001".
    void numeroProfesional_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("already professional, any case") << u"pres-12"_s << u"9"_s << u"PRES-12"_s;
        QTest::newRow("digits padded to six") << u"15"_s << u"9"_s << u"PRES-000015"_s;
        QTest::newRow("only the digits of the number") << u"A-2024-7"_s << u"9"_s << u"PRES-020247"_s;
        QTest::newRow("more than six digits stay whole") << u"12345678"_s << u""_s << u"PRES-12345678"_s;
        QTest::newRow("number without digits stays") << u" borrador "_s << u"9"_s << u"PRES-borrador"_s;
        QTest::newRow("blank number: last six digits of the id") << u"  "_s << u"1234567"_s << u"PRES-234567"_s;
        QTest::newRow("blank number, short id") << QString() << u"42"_s << u"PRES-000042"_s;
        QTest::newRow("blank number, id without digits") << QString() << u"abc"_s << u"PRES-000001"_s;
    }
    void numeroProfesional()
    {
        QFETCH(QString, numero);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(PdfService::_numeroProfesional(numero, id), expected);
    }

    // Table for the download name. The expected strings show that each non-ASCII letter becomes an
    // underscore and runs of other characters collapse to one underscore within each part. Company
    // and client are then joined by "_". For example "../../etc" becomes "_etc", giving
    // "presupuesto__etc_a_b_c_d.pdf" with no path separators left.
    void nombreArchivo_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accents become underscores")
            << u"Frío Sur"_s << u"Ana López"_s << u"presupuesto_Fr_o_Sur_Ana_L_pez.pdf"_s;
        QTest::newRow("blank company and client") << u"   "_s << QString() << u"presupuesto_obranova_cliente.pdf"_s;
        QTest::newRow("runs collapse within each part, hyphens stay")
            << u"  Gas & Agua  S.R.L. "_s << u"José__Pérez-Díaz"_s
            << u"presupuesto_Gas_Agua_S_R_L__Jos_P_rez-D_az.pdf"_s;
        QTest::newRow("no path escapes the folder")
            << u"../../etc"_s << u"a/b\\c:d"_s << u"presupuesto__etc_a_b_c_d.pdf"_s;
    }
    void nombreArchivo()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, cliente);
        QFETCH(QString, expected);
        EmpresaConfig e;
        e.nombreComercial = empresa;
        Presupuesto p;
        p.clienteNombre = cliente;
        QCOMPARE(PdfService::nombreArchivo(e, p), expected);
    }

    // Table for splitting body text into printed lines, with a 180-character limit. A line is cut
    // at its last blank only when that blank sits at position 60 or later. Otherwise it is cut
    // hard at 180: 30 a's, a blank and 169 b's give 180 characters, then the remaining 20 b's.
    void partirContenido_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QString x180(180, u'x');
        QTest::newRow("blank") << u" \n\t "_s << QStringList{u"Sin datos cargados"_s};
        // Blank lines become a single space so they still take a line's height; trailing
        // whitespace is dropped, leading indentation kept.
        QTest::newRow("CR LF, blank lines keep their height, trailing blanks go")
            << u"uno  \r\n\r\n   dos\t\r\ntres"_s << QStringList{u"uno"_s, u" "_s, u"   dos"_s, u"tres"_s};
        QTest::newRow("400 characters without blanks")
            << QString(400, u'a') << QStringList{QString(180, u'a'), QString(180, u'a'), QString(40, u'a')};
        QTest::newRow("only blank at 30: cut at 180") << QString(30, u'a') + u" "_s
                + QString(169, u'b') << QStringList{QString(30, u'a') + u" "_s + QString(149, u'b'), QString(20, u'b')};
        // 100 a's, three blanks, 97 b's: the last blank before 180 is at 102, past 60, so the cut
        // falls there and the blanks vanish from both pieces.
        QTest::newRow("cut at the last blank from 60 on")
            << QString(100, u'a') + u"   "_s + QString(97, u'b') << QStringList{QString(100, u'a'), QString(97, u'b')};
        QTest::newRow("exactly 180 stays") << x180 << QStringList{x180};
        QTest::newRow("181 without blanks") << x180 + u"y"_s << QStringList{x180, u"y"_s};
    }
    void partirContenido()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(PdfService::_partirContenido(text), expected);
    }

    // Builds a 400-line job and checks pagination end to end. The probe's page count must match
    // the document's own paginate() result. Every page must repeat the header and footer, and the
    // closing block must land whole on the last page.
    void longJobRunsOverPagesWithItsHeaderAndFooter()
    {
        const PdfService::Documento built = PdfService::construir(quote(jobOfLines(400)), company(), QImage());
        const auto pages = built.document->paginate();
        const PdfProbe probe(built.document->toPdf());
        QVERIFY(probe.isLoaded());
        const int count = probe.pageCount();
        QVERIFY2(count >= 5, qPrintable(QString::number(count)));
        QCOMPARE(count, int(pages.size()));
        for (int page = 0; page < count; ++page) {
            const QString text = probe.pageText(page);
            const QString indicator = u"Página %1 de %2"_s.arg(page + 1).arg(count);
            // The "Página n de N" indicator appears exactly twice on every page, so a page missing
            // its header or footer fails here.
            QVERIFY2(text.count(indicator) == 2, qPrintable(u"page %1: %2"_s.arg(page + 1).arg(text.left(300))));
            QVERIFY(text.contains(u"Frío Sur"_s));
            // Extraction folds the two blanks around the dot into one.
            QVERIFY(text.contains(QRegularExpression(u"PRES-000015\\s+·\\s+Ana López"_s)));
            QVERIFY(text.contains(u"Documento generado automáticamente por Obranova · Frío Sur"_s));
        }
        // Every line is printed once, in order, and searchable (no ligature glyphs).
        const QString text = probe.allText();
        // Each search starts where the previous line was found, so a line printed out of order or
        // dropped is not found.
        qsizetype from = 0;
        for (int i = 1; i <= 400; ++i) {
            const qsizetype at
                = text.indexOf(u"Línea %1: revisión de la instalación de gas de la oficina"_s.arg(i), from);
            QVERIFY2(at >= 0, qPrintable(u"line %1 missing or out of order"_s.arg(i)));
            from = at;
        }
        // The closing block is never split: total, QR and signatures share the last page.
        const QList<int> last{count - 1};
        QCOMPARE(probe.pagesContaining(u"TOTAL"_s), last);
        QCOMPARE(probe.pagesContaining(u"Contactar por WhatsApp"_s), last);
        QCOMPARE(probe.pagesContaining(u"Firma del cliente"_s), last);
        QCOMPARE(probe.pagesContaining(u"Firma del responsable"_s), last);
    }

    // Where the layout fixes measures, the printed page keeps them: the page margins, the type sizes
    // relative to one another, the 58-point label slot of the data cards.
    void geometryFollowsTheLayout()
    {
        const PdfProbe probe(PdfService::construirPdf(quote(), company(), QImage()));
        QVERIFY(probe.isLoaded());
        const QString text = probe.pageText(0);
        const QRectF all = probe.textBounds(0, 0, int(text.size()));
        QVERIFY2(all.left() >= 24 - 0.5 && all.right() <= 595.28 - 24 + 0.5,
                 qPrintable(u"text spans %1..%2"_s.arg(all.left()).arg(all.right())));
        QVERIFY2(all.top() >= 18 - 0.5 && all.bottom() <= 841.89 - 22 + 0.5,
                 qPrintable(u"text spans %1..%2 down"_s.arg(all.top()).arg(all.bottom())));

        auto bounds = [&](const QString& needle) {
            const qsizetype at = text.indexOf(needle);
            return at < 0 ? QRectF() : probe.textBounds(0, int(at), int(at + needle.size()));
        };
        // Widths scale with the type size: the printed width of a text, over its advance in the document
        // font at a reference size, is one and the same factor for every text when each has its size.
        auto factor = [&](const QString& needle, double points, bool bold) {
            // Metrics at size 100 give an advance that scales linearly to `points`; dividing the
            // printed width by that scaled advance leaves one factor common to every text if each
            // is printed at its declared size.
            const QFontMetricsF metrics(obr::pdf::documentFont(100, bold));
            return bounds(needle).width() / (metrics.horizontalAdvance(needle) * points / 100.0);
        };
        // The total amount at 22 points bold is the reference factor the other texts are compared
        // with.
        const double ruler = factor(u"$ 1.234.567,50"_s, 22, true);
        QVERIFY(ruler > 0);
        const struct
        {
            QString text;
            double points;
            bool bold;
        } sizes[] = {{u"TOTAL"_s, 16, true},        {u"Frío Sur"_s, 23, true},
                     {u"TRABAJO A REALIZAR"_s, 10, true}, {u"Incluye materiales y garantía"_s, 9.5, false},
                     {u"Firma del cliente"_s, 8.6, false},  {u"Validez"_s, 8.8, true}};
        for (const auto& size : sizes) {
            const double f = factor(size.text, size.points, size.bold);
            // A text printed at the wrong size gives a factor off by the ratio of sizes: 9.5
            // points printed as 10 would be about 5.3% off and fail the 5% bound.
            QVERIFY2(qAbs(f / ruler - 1) <= 0.05,
                     qPrintable(u"%1 prints as %2 pt"_s.arg(size.text).arg(size.points * f / ruler)));
        }
        // The value starts after the label's 58-point slot and 5 points of space.
        const QRectF label = bounds(u"Validez"_s);
        const QRectF value = bounds(u"15 días"_s);
        QVERIFY(!value.isEmpty());
        // 58 points of label slot plus 5 of spacing gives the expected 63-point offset between the
        // label's and value's left edges; the centre check keeps them on one line.
        QVERIFY2(qAbs(value.left() - label.left() - 63) <= 1.0, qPrintable(QString::number(value.left() - label.left())));
        QVERIFY(qAbs(value.center().y() - label.center().y()) <= 2.0);
    }

    // The QR printed on the page, read by a real decoder, is the WhatsApp address the document built.
    void printedQrDecodesToTheWhatsappAddress()
    {
        // Both external tools are looked up on the PATH; without either, the test is skipped
        // rather than failed.
        const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
        if (pdftoppm.isEmpty() || zbarimg.isEmpty()) {
            QSKIP("pdftoppm and zbarimg (installed by scripts/setup) are needed to decode the printed QR code");
        }
        const PdfService::Documento built = PdfService::construir(quote(), company(), QImage());
        QVERIFY(built.qr);
        QTemporaryDir dir;
        QFile pdf(dir.filePath(u"presupuesto.pdf"_s));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(built.document->toPdf());
        pdf.close();
        QProcess render;
        // Renders the PDF at 300 dpi into a single PNG named "page.png" in the temporary folder,
        // which the decoder then reads.
        render.start(pdftoppm, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf.fileName(), dir.filePath(u"page"_s)});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        QProcess decode;
        decode.start(zbarimg, {u"--raw"_s, u"-q"_s, dir.filePath(u"page.png"_s)});
        QVERIFY(decode.waitForFinished(60000));
        QCOMPARE(decode.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(decode.readAllStandardOutput()).trimmed(), built.qr->text());
        // Besides matching the encoded text, the address must start with the digits-only number
        // from the company profile.
        QVERIFY(built.qr->text().startsWith(u"https://wa.me/5491122334455?text="_s));
    }

    // A blank job and empty observations each print the placeholder, so exactly two appear while
    // both section headings stay.
    void blankSectionsSayNoData()
    {
        Presupuesto p = quote(u"  "_s);
        p.observaciones.clear();
        const PdfProbe probe(PdfService::construirPdf(p, company(), QImage()));
        const QString text = probe.allText();
        QCOMPARE(text.count(u"Sin datos cargados"_s), 2);
        QVERIFY(text.contains(u"TRABAJO A REALIZAR"_s));
        QVERIFY(text.contains(u"OBSERVACIONES"_s));
    }

    // The company card is printed only when the trade name is non-blank after trimming; a blank
    // name hides it even though the other fields are filled, and the default name is printed
    // instead.
    void companyCardOnlyWhenConfigured_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("card");
        QTest::newRow("named") << u"Frío Sur"_s << true;
        QTest::newRow("blank name, other fields filled") << u"   "_s << false;
        QTest::newRow("no name") << QString() << false;
    }
    void companyCardOnlyWhenConfigured()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, card);
        EmpresaConfig e = company();
        e.nombreComercial = nombre;
        const PdfProbe probe(PdfService::construirPdf(quote(), e, QImage()));
        const QString text = probe.allText();
        QCOMPARE(text.contains(u"DATOS DE LA EMPRESA"_s), card);
        QCOMPARE(text.contains(u"Martín Gómez"_s), card);
        QVERIFY(text.contains(u"DATOS DEL PRESUPUESTO"_s));
        QVERIFY(text.contains(u"14/03/2025"_s));
        QVERIFY(text.contains(u"15 días"_s));
        QVERIFY(text.contains(u"Aceptado"_s));
        if (card) {
            QVERIFY(text.contains(u"Mat. N° 4471"_s));
        } else {
            QVERIFY(text.contains(u"OBRANOVA"_s));
            QVERIFY(text.contains(u"Documento generado automáticamente por Obranova · Obranova"_s));
        }
    }

    // Every character except digits is dropped from the WhatsApp number, so "+54 9 11 2233-4455"
    // gives "5491122334455". The caption shows it with a "+" in front, and a blank client reads
    // "cliente" in the message. A number with no digits produces no QR and no caption.
    void whatsappQrEncodesTheClickToChatAddress_data()
    {
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("caption");
        QTest::newRow("plus, blanks and hyphen keep only digits")
            << u"+54 9 11 2233-4455"_s << u" Ana López "_s
            << u"https://wa.me/5491122334455?text=Hola%2C%20quiero%20consultar%20o%20aprobar%20el%20presupuesto"
               "%20PRES-000015%20para%20Ana%20L%C3%B3pez."_s
            << u"+5491122334455"_s;
        QTest::newRow("blank client")
            << u"(011) 4444"_s << u"  "_s
            << u"https://wa.me/0114444?text=Hola%2C%20quiero%20consultar%20o%20aprobar%20el%20presupuesto"
               "%20PRES-000015%20para%20cliente."_s
            << u"+0114444"_s;
        QTest::newRow("no digits: no QR") << u"a confirmar"_s << u"Ana"_s << QString() << QString();
    }
    void whatsappQrEncodesTheClickToChatAddress()
    {
        QFETCH(QString, whatsapp);
        QFETCH(QString, cliente);
        QFETCH(QString, address);
        QFETCH(QString, caption);
        EmpresaConfig e = company();
        e.whatsapp = whatsapp;
        Presupuesto p = quote();
        p.clienteNombre = cliente;
        const PdfService::Documento built = PdfService::construir(p, e, QImage());
        const PdfProbe probe(built.document->toPdf());
        const QString text = probe.allText();
        // No address expected: the QR must be absent and its caption must not be printed.
        if (address.isEmpty()) {
            QVERIFY(!built.qr);
            QVERIFY(!text.contains(u"Contactar por WhatsApp"_s));
            return;
        }
        QVERIFY(built.qr);
        QCOMPARE(built.qr->text(), address);
        QVERIFY(built.qr->matrix().size > 0);
        QVERIFY(text.contains(u"Contactar por WhatsApp"_s));
        QVERIFY(text.contains(caption));
    }

    // The printed total is the quote's price as the screens show it: `total`, else the labour amount.
    void totalIsTheMainAmount_data()
    {
        // Amounts are given in cents, so 123456750 prints as "$ 1.234.567,50" with dot grouping
        // and comma decimals.
        QTest::addColumn<qint64>("total"); // cents
        QTest::addColumn<qint64>("manoObra");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("absent");
        QTest::newRow("cents printed, grouped") << qint64(123456750) << qint64(0) << u"$ 1.234.567,50"_s << u"$ 0"_s;
        QTest::newRow("price kept as labour") << qint64(0) << qint64(150000) << u"$ 1.500"_s << u"$ 0"_s;
        QTest::newRow("total wins over labour") << qint64(200000) << qint64(150000) << u"$ 2.000"_s << u"$ 1.500"_s;
        // 1500050 cents must keep its 50 cents rather than be rounded to a whole 15.001.
        QTest::newRow("a balance of 15.000,50 is not 15.001")
            << qint64(1500050) << qint64(0) << u"$ 15.000,50"_s << u"$ 15.001"_s;
    }
    void totalIsTheMainAmount()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, manoObra);
        QFETCH(QString, printed);
        QFETCH(QString, absent);
        Presupuesto p = quote();
        p.total = cts(total);
        p.manoObra = cts(manoObra);
        const PdfProbe probe(PdfService::construirPdf(p, company(), QImage()));
        const QString text = probe.allText();
        const qsizetype at = text.indexOf(u"TOTAL"_s);
        QVERIFY(at >= 0);
        // Only the 40 characters from "TOTAL" on are inspected, so amounts printed elsewhere on
        // the page do not count.
        const QString afterTotal = text.mid(at, 40);
        QVERIFY2(afterTotal.contains(printed), qPrintable(afterTotal));
        // The absent amount only counts as a whole value ending a line or the window, so "$ 0"
        // does not match the start of a longer amount.
        QVERIFY2(!afterTotal.contains(absent + u"\n"_s) && !afterTotal.endsWith(absent), qPrintable(afterTotal));
    }

    // The whole path: the profile comes from the backend, the logo from its address, and the PDF goes
    // to the facility under the company's and client's names; the call completes only when the
    // facility's dialog is done.
    void generatesWithTheBackendProfileAndItsLogo()
    {
        auto session = signedIn();
        // Uploads a logo and saves the profile with its address, so the backend profile differs
        // from the blank one left in memory by init.
        const LogoResult uploaded
            = awaitResult(EmpresaApiService(session->api.get()).subirLogo(u"/tmp/logo.png"_s, samplePngBytes()));
        QVERIFY2(uploaded.ok(), uploaded.ok() ? "" : qPrintable(uploaded.error().text));
        EmpresaConfig saved = company();
        saved.logoUrl = uploaded.value();
        QVERIFY(awaitResult(EmpresaApiService(session->api.get()).guardar(saved)).ok());

        PrintShareRecorder recorder;
        // Holding makes the recorder keep the hand-over open, as an open dialog would, so the
        // future can be shown to still be pending.
        recorder.hold = true;
        const QFuture<PdfResult> done = PdfService(session->context()).generarPresupuesto(quote());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.handed.size(), 1, 15000);
        QTest::qWait(50);
        // The short wait gives a wrongly early completion time to surface before the hand-over is
        // released.
        QVERIFY(!done.isFinished());
        recorder.closeAll();
        const PdfResult result = awaitResult(done);
        QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(result.error().text));
        QCOMPARE(result.value(), u"presupuesto_Fr_o_Sur_Ana_L_pez.pdf"_s);
        QCOMPARE(recorder.handed.first().fileName, result.value());
        QVERIFY(embedsImage(recorder.handed.first().pdf));
        // The profile fetched from the backend has replaced the blank one in the local repository.
        QCOMPARE(EmpresaRepository::instance().config(), saved);
        const PdfProbe probe(recorder.handed.first().pdf);
        QVERIFY(probe.allText().contains(u"DATOS DE LA EMPRESA"_s));
    }

    void withoutSessionTheProfileInMemoryIsUsed()
    {
        // The session is never signed in, so only the profile saved locally just below can be
        // printed.
        TestSession session(m_server.baseUrl());
        EmpresaConfig local;
        local.nombreComercial = u"Taller Local"_s;
        EmpresaRepository::instance().guardar(local);
        PrintShareRecorder recorder;
        const PdfResult result = awaitResult(PdfService(session.context()).generarPresupuesto(quote()));
        QVERIFY(result.ok());
        QCOMPARE(result.value(), u"presupuesto_Taller_Local_Ana_L_pez.pdf"_s);
        QVERIFY(PdfProbe(recorder.handed.first().pdf).allText().contains(u"Taller Local"_s));
    }

    // Whatever goes wrong with the logo, the document is made without it.
    void aLogoThatFailsNeverStopsTheDocument_data()
    {
        // Each row pairs a logo reference with what the scripted server answers; `printed` says
        // whether the PDF must embed an image. Every row, including 404, a non-image body, an
        // unreachable server and a missing file, must still yield a document.
        QTest::addColumn<QString>("reference"); // "@" stands for the scripted logo server
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("printed");
        QTest::newRow("web logo") << u"@/logo.png"_s << 200 << samplePngBytes() << true;
        QTest::newRow("web logo in WebP") << u"@/logo.png"_s << 200 << webpBytes() << true;
        QTest::newRow("not found") << u"@/logo.png"_s << 404 << samplePngBytes() << false;
        QTest::newRow("empty body") << u"@/logo.png"_s << 200 << QByteArray() << false;
        QTest::newRow("not an image") << u"@/logo.png"_s << 200 << QByteArray("<html>hola</html>") << false;
        QTest::newRow("server down") << u"http://127.0.0.1:1/logo.png"_s << 0 << QByteArray() << false;
        QTest::newRow("missing local file") << u"/no/existe/logo.png"_s << 0 << QByteArray() << false;
        QTest::newRow("local file") << u"local"_s << 0 << QByteArray() << true;
        QTest::newRow("blank") << u"   "_s << 0 << QByteArray() << false;
    }
    void aLogoThatFailsNeverStopsTheDocument()
    {
        QFETCH(QString, reference);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, printed);
        ScriptedResponder logos;
        QVERIFY(logos.start());
        logos.on(u"logo.png"_s, status, body);
        QTemporaryDir dir;
        // The local row writes a real PNG into a temporary folder, with blanks in its file name.
        if (reference == u"local"_s) {
            reference = dir.filePath(u"logo de la empresa.png"_s);
            QFile file(reference);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(samplePngBytes());
        }
        // Rewrites the "@" placeholder to the scripted server's base address; references without
        // "@" are left unchanged.
        reference.replace(u"@"_s, logos.baseUrl().toString());

        // No session: the refresh sends nothing and the profile in memory (with this logo) is printed.
        TestSession session(m_server.baseUrl());
        EmpresaRepository::instance().guardar(company().withLogoUrl(reference));
        PrintShareRecorder recorder;
        const PdfResult result = awaitResult(PdfService(session.context()).generarPresupuesto(quote()));
        QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(result.error().text));
        QCOMPARE(recorder.handed.size(), 1);
        const PdfProbe probe(recorder.handed.first().pdf);
        QVERIFY(probe.isLoaded());
        QVERIFY(probe.allText().contains(u"Frío Sur"_s));
        QCOMPARE(embedsImage(recorder.handed.first().pdf), printed);
        // The logo address is outside the backend, so no request made to it may carry the
        // authorization header.
        for (const ScriptedResponder::Request& request : logos.requests()) {
            QVERIFY2(!request.hasHeader("authorization"), "the logo address must not receive the session token");
        }
        // When the logo is on the scripted server it must be fetched exactly once.
        if (reference.startsWith(logos.baseUrl().toString())) {
            QCOMPARE(logos.count(u"logo.png"_s), 1);
        }
    }

    // No recorder is created in this test, so the hand-over cannot happen and the generation must
    // report an error with text.
    void aDocumentThatCannotBeShownIsAFailure()
    {
        TestSession session(m_server.baseUrl());
        // No facility installed: the caller must hear of it rather than believe the PDF went out.
        const PdfResult result = awaitResult(PdfService(session.context()).generarPresupuesto(quote()));
        QVERIFY(!result.ok());
        QVERIFY(!result.error().text.isEmpty());
    }
};

QTEST_MAIN(TestPdfService)
#include "tst_pdf_service.moc"
