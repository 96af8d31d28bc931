/*
 * Asks for one picture through the system's open dialog, starting in the user's pictures folder.
 */
#include "platform/image_picker.h"

#include <QFileDialog>
#include <QStandardPaths>

ImagePicker::~ImagePicker() = default;

// The quality argument is ignored and the file's path is returned as it is on disk. An empty path
// means the user cancelled.
std::optional<QString> FileDialogImagePicker::elegirImagen(QWidget* parent, int)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Elegí una imagen"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.webp);;Todos los archivos (*)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}
