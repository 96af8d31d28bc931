/*
 * Builds the send-options bottom sheet: a title, the quote number as subtitle, then one option
 * button for each entry of a local table that pairs an Opcion with its SheetOption item. Clicking
 * a button closes the sheet and then emits chosen with that button's Opcion. The buttons are also
 * stored in an array indexed by the enum value, so option() can return them later.
 */
#include "screens/presupuestos/envio_sheet.h"

#include "widgets/sheet_option.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EnvioSheet::EnvioSheet(QWidget* anchor, const QString& numero)
    : BottomSheet(anchor)
{
    auto* title = new QLabel(QStringLiteral("Enviar presupuesto"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; padding: 6px 8px 0 8px;"));
    body()->addWidget(title);
    // If the number is blank after trimming, the subtitle shows "Presupuesto sin número";
    // otherwise it shows the number untrimmed.
    auto* subtitle = new QLabel(
        numero.trimmed().isEmpty() ? QStringLiteral("Presupuesto sin número") : numero, this);
    subtitle->setObjectName(QStringLiteral("sheetNumber"));
    subtitle->setProperty("role", QStringLiteral("secondary"));
    subtitle->setStyleSheet(QStringLiteral("padding: 0 8px 8px 8px;"));
    body()->addWidget(subtitle);

    struct Entry
    {
        Opcion opcion;
        SheetOption::Item item;
    };
    // The order of this table sets the order of the buttons on the sheet, with the recommended
    // choice first.
    const Entry entries[] = {
        {Opcion::PdfWhatsapp,
         {QStringLiteral("send"),
          QStringLiteral("PDF + WhatsApp"),
          QStringLiteral("Recomendado. Genera el PDF y abre WhatsApp con el mensaje."),
          QStringLiteral("RECOMENDADO"),
          {},
          {},
          Theme::green()}},
        {Opcion::SoloWhatsapp,
         {QStringLiteral("chat"),
          QStringLiteral("Solo WhatsApp"),
          QStringLiteral("Abre WhatsApp con el mensaje listo."),
          {},
          {},
          {},
          Theme::green()}},
        {Opcion::SoloPdf,
         {QStringLiteral("picture_as_pdf"),
          QStringLiteral("Solo PDF"),
          QStringLiteral("Genera el PDF del presupuesto."),
          {},
          {},
          {},
          Theme::danger()}},
    };
    for (const Entry& entry : entries) {
        QPushButton* button = SheetOption::create(this, entry.item);
        // Copied to a local so the lambda captures the enum value itself, not the loop variable.
        const Opcion opcion = entry.opcion;
        connect(button, &QPushButton::clicked, this, [this, opcion] {
            // dismiss runs before the signal, so receivers of chosen already see the sheet
            // closing.
            dismiss();
            Q_EMIT chosen(opcion);
        });
        body()->addWidget(button);
        // The index works because the three enum values, 0 to 2, match the three slots of
        // m_options.
        m_options[int(opcion)] = button;
    }
}

QPushButton* EnvioSheet::option(Opcion opcion) const
{
    return m_options[int(opcion)];
}
