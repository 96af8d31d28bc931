#pragma once

#include "api/app_context.h"
#include "models/ticket_soporte.h"
#include "widgets/unsaved_changes.h"

#include <QList>
#include <QWidget>
#include <functional>

class ErrorPanel;
class MessageBubble;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One ticket's conversation, for its user or (with `admin`) for support. The menu closes the
// ticket, or for support reopens a closed one, and then leaves; the opener reloads its list.
// The ticket's status and counters are the ones it was opened with.
class SupportConversationScreen : public QWidget, public UnsavedChanges
{
    Q_OBJECT
public:
    enum class State { Loading, Failed, Loaded };

    SupportConversationScreen(const AppContext& context, const SupportTicket& ticket, bool admin,
                              QWidget* parent = nullptr);

    // Pushes the conversation over `opener`; `onClosed` runs when it is closed, whatever happened
    // there (messages read, an answer, a status change), so the opener's list shows it.
    static void push(QWidget* opener, const AppContext& context, const SupportTicket& ticket, bool admin,
                     const std::function<void()>& onClosed);

    State state() const;
    bool isAdmin() const { return m_admin; }
    bool isSending() const { return m_sending; }
    QString errorText() const;
    QList<MessageBubble*> bubbles() const;
    // The entries the menu offers ("Cerrar consulta", "Reabrir consulta"); none hides it.
    QStringList menuEntries() const;
    QAction* menuAction(const QString& text) const;
    QToolButton* menuButton() const { return m_menuButton; }
    QPlainTextEdit* composer() const { return m_composer; } // null for a closed ticket
    QToolButton* sendButton() const { return m_sendButton; }
    QLabel* userBand() const { return m_userBand; } // null unless support sees a named user
    QLabel* closedNote() const { return m_closedNote; }

    bool hasUnsavedChanges() const override;

public Q_SLOTS:
    void cargarMensajes();
    void enviar();
    void cambiarEstado(const QString& status);

Q_SIGNALS:
    void messagesLoaded();
    // A send that finished, well or not (the reload after it included).
    void sendFinished(bool ok);
    void statusFailed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildComposer();
    void showMessages(const QList<SupportMessage>& messages);
    void setSending(bool sending);
    void fitComposer();

    AppContext m_context;
    SupportTicket m_ticket;
    bool m_admin;
    bool m_sending = false;
    bool m_changingStatus = false;
    int m_generation = 0;

    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_userBand = nullptr;
    QStackedWidget* m_pages;
    ErrorPanel* m_error;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_messages = nullptr;
    QList<QWidget*> m_rows; // one per message, holding its bubble
    QLabel* m_noMessages = nullptr;
    QPlainTextEdit* m_composer = nullptr;
    QToolButton* m_sendButton = nullptr;
    QLabel* m_closedNote = nullptr;
};
