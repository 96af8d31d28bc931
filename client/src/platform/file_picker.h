#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// A file the user picked: its name, its size and its content in memory.
struct ArchivoElegido
{
    QString nombre;
    qint64 tamano = 0;
    QByteArray bytes; // empty when the file is larger than the caller would read
};

// Picks one file of the user's disk. Screens use the current picker; tests install their own.
class FilePicker
{
public:
    virtual ~FilePicker();
    // Limited to the given extensions (without dots). A file above `maxBytes` comes back
    // with its size and no content, so refusing it does not read it. Nothing when cancelled.
    virtual std::optional<ArchivoElegido> elegirArchivo(QWidget* parent, const QStringList& extensiones,
                                                        qint64 maxBytes)
        = 0;
    // Where to save a new file: a save dialog titled `titulo` that proposes `nombreSugerido` in
    // the user's documents folder and lists the files of `filtro` ("Documentos PDF (*.pdf)").
    // Nothing when cancelled.
    virtual std::optional<QString> elegirDestino(QWidget* parent, const QString& titulo,
                                                 const QString& nombreSugerido, const QString& filtro)
        = 0;

    static FilePicker& current();
    // Installs a picker (not owned); nullptr goes back to the system's dialog.
    static void setCurrent(FilePicker* picker);
};

// The system's file dialog.
class FileDialogPicker : public FilePicker
{
public:
    std::optional<ArchivoElegido> elegirArchivo(QWidget* parent, const QStringList& extensiones,
                                                qint64 maxBytes) override;
    std::optional<QString> elegirDestino(QWidget* parent, const QString& titulo, const QString& nombreSugerido,
                                         const QString& filtro) override;
};
