/*
 * Shows one support ticket's conversation as a screen on the navigation stack. A stacked widget
 * switches between loading, error and message pages, with the page index doubling as the State
 * value. The constructor builds the app bar with a close or reopen menu, a user band for admins,
 * the pages and a composer, then starts loading. cargarMensajes uses a generation counter so only
 * the latest reply is applied, and showMessages rebuilds the rows from scratch. enviar keeps the
 * composer locked from the send until the follow-up reload reports back. cambiarEstado pops the
 * screen once the status change succeeds.
 */
#include "screens/soporte/soporte_conversacion_screen.h"

#include "api/async.h"
#include "screens/soporte/message_bubble.h"
#include "screens/soporte/soporte_app_bar.h"
#include "services/soporte_service.h"
#include "widgets/buttons.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int MaxContentWidth = 980;
constexpr int ComposerMaxLines = 4;
const QString kClose = u"Cerrar consulta"_s;
const QString kReopen = u"Reabrir consulta"_s;
} // namespace

SupportConversationScreen::SupportConversationScreen(const AppContext& context, const SupportTicket& ticket,
                                                     bool admin, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_ticket(ticket)
    , m_admin(admin)
    , m_pages(new QStackedWidget(this))
    , m_error(new ErrorPanel(QString(), m_pages))
{
    Theme::paintBackground(this, u"SupportConversationScreen"_s, Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new SupportAppBar(this, m_ticket.subject, true, this);
    bar->setSubtitle(m_ticket.number() + u" · "_s + m_ticket.category);
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"ticketMenu"_s);
    // Any viewer can close an open ticket, but only admins can reopen a closed one; for a
    // non-admin on a closed ticket, the menu stays empty and its button is hidden below.
    if (!m_ticket.isClosed()) {
        m_menu->addAction(Icons::icon(u"lock"_s, Theme::main().text), kClose, this, [this] { cambiarEstado(u"cerrado"_s); });
    } else if (m_admin) {
        m_menu->addAction(Icons::icon(u"lock_open"_s, Theme::main().text), kReopen, this,
                          [this] { cambiarEstado(u"abierto"_s); });
    }
    m_menuButton = Buttons::icon(u"more_vert"_s, u"Opciones de la consulta"_s, Theme::main().text, bar);
    m_menuButton->setObjectName(u"ticketMenuButton"_s);
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    // Hides the drop-down arrow Qt draws on a tool button that has a menu.
    m_menuButton->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    m_menuButton->setVisible(!m_menu->actions().isEmpty());
    bar->addTrailing(m_menuButton);
    column->addWidget(bar);

    // The band appears only for admins and only when a user name is known; the email is appended
    // when present, joined with " · ".
    if (m_admin && !m_ticket.userName.isEmpty()) {
        QStringList who{m_ticket.userName};
        if (!m_ticket.userEmail.isEmpty()) {
            who.append(m_ticket.userEmail);
        }
        m_userBand = new QLabel(wrappable(who.join(u" · "_s)), this);
        m_userBand->setObjectName(u"userBand"_s);
        m_userBand->setTextFormat(Qt::PlainText);
        m_userBand->setWordWrap(true);
        m_userBand->setStyleSheet(u"background: %1; color: %2; padding: 8px 24px; font-weight: 700;"_s.arg(
            Theme::css(Theme::raised()), Theme::css(Theme::main().textSecondary)));
        column->addWidget(m_userBand);
    }

    // Pages are added in this order (loading, error, messages) because state() and the
    // setCurrentIndex calls treat the page index as the State value.
    m_pages->addWidget(loadingPage());
    connect(m_error, &ErrorPanel::retryRequested, this, &SupportConversationScreen::cargarMensajes);
    m_pages->addWidget(m_error);
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 16, 20, 16}, 12);
    m_scroll = page.scroll;
    m_messages = page.column;
    // The "no messages" note lives in the same column as the rows and is shown only when the
    // loaded list is empty.
    m_noMessages = new QLabel(u"Todavía no hay mensajes."_s, page.content);
    m_noMessages->setProperty("role", u"secondary"_s);
    m_noMessages->setAlignment(Qt::AlignCenter);
    m_messages->addWidget(m_noMessages);
    // The trailing stretch keeps the messages at the top of the column; showMessages inserts rows
    // just before it.
    m_messages->addStretch(1);
    m_pages->addWidget(m_scroll);
    column->addWidget(m_pages, 1);
    column->addWidget(buildComposer());

    cargarMensajes();
}

