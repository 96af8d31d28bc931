/*
 * Shows a finished PDF in a modal preview and lets the user save it, print it or open it in the
 * system viewer. The bytes are first written under their own file name into the dialog's m_dir
 * folder, and the preview loads that file. When loading fails, isLoaded() is false, the action
 * buttons stay disabled and DialogPrintShare reports false at once. Saving and the viewer copy
 * both write through guardarEn, and printing renders each page to an image. Results appear in a
 * notice line under the preview, and the future completes with true when the dialog closes.
 */
#include "platform/print_share_dialog.h"
#include "platform/file_picker.h"

#include "widgets/buttons.h"
#include "widgets/icons.h"
#include "widgets/responsive.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Printers get pages rendered at this resolution at most: sharp text, bounded memory.
constexpr int kMaxPrintDpi = 300;

} // namespace

PrintShareDialog::PrintShareDialog(const QString& fileName, const QByteArray& pdf, QWidget* parent)
    : QDialog(parent)
    , m_fileName(fileName)
    , m_pdf(pdf)
    , m_document(new QPdfDocument(this))
    , m_view(new QPdfView(this))
    , m_aviso(new QLabel(this))
{
    setObjectName(u"PrintShareDialog"_s);
    setWindowTitle(fileName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#PrintShareDialog { background: %1; }"_s.arg(Theme::css(Theme::main().background)));
    resize(fitToScreen(this, QSize(860, 900)));

    // The preview and the system viewer both read a real file under the document's own name.
    if (m_dir.isValid()) {
        // A failed write leaves the document unloaded, which disables the actions below and makes
        // compartir report false.
        m_path = QDir(m_dir.path()).filePath(fileName);
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size()) {
            file.close();
            m_document->load(m_path);
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(Icons::label(u"picture_as_pdf"_s, 28, Theme::main().accent, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* name = new QLabel(fileName, this);
    name->setObjectName(u"printShareFileName"_s);
    name->setStyleSheet(u"font-size: 17px; font-weight: 800;"_s);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This is read after the load attempt, so an unloaded document shows "0 páginas".
    const int pages = pageCount();
    auto* detail = new QLabel(pages == 1 ? u"1 página"_s : u"%1 páginas"_s.arg(pages), this);
    detail->setProperty("role", u"secondary"_s);
    titles->addWidget(name);
    titles->addWidget(detail);
    header->addLayout(titles, 1);
    column->addLayout(header);

    m_view->setObjectName(u"printSharePreview"_s);
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setPageSpacing(14);
    m_view->setDocumentMargins(QMargins(16, 16, 16, 16));
    // The view paints around the pages with the palette's dark role: the app's card colour there.
    QPalette surround = m_view->palette();
    surround.setColor(QPalette::Dark, Theme::main().card);
    m_view->setPalette(surround);
    m_view->setStyleSheet(u"QPdfView { background: %1; border: 1px solid %2; border-radius: 12px; }"_s.arg(
        Theme::css(Theme::main().card), Theme::css(Theme::main().border)));
    column->addWidget(m_view, 1);

    m_aviso->setObjectName(u"printShareNotice"_s);
    m_aviso->setWordWrap(true);
    m_aviso->hide();
    column->addWidget(m_aviso);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* guardarButton = Buttons::outlined(u"Guardar PDF"_s, u"save_alt"_s, this);
    guardarButton->setObjectName(u"printShareSave"_s);
    auto* imprimirButton = Buttons::outlined(u"Imprimir"_s, u"print"_s, this);
    imprimirButton->setObjectName(u"printSharePrint"_s);
    auto* abrirButton = Buttons::outlined(u"Abrir en el visor"_s, u"open_in_new"_s, this);
    abrirButton->setObjectName(u"printShareOpen"_s);
    auto* cerrar = new QPushButton(u"Cerrar"_s, this);
    cerrar->setObjectName(u"printShareClose"_s);
    cerrar->setProperty("variant", u"primary"_s);
    cerrar->setCursor(Qt::PointingHandCursor);
    // Close is left out of this loop, so it stays enabled and an unloaded preview can still be
    // dismissed.
    for (QPushButton* b : {guardarButton, imprimirButton, abrirButton}) {
        b->setEnabled(isLoaded());
        actions->addWidget(b);
    }
    actions->addStretch(1);
    actions->addWidget(cerrar);
    column->addLayout(actions);

    connect(guardarButton, &QPushButton::clicked, this, &PrintShareDialog::guardar);
    connect(imprimirButton, &QPushButton::clicked, this, &PrintShareDialog::imprimir);
    connect(abrirButton, &QPushButton::clicked, this, &PrintShareDialog::abrirEnVisor);
    // Accepting emits finished, which completes compartir's future.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
}

PrintShareDialog::~PrintShareDialog()
{
    // The preview holds the file open; let go of it before the folder is removed.
    m_view->setDocument(nullptr);
    m_document->close();
}

bool PrintShareDialog::isLoaded() const
{
    // A Ready document with zero pages still counts as not loaded, so an empty PDF is handled like
    // an unreadable one.
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

int PrintShareDialog::pageCount() const
{
    return isLoaded() ? m_document->pageCount() : 0;
}

bool PrintShareDialog::guardarEn(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any file already at path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_pdf) != m_pdf.size()) {
        return false;
    }
    return file.commit();
}

bool PrintShareDialog::imprimirEn(QPrinter& printer)
{
    if (!isLoaded()) {
        return false;
    }
    // The PDF carries its own margins: print on the whole sheet.
    printer.setFullPage(true);
    // Dialog page numbers are 1-based and inclusive. They become 0-based indices clamped to the
    // document: with 5 pages, a range of 2 to 9 gives first 1 and last 4, and a toPage of 0 runs
    // to the end.
    int first = 0;
    int last = m_document->pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // Capping the resolution bounds image memory: an A4 page of 595x842 points renders at about
    // 2479x3508 pixels at 300 dpi.
    const qreal dpi = std::min(printer.resolution(), kMaxPrintDpi);
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            printer.newPage();
        }
        const QSizeF points = m_document->pagePointSize(page);
        const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
        // Fit the page on the sheet, keeping its proportions.
        const QSizeF fitted = points.scaled(sheet.size(), Qt::KeepAspectRatio);
        // Centred on the sheet: the leftover width or height is split evenly on both sides.
        const QRectF target(sheet.topLeft()
                                + QPointF((sheet.width() - fitted.width()) / 2, (sheet.height() - fitted.height()) / 2),
                            fitted);
        // The pixel size follows the page's own points at the chosen dpi, not the sheet size.
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = m_document->render(page, pixels);
        // A failed render ends the painter and makes the whole print report failure.
        if (image.isNull()) {
            painter.end();
            return false;
        }
        painter.drawImage(target, image);
    }
    // Whether painting ended cleanly becomes the overall result.
    return painter.end();
}

void PrintShareDialog::guardar()
{
    const std::optional<QString> destino
        = FilePicker::current().elegirDestino(this, u"Guardar PDF"_s, m_fileName, u"Documentos PDF (*.pdf)"_s);
    if (!destino) {
        return;
    }
    const QString path = *destino;
    if (guardarEn(path)) {
        mostrarAviso(u"PDF guardado en %1"_s.arg(QDir::toNativeSeparators(path)), false);
    } else {
        mostrarAviso(u"No se pudo guardar el PDF en esa ubicación."_s, true);
    }
}

void PrintShareDialog::imprimir()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The range starts as the whole document, for example 1 to 3 for three pages, and the user may
    // narrow it in the dialog.
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A cancelled print dialog shows no notice.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!imprimirEn(printer)) {
        mostrarAviso(u"No se pudo imprimir el documento."_s, true);
    }
}

