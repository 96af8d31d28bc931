/*
 * Shows the user's support tickets as a stack of four pages (loading, error, empty, card list)
 * added in the same order as State, so the stack's current index is the state. reload() switches
 * to loading, asks the support service for the tickets and, when the newest answer arrives, fills
 * the model, sizes the list and picks Failed, Empty or Loaded before emitting loaded(). A card's
 * click or keyboard activation pushes its conversation over this screen, and closing it reloads
 * the list; a ticket created in the new-ticket dialog also reloads. The floating button is
 * re-placed on every resize.
 */
#include "screens/soporte/soporte_screen.h"

#include "api/async.h"
#include "screens/soporte/new_ticket_dialog.h"
#include "screens/soporte/soporte_app_bar.h"
#include "screens/soporte/soporte_conversacion_screen.h"
#include "screens/soporte/ticket_card_delegate.h"
#include "screens/soporte/ticket_list_model.h"
#include "screens/soporte/ticket_list_page.h"
#include "services/soporte_service.h"
#include "widgets/buttons.h"
#include "widgets/empty_state.h"
#include "widgets/error_panel.h"
#include "widgets/floating_button.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/refresh_keys.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

SupportScreen::SupportScreen(const AppContext& context, bool overWholeWindow, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_pages(new QStackedWidget(this))
    , m_error(new ErrorPanel(QString(), m_pages))
    , m_model(new TicketListModel(this))
    , m_delegate(new TicketCardDelegate(this))
{
    Theme::paintBackground(this, u"SupportScreen"_s, Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new SupportAppBar(this, u"Soporte Obranova"_s, overWholeWindow, this);
    connect(bar->addRefresh(), &QToolButton::clicked, this, &SupportScreen::reload);
    addRefreshKeys(this, [this] { reload(); });
    column->addWidget(bar);
    column->addWidget(m_pages, 1);

    // Pages go in at the State enum's indexes, Loading 0, Failed 1, Empty 2, Loaded 3; state() and
    // showState() cast straight between index and enum, so adding a page anywhere but last would
    // shift every state.
    m_pages->addWidget(loadingPage());
    connect(m_error, &ErrorPanel::retryRequested, this, &SupportScreen::reload);
    m_pages->addWidget(m_error);
    m_pages->addWidget(new EmptyState(u"forum"_s, u"Todavía no tenés consultas."_s,
                                      u"Creá una y te responderemos desde soporte."_s, m_pages));

    // Room at the bottom for the floating button.
    const TicketListPage page = makeTicketListPage(m_model, m_delegate, 96);
    // Inserted at index 0 of the page column so the heading sits above the list, which
    // makeTicketListPage already added.
    auto* heading = new QLabel(u"Tus consultas"_s, page.content);
    heading->setObjectName(u"ticketsHeading"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: 800;"_s);
    page.column->insertWidget(0, heading);
    m_view = page.view;
    connect(m_delegate, &TicketCardDelegate::cardClicked, this, &SupportScreen::openTicket);
    // Keyboard activation reaches the same openTicket path as a click on the card, by row.
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { openTicket(index.row()); });
    m_pages->addWidget(page.scroll);

    // Parented to the screen and left out of every layout so it floats over the pages; raise()
    // keeps it above m_pages, which was created first.
    m_new = Buttons::primary(u"Nueva consulta"_s, u"chat"_s, this);
    m_new->setObjectName(u"newTicketButton"_s);
    connect(m_new, &QPushButton::clicked, this, &SupportScreen::newTicket);
    m_new->raise();

    reload();
}

SupportScreen::State SupportScreen::state() const
{
    // Holds only while the stack has exactly the four pages in enum order.
    return State(m_pages->currentIndex());
}

QString SupportScreen::errorText() const
{
    return m_error->message();
}

void SupportScreen::showState(State state)
{
    m_pages->setCurrentIndex(int(state));
}

void SupportScreen::reload()
{
    showState(State::Loading);
    // Only the newest request speaks: a quick second refresh drops the first answer.
    const int generation = ++m_generation;
    // Each reload bumps the counter: two quick refreshes give generations 1 and 2, so when the
    // first answer lands m_generation is already 2 and the lambda returns without touching the
    // screen.
    whenDone(SupportService(m_context.api).tickets(false), this,
             [this, generation](const SupportTicketsResult& result) {
                 if (generation != m_generation) {
                     return;
                 }
                 if (!result.ok()) {
                     m_error->setMessage(u"No pudimos cargar tus consultas.\n"_s
                                         + SupportService::fullText(result.error()));
                     showState(State::Failed);
                 } else {
                     // The model is reset before fitTicketList, which reads the row count to size
                     // the view.
                     m_model->setTickets(result.value());
                     fitTicketList(m_view, TicketCardDelegate::RowHeight);
                     // A successful answer with no tickets shows the empty page rather than an
                     // empty list.
                     showState(m_model->rowCount() == 0 ? State::Empty : State::Loaded);
                 }
                 // Emitted for failures and successes alike, but never for a stale answer dropped
                 // above.
                 Q_EMIT loaded();
             });
}

void SupportScreen::newTicket()
{
    auto* dialog = new NewTicketDialog(m_context, this);
    // The list reloads only when the dialog reports a created ticket; cancelling leaves it as it
    // was.
    connect(dialog, &NewTicketDialog::created, this, &SupportScreen::reload);
    dialog->abrir();
}

void SupportScreen::openTicket(int row)
{
    // Rows outside the current model are ignored, since ticket() reads with at() and needs a valid
    // row.
    if (row >= 0 && row < m_model->rowCount()) {
        // Opened with admin false, the user's own view; the callback reloads the list whatever
        // happened in the conversation.
        SupportConversationScreen::push(this, m_context, m_model->ticket(row), false, [this] { reload(); });
    }
}

void SupportScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs after the base resize so the button is placed against the screen's new size.
    placeFloating(m_new);
}