void SupportConversationScreen::push(QWidget* opener, const AppContext& context, const SupportTicket& ticket,
                                     bool admin, const std::function<void()>& onClosed)
{
    NavigationStack* stack = NavigationStack::of(opener);
    if (!stack) {
        return;
    }
    // If the opener is not inside a navigation stack, nothing is created. When the screen closes,
    // the callback ignores the returned value and just runs onClosed.
    stack->push(new SupportConversationScreen(context, ticket, admin), opener,
                [onClosed](const QVariant&) { onClosed(); });
}

QWidget* SupportConversationScreen::buildComposer()
{
    auto* holder = new QWidget(this);
    holder->setObjectName(u"composer"_s);
    holder->setStyleSheet(u"#composer { border-top: 1px solid %1; }"_s.arg(Theme::css(Theme::main().border)));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(20, 12, 20, 14);
    row->setSpacing(10);
    // For a closed ticket, a note replaces the composer and m_composer stays null;
    // hasUnsavedChanges and enviar check for that.
    if (m_ticket.isClosed()) {
        m_closedNote = new QLabel(u"Esta consulta está cerrada."_s, holder);
        m_closedNote->setObjectName(u"closedNote"_s);
        m_closedNote->setProperty("role", u"secondary"_s);
        m_closedNote->setAlignment(Qt::AlignCenter);
        row->addWidget(m_closedNote, 1);
        return holder;
    }
    m_composer = new QPlainTextEdit(holder);
    m_composer->setObjectName(u"composerField"_s);
    const QString label = m_admin ? u"Responder como soporte"_s : u"Escribí un mensaje..."_s;
    m_composer->setPlaceholderText(label);
    m_composer->setAccessibleName(label);
    // Tab moves focus out of the field instead of inserting a tab character.
    m_composer->setTabChangesFocus(true);
    m_composer->setToolTip(u"Enter envía; Mayús+Enter agrega un renglón."_s);
    m_composer->installEventFilter(this);
    // The field is resized every time the document's size changes as text is typed or wrapped.
    connect(m_composer->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &SupportConversationScreen::fitComposer);
    row->addWidget(m_composer, 1);
    m_sendButton = Buttons::icon(u"send"_s, u"Enviar"_s, Theme::main().accent, holder);
    m_sendButton->setObjectName(u"sendButton"_s);
    connect(m_sendButton, &QToolButton::clicked, this, &SupportConversationScreen::enviar);
    row->addWidget(m_sendButton, 0, Qt::AlignBottom);
    fitComposer();
    // The stack focuses a screen it shows: here that means ready to type.
    setFocusProxy(m_composer);
    return holder;
}


