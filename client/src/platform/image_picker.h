#pragma once

#include <QString>
#include <optional>

class QWidget;

// Picks one picture from the user's files. Returns its local path, or nothing when the user cancels.
class ImagePicker
{
public:
    virtual ~ImagePicker();
    // quality (0-100) applies where the picker re-encodes the picture; a desktop file dialog hands
    // the file over as it is.
    virtual std::optional<QString> elegirImagen(QWidget* parent, int quality) = 0;
};

// The system's file dialog, filtered to the picture formats the backend accepts.
class FileDialogImagePicker : public ImagePicker
{
public:
    std::optional<QString> elegirImagen(QWidget* parent, int quality) override;
};
