/*
 * Keeps one process-wide picker that screens reach through current(): the installed one when set,
 * otherwise a function-local FileDialogPicker. The dialog picker filters by the given extensions
 * in both letter cases. It reads the chosen file into memory only when the file is within the
 * caller's byte limit.
 */
#include "platform/file_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QDir>

namespace {
FilePicker* installed = nullptr;
}

FilePicker::~FilePicker() = default;

FilePicker& FilePicker::current()
{
    // Built on first use, and then returned whenever nothing is installed.
    static FileDialogPicker system;
    return installed ? *installed : system;
}

void FilePicker::setCurrent(FilePicker* picker)
{
    // Only the pointer is stored; the caller must keep the picker alive until it installs another
    // one or nullptr.
    installed = picker;
}

std::optional<ArchivoElegido> FileDialogPicker::elegirArchivo(QWidget* parent, const QStringList& extensiones,
                                                              qint64 maxBytes)
{
    QStringList patrones;
    for (const QString& ext : extensiones) {
        // Both cases are listed, so "pdf" gives "*.pdf *.PDF" and upper-case names match where the
        // dialog compares case-sensitively.
        patrones << QStringLiteral("*.") + ext << QStringLiteral("*.") + ext.toUpper();
    }
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Elegir archivo"), {},
                                                      QStringLiteral("Archivos (") + patrones.join(QLatin1Char(' '))
                                                          + QLatin1Char(')'));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QFile file(path);
    // The size comes from the disk first, so an oversized file is refused without being read. A
    // file that cannot be opened also comes back with its size and no bytes.
    ArchivoElegido elegido{QFileInfo(path).fileName(), file.size(), {}};
    if (elegido.tamano <= maxBytes && file.open(QIODevice::ReadOnly)) {
        elegido.bytes = file.readAll();
        // The bytes actually read replace the size taken from the disk, so tamano matches the
        // content handed back.
        elegido.tamano = elegido.bytes.size();
    }
    return elegido;
}

std::optional<QString> FileDialogPicker::elegirDestino(QWidget* parent, const QString& titulo,
                                                       const QString& nombreSugerido, const QString& filtro)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(parent, titulo, QDir(folder).filePath(nombreSugerido), filtro);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}