void SupportConversationScreen::fitComposer()
{
    // From one line up to four; beyond that the field scrolls.
    const int lines = std::clamp(int(m_composer->document()->size().height()), 1, ComposerMaxLines);
    // The extra height covers the document margin on both sides, the frame on both sides, and 8 px
    // more.
    const int margins = int(m_composer->document()->documentMargin() * 2) + m_composer->frameWidth() * 2 + 8;
    m_composer->setFixedHeight(lines * m_composer->fontMetrics().lineSpacing() + margins);
    m_composer->setVerticalScrollBarPolicy(lines < ComposerMaxLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool SupportConversationScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_composer && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Plain Enter sends and is swallowed. Shift+Enter falls through to the editor, which
        // inserts a new line.
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            enviar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

SupportConversationScreen::State SupportConversationScreen::state() const
{
    // Valid only because the pages were added in State order in the constructor.
    return State(m_pages->currentIndex());
}

QString SupportConversationScreen::errorText() const
{
    return m_error->message();
}

QList<MessageBubble*> SupportConversationScreen::bubbles() const
{
    // The search is recursive, so it finds the bubbles nested inside their row widgets.
    return m_scroll->widget()->findChildren<MessageBubble*>();
}

QStringList SupportConversationScreen::menuEntries() const
{
    QStringList entries;
    for (const QAction* action : m_menu->actions()) {
        entries.append(action->text());
    }
    return entries;
}

QAction* SupportConversationScreen::menuAction(const QString& text) const
{
    for (QAction* action : m_menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

bool SupportConversationScreen::hasUnsavedChanges() const
{
    return m_composer && !m_composer->toPlainText().trimmed().isEmpty();
}

void SupportConversationScreen::cargarMensajes()
{
    // The first load shows the spinner; a reload after a send keeps the conversation on screen.
    if (state() != State::Loaded || m_rows.isEmpty()) {
        m_pages->setCurrentIndex(int(State::Loading));
    }
    // Each load gets a new number, and a reply is applied only if no newer load has started. For
    // example, if Retry starts load 2 while load 1 is pending, load 1's late reply is dropped.
    const int generation = ++m_generation;
    whenDone(SupportService(m_context.api).messages(m_ticket.id, m_admin), this,
             [this, generation](const SupportMessagesResult& result) {
                 if (generation != m_generation) {
                     return;
                 }
                 if (result.ok()) {
                     showMessages(result.value());
                     m_pages->setCurrentIndex(int(State::Loaded));
                 } else {
                     m_error->setMessage(u"No se pudieron cargar los mensajes.\n"_s + result.error().text);
                     m_pages->setCurrentIndex(int(State::Failed));
                 }
                 // Emitted for failures as well as successes; enviar waits on this signal to
                 // unlock the composer.
                 Q_EMIT messagesLoaded();
             });
}

void SupportConversationScreen::showMessages(const QList<SupportMessage>& messages)
{
    // Deleting a row widget also removes it from the column layout, so only the placeholder and
    // the stretch remain.
    for (QWidget* row : std::as_const(m_rows)) {
        delete row;
    }
    m_rows.clear();
    QWidget* content = m_scroll->widget();
    // Rows go before the trailing stretch.
    int at = m_messages->count() - 1;
    for (const SupportMessage& message : messages) {
        // The viewer's own side: support's answers for support, the user's messages for the user.
        const bool own = message.fromAdmin() == m_admin;
        auto* row = new QWidget(content);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        if (own) {
            line->addStretch(1);
        }
        line->addWidget(new MessageBubble(message, own, row), 0);
        if (!own) {
            line->addStretch(1);
        }
        m_messages->insertWidget(at++, row);
        m_rows.append(row);
    }
    m_noMessages->setVisible(messages.isEmpty());
    // The newest message in view.
    QTimer::singleShot(0, m_scroll, [scroll = m_scroll] {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
}

void SupportConversationScreen::setSending(bool sending)
{
    m_sending = sending;
    // Only the composer and send button are touched, and only enviar calls this, after checking
    // that the composer exists.
    m_sendButton->setEnabled(!sending);
    m_composer->setReadOnly(sending);
}

void SupportConversationScreen::enviar()
{
    if (!m_composer || m_sending) {
        return;
    }
    // Text that trims to nothing sends nothing.
    const QString text = m_composer->toPlainText().trimmed();
    if (text.isEmpty()) {
        return;
    }
    setSending(true);
    whenDone(SupportService(m_context.api).send(m_ticket.id, text, m_admin), this,
             [this](const SupportWriteResult& result) {
                 if (!result.ok()) {
                     // What was typed stays, to be sent again.
                     setSending(false);
                     Q_EMIT sendFinished(false);
                     return;
                 }
                 // Sending stays true after the composer is cleared. A one-shot helper object
                 // waits for the next messagesLoaded, then unlocks, refocuses and reports success;
                 // deleting the helper drops the connection. Success is reported even if that
                 // reload fails.
                 m_composer->clear();
                 auto* wait = new QObject(this);
                 connect(this, &SupportConversationScreen::messagesLoaded, wait, [this, wait] {
                     wait->deleteLater();
                     setSending(false);
                     m_composer->setFocus();
                     Q_EMIT sendFinished(true);
                 });
                 cargarMensajes();
             });
}

void SupportConversationScreen::cambiarEstado(const QString& status)
{
    // The flag and the disabled menu button prevent a second status request while one is pending.
    if (m_changingStatus) {
        return;
    }
    m_changingStatus = true;
    m_menuButton->setEnabled(false);
    whenDone(SupportService(m_context.api).status(m_ticket.id, status, m_admin), this,
             [this](const SupportWriteResult& result) {
                 m_changingStatus = false;
                 m_menuButton->setEnabled(true);
                 if (!result.ok()) {
                     // On failure, the screen stays open and only statusFailed is emitted.
                     Q_EMIT statusFailed();
                     return;
                 }
                 if (NavigationStack* stack = NavigationStack::of(this)) {
                     // On success, the screen is popped with true; the callback set up in push
                     // ignores that value.
                     stack->pop(true);
                 }
             });
}
