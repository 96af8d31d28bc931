/*
 * Collects a category, subject and message, checks minimum lengths, and creates the ticket through
 * SupportService without leaving the dialog. While the request is pending, setSending locks the
 * form and blocks a second send. On failure it unlocks and shows the error in a snack bar. On
 * success it emits created with the new id and closes with the send choice. Escape and clicks on
 * the backdrop both go through dismissKeepingWork, which refuses while sending and otherwise asks
 * before discarding typed text.
 */
#include "screens/soporte/new_ticket_dialog.h"

#include "api/async.h"
#include "services/soporte_service.h"
#include "widgets/form_fields.h"
#include "widgets/snack_bar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Used both as the send button's caption and as the choice passed to choose() on success.
const QString kSend = u"Enviar consulta"_s;
}

NewTicketDialog::NewTicketDialog(const AppContext& context, QWidget* anchor)
    : OverlayDialog(anchor, u"Nueva consulta"_s)
    , m_context(context)
{
    setObjectName(u"newTicketDialog"_s);
    setPanelWidth(520);
    QWidget* panel = body()->parentWidget();
    auto add = [&](const QString& caption, QWidget* field) {
        body()->addWidget(FormFields::label(caption, panel));
        body()->addWidget(field);
        body()->addSpacing(6);
    };

    m_category = new QComboBox(panel);
    m_category->setObjectName(u"categoryBox"_s);
    m_category->addItems({u"Consulta"_s, u"Problema técnico"_s, u"Sugerencia"_s, u"Otro"_s});
    add(u"Categoría"_s, m_category);

    m_subject = new QLineEdit(panel);
    m_subject->setObjectName(u"subjectField"_s);
    // The subject is capped at 120 characters while typing.
    m_subject->setMaxLength(120);
    connect(m_subject, &QLineEdit::returnPressed, this, &NewTicketDialog::enviar);
    add(u"Asunto"_s, m_subject);

    m_message = FormFields::textArea(5, panel);
    m_message->setObjectName(u"messageField"_s);
    add(u"Contanos en qué podemos ayudarte"_s, m_message);

    m_cancel = addButton(u"Cancelar"_s, Role::Cancel);
    m_send = addButton(kSend, Role::Primary, false);
    m_send->setObjectName(u"sendTicketButton"_s);
    connect(m_send, &QPushButton::clicked, this, &NewTicketDialog::enviar);
    // The tab order follows the form: category, subject, message, then the actions.
    setTabOrder(m_category, m_subject);
    setTabOrder(m_subject, m_message);
    setTabOrder(m_message, m_cancel);
    setTabOrder(m_cancel, m_send);
}

void NewTicketDialog::abrir()
{
    open();
    m_subject->setFocus();
}

bool NewTicketDialog::hasUnsavedChanges() const
{
    // Whitespace alone does not count as a change, and the category is never considered, so a
    // dialog where only the category changed closes without asking.
    return !m_subject->text().trimmed().isEmpty() || !m_message->toPlainText().trimmed().isEmpty();
}

void NewTicketDialog::setSending(bool sending)
{
    m_sending = sending;
    m_send->setText(sending ? u"Enviando..."_s : kSend);
    m_send->setEnabled(!sending);
    m_cancel->setEnabled(!sending);
    m_category->setEnabled(!sending);
    // The text fields become read-only rather than disabled, so what was typed stays visible and
    // is kept for a retry after a refusal.
    m_subject->setReadOnly(sending);
    m_message->setReadOnly(sending);
}

void NewTicketDialog::enviar()
{
    if (m_sending) {
        return;
    }
    const QString subject = m_subject->text().trimmed();
    const QString message = m_message->toPlainText().trimmed();
    // Lengths are measured after trimming. For example, "ab  " trims to 2 characters, which is
    // below MinSubject (3), so the focus moves to the subject and nothing is sent, with no message
    // shown.
    if (subject.size() < MinSubject) {
        m_subject->setFocus();
        return;
    }
    if (message.size() < MinMessage) {
        m_message->setFocus();
        return;
    }
    // Sending is flagged before the request starts, so an Enter or click that arrives while the
    // ticket is on its way stops at the guard above.
    setSending(true);
    whenDone(SupportService(m_context.api).create(m_category->currentText(), message, subject), this,
             [this](const SupportCreateResult& result) {
                 if (!result.ok()) {
                     setSending(false);
                     SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                     return;
                 }
                 Q_EMIT created(result.value());
                 // The signal goes out first, then the dialog closes with kSend as its choice.
                 choose(kSend);
             });
}

void NewTicketDialog::dismissKeepingWork()
{
    if (m_sending) {
        return; // the ticket is on its way; closing now would hide how it went
    }
    // The dialog passes itself as the work to check; if leaving is confirmed, it closes with an
    // empty choice.
    leaveAfterConfirming(parentWidget(), {this}, [this] { choose(QString()); });
}

void NewTicketDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismissKeepingWork();
        return;
    }
    // Every key other than Escape keeps the base dialog's handling.
    OverlayDialog::keyPressEvent(event);
}

void NewTicketDialog::mousePressEvent(QMouseEvent* event)
{
    // A click on the backdrop (no child under it) dismisses, as Escape does.
    if (!childAt(event->position().toPoint())) {
        // Clicks on a child widget are not handled here, and the base mousePressEvent is not
        // called.
        dismissKeepingWork();
    }
}
