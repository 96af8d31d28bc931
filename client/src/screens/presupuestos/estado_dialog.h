#pragma once

#include "widgets/overlay_dialog.h"

#include <QMap>

class QPushButton;

// "Cambiar estado": the five statuses with their icon and colour, the current one checked
// (compared without regard to case). Tapping one finishes the dialog with its label.
class EstadoDialog : public OverlayDialog
{
    Q_OBJECT
public:
    EstadoDialog(QWidget* anchor, const QString& actual);
    QPushButton* option(const QString& label) const { return m_options.value(label); }

private:
    QMap<QString, QPushButton*> m_options;
};
