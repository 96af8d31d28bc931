/*
 * Shows support's view of user tickets in a three-page stack whose order matches State: a loading
 * page, a failure page with a retry panel, and the ticket list. reload switches to loading,
 * requests the tickets from SupportService, and fills the count line, the empty state and the
 * model; it emits loaded whether the request succeeds or fails. A card click or an activated row
 * goes to openTicket, which pushes the conversation and reloads the list through a callback.
 */
#include "screens/admin/admin_soporte_screen.h"

#include "api/async.h"
#include "screens/admin/admin_ticket_card_delegate.h"
#include "screens/soporte/soporte_app_bar.h"
#include "screens/soporte/soporte_conversacion_screen.h"
#include "screens/soporte/ticket_list_model.h"
#include "screens/soporte/ticket_list_page.h"
#include "services/soporte_service.h"
#include "widgets/empty_state.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/refresh_keys.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

AdminSupportScreen::AdminSupportScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_pages(new QStackedWidget(this))
    , m_error(new ErrorPanel(QString()))
    , m_model(new TicketListModel(this))
    , m_delegate(new AdminTicketCardDelegate(this))
{
    Theme::paintBackground(this, u"AdminSupportScreen"_s, Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new SupportAppBar(this, u"Soporte · Usuarios"_s, true, this);
    // The app bar's refresh button and the refresh keys on the next line both start a new reload.
    connect(bar->addRefresh(), &QToolButton::clicked, this, &AdminSupportScreen::reload);
    addRefreshKeys(this, [this] { reload(); });
    column->addWidget(bar);
    column->addWidget(m_pages, 1);

    // Pages are added in State order, so state() maps indexes 0, 1 and 2 to Loading, Failed and
    // Loaded.
    m_pages->addWidget(loadingPage());

    auto* failed = new QWidget(m_pages);
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    failedColumn->addWidget(Icons::label(u"headset_mic"_s, 52, Theme::main().textSecondary, failed), 0,
                            Qt::AlignHCenter);
    m_error->setIconVisible(false);
    connect(m_error, &ErrorPanel::retryRequested, this, &AdminSupportScreen::reload);
    failedColumn->addWidget(m_error);
    failedColumn->addStretch(1);
    m_pages->addWidget(failed);

    const TicketListPage page = makeTicketListPage(m_model, m_delegate, 32);
    m_active = new QLabel(page.content);
    m_active->setObjectName(u"activeCount"_s);
    m_active->setStyleSheet(u"font-size: 16px; font-weight: 800;"_s);
    // The count line and the empty state go in at positions 0 and 1, ahead of what
    // makeTicketListPage already placed in the column.
    page.column->insertWidget(0, m_active);
    m_noTickets = new EmptyState(u"inbox"_s, u"No hay consultas de soporte"_s, QString(), page.content);
    page.column->insertWidget(1, m_noTickets);
    m_view = page.view;
    connect(m_delegate, &AdminTicketCardDelegate::cardClicked, this, &AdminSupportScreen::openTicket);
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { openTicket(index.row()); });
    m_pages->addWidget(page.scroll);

    reload();
}

AdminSupportScreen::State AdminSupportScreen::state() const
{
    return State(m_pages->currentIndex());
}

QString AdminSupportScreen::errorText() const
{
    return m_error->message();
}

QString AdminSupportScreen::activeText() const
{
    return m_active->text();
}

bool AdminSupportScreen::showsNoTickets() const
{
    return !m_noTickets->isHidden();
}

QString AdminSupportScreen::activeLine(int active)
{
    // Only exactly 1 takes the singular; 0 gives "0 consultas activas".
    return QString::number(active) + (active == 1 ? u" consulta activa"_s : u" consultas activas"_s);
}

void AdminSupportScreen::reload()
{
    m_pages->setCurrentIndex(int(State::Loading));
    // Each call takes a new generation number. A reply to an earlier call sees a different number
    // and is dropped, so an older, slower request cannot overwrite newer results.
    const int generation = ++m_generation;
    whenDone(SupportService(m_context.api).tickets(true), this,
             [this, generation](const SupportTicketsResult& result) {
                 if (generation != m_generation) {
                     return;
                 }
                 if (!result.ok()) {
                     // The service's error text goes on a second line under the fixed message.
                     m_error->setMessage(u"No se pudieron cargar las consultas.\n"_s + result.error().text);
                     m_pages->setCurrentIndex(int(State::Failed));
                     Q_EMIT loaded();
                     return;
                 }
                 const QList<SupportTicket>& tickets = result.value();
                 // Counts only tickets that are not closed, while the model still receives all of
                 // them.
                 const auto active = std::count_if(tickets.begin(), tickets.end(),
                                                   [](const SupportTicket& t) { return !t.isClosed(); });
                 m_active->setText(activeLine(int(active)));
                 m_noTickets->setVisible(tickets.isEmpty());
                 m_model->setTickets(tickets);
                 // Called after the model is filled, with the delegate's fixed row height.
                 fitTicketList(m_view, AdminTicketCardDelegate::RowHeight);
                 m_pages->setCurrentIndex(int(State::Loaded));
                 Q_EMIT loaded();
             });
}

void AdminSupportScreen::openTicket(int row)
{
    // Out-of-range rows, including -1, are ignored.
    if (row >= 0 && row < m_model->rowCount()) {
        // The callback given to push reloads this list when the conversation screen invokes it.
        SupportConversationScreen::push(this, m_context, m_model->ticket(row), true, [this] { reload(); });
    }
}
