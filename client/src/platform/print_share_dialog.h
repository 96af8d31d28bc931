#pragma once

#include "platform/print_share.h"

#include <QDialog>
#include <QTemporaryDir>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;

// The print/share facility on the desktop: previews the PDF and offers saving it under its file name,
// printing it and opening it in the system's PDF viewer.
class PrintShareDialog : public QDialog
{
    Q_OBJECT
public:
    PrintShareDialog(const QString& fileName, const QByteArray& pdf, QWidget* parent = nullptr);
    ~PrintShareDialog() override;

    // False when the bytes are not a PDF the preview can read.
    bool isLoaded() const;
    int pageCount() const;
    QString fileName() const { return m_fileName; }
    QPdfView* view() const { return m_view; }
    // The copy the preview and the system viewer open: the document's file name in a private folder.
    QString previewPath() const { return m_path; }

    // Writes the PDF exactly as it was made.
    bool guardarEn(const QString& path);
    // Paints every page (or the range the printer asks for) onto the printer.
    bool imprimirEn(QPrinter& printer);

public Q_SLOTS:
    void guardar();
    void imprimir();
    void abrirEnVisor();
    // Where the viewer's copies go during this run.
    static QString carpetaVisor();

private:
    void mostrarAviso(const QString& text, bool error);

    QString m_fileName;
    QByteArray m_pdf;
    QTemporaryDir m_dir;
    QString m_path;
    QPdfDocument* m_document;
    QPdfView* m_view;
    QLabel* m_aviso;
};

// Shows each document in a PrintShareDialog over the active window.
class DialogPrintShare : public PrintShare
{
public:
    QFuture<bool> compartir(const QString& fileName, const QByteArray& pdf) override;
};
