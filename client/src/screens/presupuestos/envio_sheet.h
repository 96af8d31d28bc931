#pragma once

#include "widgets/bottom_sheet.h"

class QPushButton;

// "Enviar presupuesto": PDF + WhatsApp (recommended), WhatsApp only, PDF only. Each option
// closes the sheet before it is reported.
class EnvioSheet : public BottomSheet
{
    Q_OBJECT
public:
    enum class Opcion { PdfWhatsapp, SoloWhatsapp, SoloPdf };

    EnvioSheet(QWidget* anchor, const QString& numero);
    QPushButton* option(Opcion opcion) const;

Q_SIGNALS:
    void chosen(EnvioSheet::Opcion opcion);

private:
    QPushButton* m_options[3] = {};
};