QString PrintShareDialog::carpetaVisor()
{
    // One folder for the whole run, emptied when the run starts using it and removed at exit, so
    // clients' documents do not pile up in the temporary folder.
    static const QString folder = [] {
        const QString path
            = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(u"obranova-visor"_s);
        // This block runs once per process, so copies left by an earlier run are removed before
        // the folder is created again.
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        // The post routine runs when the application object is destroyed. It calls carpetaVisor()
        // again, which returns the stored path without rerunning this block.
        qAddPostRoutine([] { QDir(carpetaVisor()).removeRecursively(); });
        return path;
    }();
    return folder;
}

void PrintShareDialog::abrirEnVisor()
{
    // The viewer gets a copy of its own: the preview's folder goes away with this dialog, perhaps
    // before the viewer has read the file. A copy still open in a viewer may be locked, so a
    // second one gets a name of its own.
    const QDir dir(carpetaVisor());
    QString path = dir.filePath(m_fileName);
    // The plain name is tried first, then "name (2).pdf" up to "(99)". A candidate is taken once
    // nothing exists there or the old copy could be deleted, so a locked "informe.pdf" leads to
    // "informe (2).pdf". The suffix is always ".pdf".
    for (int n = 2; QFileInfo::exists(path) && !QFile::remove(path) && n < 100; ++n) {
        path = dir.filePath(QFileInfo(m_fileName).completeBaseName() + u" (%1).pdf"_s.arg(n));
    }
    // The same message covers both a failed copy and a viewer that could not be opened.
    if (!guardarEn(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        mostrarAviso(u"No se encontró un visor de PDF en el sistema."_s, true);
    }
}

void PrintShareDialog::mostrarAviso(const QString& text, bool error)
{
    m_aviso->setText(text);
    // Errors show in the danger colour and confirmations in green; the notice stays until the next
    // one replaces it.
    m_aviso->setStyleSheet(u"color: %1; font-weight: 700;"_s.arg(Theme::css(error ? Theme::danger() : Theme::green())));
    m_aviso->show();
}

QFuture<bool> DialogPrintShare::compartir(const QString& fileName, const QByteArray& pdf)
{
    // Held in a shared pointer so the finished handler can complete the promise after compartir
    // has returned.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // The dialog is parented to the active window, which may be null.
    auto* dialog = new PrintShareDialog(fileName, pdf, QApplication::activeWindow());
    // Unreadable bytes mean the dialog is never shown, and the returned future is already finished
    // with false.
    if (!dialog->isLoaded()) {
        delete dialog;
        promise->addResult(false);
        promise->finish();
        return promise->future();
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog] {
        // This check keeps the promise from being completed twice if finished is emitted more than
        // once.
        if (!promise->future().isFinished()) {
            promise->addResult(true);
            promise->finish();
        }
        // deleteLater is used because the dialog is still inside its own finished signal.
        dialog->deleteLater();
    });
    // open() shows the dialog window-modal and returns at once; the future completes when the
    // dialog closes.
    dialog->open();
    return promise->future();
}
