/*
 * Tests the desktop print/share dialog on a multi-page quote PDF built once in initTestCase. It
 * covers preview loading, saving to a path, printing all pages or a range to a PDF printer, and
 * viewer copies landing in one shared temporary folder. It also checks that the dialog fits the
 * screen and that bytes that are not a PDF disable it. The last test checks that the facility's
 * future stays pending until the user closes the dialog.
 */
#include "await.h"
#include "pdf/fonts.h"
#include "pdf_probe.h"
#include "platform/print_share_dialog.h"
#include "documentos/pdf_service.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Takes the addresses the app hands to the system instead of starting a viewer.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in call order; the test counts them and checks each file's folder.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// The desktop print/share facility: the preview, saving under the document's name, printing, and
// the hand-over that completes when the user closes the dialog.
class TestPrintShareDialog : public QObject
{
    Q_OBJECT

private:
    QByteArray m_pdf;
    int m_pages = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is installed first so the dialog is built with the styling it uses in the app.
        Theme::install(*qApp);
        QVERIFY(obr::pdf::ensureFonts());
        Presupuesto p;
        p.numero = u"7"_s;
        p.clienteNombre = u"Ana"_s;
        QStringList lines;
        // 150 job lines force at least two pages, which the page-range print below needs.
        for (int i = 0; i < 150; ++i) {
            lines << u"Tarea %1 del trabajo a realizar en la obra."_s.arg(i);
        }
        p.trabajo = lines.join(u'\n');
        m_pdf = PdfService::construirPdf(p, EmpresaConfig{}, QImage());
        m_pages = PdfProbe(m_pdf).pageCount();
        QVERIFY(m_pages >= 2);
    }

    void previewsSavesAndPrints()
    {
        PrintShareDialog dialog(u"presupuesto_obranova_Ana.pdf"_s, m_pdf);
        QVERIFY(dialog.isLoaded());
        QCOMPARE(dialog.pageCount(), m_pages);
        QVERIFY(dialog.previewPath().endsWith(u"/presupuesto_obranova_Ana.pdf"_s));
        QVERIFY(dialog.view()->document());
        QCOMPARE(dialog.windowTitle(), u"presupuesto_obranova_Ana.pdf"_s);

        QTemporaryDir dir;
        const QString saved = dir.filePath(u"copia.pdf"_s);
        QVERIFY(dialog.guardarEn(saved));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_pdf);
        // A missing parent folder is not created, so saving there must fail.
        QVERIFY(!dialog.guardarEn(dir.filePath(u"no/existe/copia.pdf"_s)));

        // A PDF printer stands in for a real one: every page arrives, painted from the document.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"impreso.pdf"_s));
        QVERIFY(dialog.imprimirEn(printer));
        QFile printedFile(printer.outputFileName());
        QVERIFY(printedFile.open(QIODevice::ReadOnly));
        const PdfProbe printed(printedFile.readAll());
        QCOMPARE(printed.pageCount(), m_pages);
        const QImage first = printed.render(0, 0.5);
        // The half-scale render of page one must contain the banner colour within a tolerance of
        // 24, showing pages were painted rather than left blank.
        QVERIFY2(!colourExtent(first, QColor(0x0B, 0x3D, 0x91), 24).isEmpty(), "the banner did not reach the sheet");

        QPrinter range(QPrinter::ScreenResolution);
        range.setOutputFormat(QPrinter::PdfFormat);
        range.setOutputFileName(dir.filePath(u"rango.pdf"_s));
        range.setPrintRange(QPrinter::PageRange);
        // Printing from 2 to 2 must output only the second page.
        range.setFromTo(2, 2);
        QVERIFY(dialog.imprimirEn(range));
        QFile rangeFile(range.outputFileName());
        QVERIFY(rangeFile.open(QIODevice::ReadOnly));
        QCOMPARE(PdfProbe(rangeFile.readAll()).pageCount(), 1);
    }

    // "Abrir en el visor" hands copies over in one folder per run instead of a new folder each time.
    void viewerCopiesShareOneFolder()
    {
        UrlRecorder recorder;
        // Routes every file URL to the recorder's open slot, so no real viewer starts; the handler
        // is removed right after the loop.
        QDesktopServices::setUrlHandler(u"file"_s, &recorder, "open");
        const QDir temp(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
        // Temporary folders that already exist are listed first, so only the ones this test adds
        // are checked.
        const QStringList before = temp.entryList({u"obranova-*"_s}, QDir::Dirs);
        for (int i = 0; i < 3; ++i) {
            PrintShareDialog dialog(u"presupuesto_obranova_Ana.pdf"_s, m_pdf);
            dialog.abrirEnVisor();
        }
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(recorder.opened.size(), 3);
        for (const QUrl& url : std::as_const(recorder.opened)) {
            QCOMPARE(QFileInfo(url.toLocalFile()).absolutePath(), QDir(PrintShareDialog::carpetaVisor()).absolutePath());
            QVERIFY(QFileInfo::exists(url.toLocalFile()));
        }
        QStringList added = temp.entryList({u"obranova-*"_s}, QDir::Dirs);
        for (const QString& name : before) {
            added.removeAll(name);
        }
        // At most one new folder may appear, and only the one carpetaVisor names; three dialogs
        // must not create three folders.
        QVERIFY2(added.isEmpty() || added == QStringList{QFileInfo(PrintShareDialog::carpetaVisor()).fileName()},
                 qPrintable(added.join(u", "_s)));
    }

    // Whatever the screen, the dialog and its buttons fit in it.
    void dialogFitsTheScreen()
    {
        PrintShareDialog dialog(u"presupuesto.pdf"_s, m_pdf);
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(dialog.width() <= available.width() && dialog.height() <= available.height(),
                 qPrintable(u"%1x%2 on %3x%4"_s.arg(dialog.width()).arg(dialog.height()).arg(available.width()).arg(
                     available.height())));
    }

    void bytesThatAreNotAPdfAreNotShown()
    {
        PrintShareDialog dialog(u"roto.pdf"_s, QByteArray("esto no es un PDF"));
        QVERIFY(!dialog.isLoaded());
        QCOMPARE(dialog.pageCount(), 0);
        // The save and print buttons are found by object name and must be disabled when nothing
        // loaded.
        QVERIFY(!dialog.findChild<QPushButton*>(u"printShareSave"_s)->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton*>(u"printSharePrint"_s)->isEnabled());

        DialogPrintShare facility;
        // A truncated PDF header fails to load, so the hand-over completes at once with false
        // instead of showing a dialog.
        const QFuture<bool> shown = facility.compartir(u"roto.pdf"_s, QByteArray("%PDF-1.4 trunco"));
        QVERIFY(shown.isFinished());
        QCOMPARE(shown.result(), false);
    }

    void handOverCompletesWhenTheDialogCloses()
    {
        DialogPrintShare facility;
        const QFuture<bool> shown = facility.compartir(u"presupuesto_x_y.pdf"_s, m_pdf);
        PrintShareDialog* dialog = nullptr;
        // Polls the top-level widgets until a visible PrintShareDialog appears, since compartir
        // shows it asynchronously.
        QTRY_VERIFY((dialog = [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<PrintShareDialog*>(w); d && d->isVisible()) {
                    return d;
                }
            }
            return static_cast<PrintShareDialog*>(nullptr);
        }()));
        QCOMPARE(dialog->fileName(), u"presupuesto_x_y.pdf"_s);
        QTest::qWait(20);
        QVERIFY(!shown.isFinished());
        // A guarded pointer becomes null once the dialog is deleted, which the last check waits
        // for after clicking close.
        const QPointer<PrintShareDialog> watched(dialog);
        dialog->findChild<QPushButton*>(u"printShareClose"_s)->click();
        QCOMPARE(awaitResult(shown), true);
        QTRY_VERIFY(watched.isNull());
    }
};

QTEST_MAIN(TestPrintShareDialog)
#include "tst_print_share_dialog.moc"
