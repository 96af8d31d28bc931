#pragma once

#include "widgets/overlay_dialog.h"

class QPushButton;

// Tells that a newer version of the app is out. A suggestion can be postponed; a mandatory
// update cannot be dismissed: only the download can be opened, and the window stays covered.
class UpdateDialog : public OverlayDialog
{
    Q_OBJECT
public:
    UpdateDialog(QWidget* anchor, const QString& version, const QString& notes, const QString& downloadUrl,
                 bool mandatory);

    bool isMandatory() const { return m_mandatory; }
    QPushButton* downloadButton() const { return m_download; }

public Q_SLOTS:
    // Hands the download address to the system; the dialog stays open.
    void abrirDescarga();

private:
    QString m_url;
    bool m_mandatory;
    QPushButton* m_download;
};
