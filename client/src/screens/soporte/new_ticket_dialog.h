#pragma once

#include "api/app_context.h"
#include "widgets/overlay_dialog.h"
#include "widgets/unsaved_changes.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "Nueva consulta": category, subject and message. It sends the ticket itself and stays open
// while it goes, so a refusal keeps what was typed; it closes once the ticket exists.
class NewTicketDialog : public OverlayDialog, public UnsavedChanges
{
    Q_OBJECT
public:
    static constexpr int MinSubject = 3;
    static constexpr int MinMessage = 5;

    NewTicketDialog(const AppContext& context, QWidget* anchor);

    // Shows the dialog with the subject focused.
    void abrir();
    bool isSending() const { return m_sending; }
    bool hasUnsavedChanges() const override;

    QComboBox* categoryBox() const { return m_category; }
    QLineEdit* subjectField() const { return m_subject; }
    QPlainTextEdit* messageField() const { return m_message; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* sendButton() const { return m_send; }

public Q_SLOTS:
    // Too short a subject or message sends nothing (the field that falls short gets the focus).
    void enviar();

Q_SIGNALS:
    void created(qint64 ticketId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setSending(bool sending);
    void dismissKeepingWork();

    AppContext m_context;
    bool m_sending = false;
    QComboBox* m_category;
    QLineEdit* m_subject;
    QPlainTextEdit* m_message;
    QPushButton* m_cancel;
    QPushButton* m_send;
};
