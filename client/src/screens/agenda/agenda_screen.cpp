/*
 * Shows the agenda as a stack of four pages (loading, error, empty, content) whose order matches
 * the Vista enum, so showVista switches pages by the enum's integer value. cargar asks
 * ReminderService for every reminder, sorts them with Agenda::ordenar into m_ordenados and hands
 * that full list to the notification schedule. refilter then derives m_visibles from the status
 * filter and the search text, and feeds the model, tiles and counters. Writes (toggle done,
 * delete) reload on success, and editing pushes NuevoRecordatorioScreen and reloads only when it
 * pops with true. loaded follows every load outcome, and writeFinished follows every write reply.
 */
#include "screens/agenda/agenda_screen.h"

#include "agenda/agenda.h"
#include "api/async.h"
#include "screens/agenda/nuevo_recordatorio_screen.h"
#include "screens/agenda/recordatorio_card_delegate.h"
#include "screens/agenda/recordatorio_list_model.h"
#include "services/notification_service.h"
#include "services/agenda_service.h"
#include "widgets/card_list_view.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/empty_state_page.h"
#include "widgets/error_panel.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/list_header.h"
#include "widgets/loading_page.h"
#include "widgets/navigation_stack.h"
#include "widgets/overlay_dialog.h"
#include "widgets/refresh_keys.h"
#include "widgets/scroll_column.h"
#include "widgets/scroll_forwarding.h"
#include "widgets/search_actions.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace {
// Width cap handed to makeScrollColumn for the content column; applyWidth's breakpoints react to
// the screen's width, not to this cap.
constexpr int MaxContentWidth = 1180;

// Every agenda load replaces the notification schedule; a failure there never reaches the user.
void sincronizarNotificaciones(const QList<Reminder>& reminders)
{
    // Any std::exception raised while starting or waiting is caught and logged, so a failed
    // schedule never stops the load callback from refiltering and showing the list.
    try {
        NotificationService::instance().synchronizeAgenda(reminders).waitForFinished();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("No se pudieron sincronizar las notificaciones de Agenda: ")
                                  + QString::fromUtf8(e.what());
    }
}

const QList<QPair<QString, QString>>& filtros()
{
    static const QList<QPair<QString, QString>> all{{QStringLiteral("todos"), QStringLiteral("Todos")},
                                                    {QStringLiteral("pendiente"), QStringLiteral("Pendientes")},
                                                    {QStringLiteral("hecho"), QStringLiteral("Completados")},
                                                    {QStringLiteral("cancelado"), QStringLiteral("Cancelados")}};
    return all;
}
} // namespace

// Pages must be added in the Vista order (Cargando 0, Error 1, Vacio 2, Contenido 3), because
// vista() and showVista convert the page index and the enum value directly.
RemindersScreen::RemindersScreen(const AppContext& context, bool overWholeWindow, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_overWholeWindow(overWholeWindow)
    , m_pages(new QStackedWidget(this))
    , m_model(new ReminderListModel(this))
    , m_delegate(new ReminderCardDelegate(this))
{
    Theme::paintBackground(this, QStringLiteral("RemindersScreen"), Theme::main().background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The standalone back row exists only over the whole window; showVista hides it on the content
    // page, whose header gets m_overWholeWindow and carries its own back control.
    if (m_overWholeWindow) {
        m_stateBack = backRow(this, this);
        column->addWidget(m_stateBack);
    }
    column->addWidget(m_pages);
    // Index 0, Vista::Cargando.
    m_pages->addWidget(loadingPage());

    // An unreachable backend is a failure to say, not an empty agenda.
    m_pages->addWidget(errorStatePage(QStringLiteral("No se pudo cargar la agenda"), &m_errorPanel));
    // Retrying goes through cargar, which shows the spinner again because the current view is not
    // Contenido.
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &RemindersScreen::cargar);

    auto* add = Buttons::primary(QStringLiteral("Nuevo recordatorio"), QStringLiteral("add"));
    add->setObjectName(QStringLiteral("emptyAddButton"));
    // The lambda calls abrirNuevo with its default empty reminder, which opens the form in create
    // mode; clicked's bool argument cannot bind to the optional parameter.
    connect(add, &QPushButton::clicked, this, [this] { abrirNuevo(); });
    m_pages->addWidget(emptyStatePage(QStringLiteral("event_available"), QStringLiteral("Todavía no tenés recordatorios"),
                                      QStringLiteral("Agendá visitas, turnos, servicios o trabajos pendientes."), add));

    // Added last so it sits at index 3, Vista::Contenido.
    m_pages->addWidget(buildContent());
    addRefreshKeys(this, [this] { cargar(); });
    // Starts on the spinner and places the tiles for the current width before the first resize
    // event, then requests the data.
    showVista(Vista::Cargando);
    applyWidth();
    cargar();
}

// Builds the content page from top to bottom: header, stat tiles, the search and filter card, the
// count row, the card list and the no-results state. It returns the scroll area, which the stack
// then shows as its page.
QWidget* RemindersScreen::buildContent()
{
    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {24, 24, 24, 32}, 18);
    QWidget* content = page.content;
    QVBoxLayout* column = page.column;

    const ListHeader header = makeListHeader(this, content, QStringLiteral("Agenda"), QStringLiteral("Nuevo recordatorio"),
                                             QStringLiteral("add"), m_overWholeWindow);
    m_headerLayout = header.layout;
    m_registrados = header.count;
    auto* bell = Buttons::icon(QStringLiteral("notifications_active"), QStringLiteral("Probar notificación"),
                               Theme::main().text, content);
    bell->setObjectName(QStringLiteral("testNotificationButton"));
    connect(bell, &QToolButton::clicked, this, &RemindersScreen::probarNotificacion);
    // The header layout does not hand back the row that holds its buttons, so each nested box
    // layout is checked for the refresh button. The bell goes in just before it.
    for (int i = 0; i < m_headerLayout->count(); ++i) {
        if (auto* actions = qobject_cast<QBoxLayout*>(m_headerLayout->itemAt(i)->layout());
            actions && actions->indexOf(header.refresh) >= 0) {
            actions->insertWidget(actions->indexOf(header.refresh), bell);
        }
    }
    connect(header.refresh, &QToolButton::clicked, this, &RemindersScreen::cargar);
    connect(header.primary, &QPushButton::clicked, this, [this] { abrirNuevo(); });
    column->addLayout(m_headerLayout);

    // Left empty here; applyWidth places the tiles and places them again whenever the column count
    // changes.
    m_tileGrid = new QGridLayout;
    m_tileGrid->setSpacing(12);
    // The order is fixed: refilter writes total, pending, completed and today's counts into
    // indexes 0 to 3.
    m_tiles = {
        new StatTile(QStringLiteral("event_note"), Theme::main().accent, QStringLiteral("Recordatorios"), content),
        new StatTile(QStringLiteral("pending_actions"), Theme::orange(), QStringLiteral("Pendientes"), content),
        new StatTile(QStringLiteral("task_alt"), Theme::green(), QStringLiteral("Completados"), content),
        new StatTile(QStringLiteral("today"), Theme::purple(), QStringLiteral("Para hoy"), content),
    };
    column->addLayout(m_tileGrid);

    auto* filters = new Card(content, 18);
    filters->setObjectName(QStringLiteral("filtersPanel"));
    m_search = new QLineEdit(filters);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por título, cliente o descripción"));
    addSearchActions(m_search);
    // Each keystroke filters the already loaded list again; no request is made.
    connect(m_search, &QLineEdit::textChanged, this, &RemindersScreen::refilter);
    filters->body()->addWidget(m_search);
    auto* caption = new QLabel(QStringLiteral("Filtrar por estado"), filters);
    caption->setProperty("role", QStringLiteral("secondary"));
    filters->body()->addSpacing(6);
    filters->body()->addWidget(caption);
    auto* chipsHolder = new QWidget(filters);
    auto* chips = new FlowLayout(chipsHolder, 8, 8);
    for (const auto& [estado, texto] : filtros()) {
        QPushButton* chip = filterChip(texto, chipsHolder);
        chip->setObjectName(QStringLiteral("chip_") + estado);
        // The key is copied into its own capture because a C++17 lambda cannot capture a
        // structured binding.
        connect(chip, &QPushButton::clicked, this, [this, estado = estado] { setFiltro(estado); });
        chips->addWidget(chip);
        // The chips are not grouped; refilter checks the one whose key equals m_filtro and
        // unchecks the rest.
        m_chips.insert(estado, chip);
    }
    filters->body()->addWidget(chipsHolder);
    column->addWidget(filters);

    auto* countRow = new QHBoxLayout;
    m_conteo = new QLabel(content);
    m_conteo->setObjectName(QStringLiteral("visibleCount"));
    m_conteo->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
    countRow->addWidget(m_conteo, 1);
    countRow->addWidget(Icons::label(QStringLiteral("sort"), 18, Theme::main().textSecondary, content));
    auto* order = new QLabel(QStringLiteral("Más recientes"), content);
    order->setProperty("role", QStringLiteral("secondary"));
    countRow->addWidget(order);
    column->addLayout(countRow);

    m_view = cardListView(m_model, m_delegate, QStringLiteral("remindersList"), content);
    // refilter sizes the list to all of its rows, so it never scrolls itself; the wheel is passed
    // on to the page so scrolling over the cards still moves the page.
    forwardWheelTo(m_view, page.scroll);
    connect(m_delegate, &ReminderCardDelegate::cardClicked, this,
            [this](int row) { abrirNuevo(m_model->reminder(row)); });
    connect(m_delegate, &ReminderCardDelegate::menuRequested, this, &RemindersScreen::mostrarMenu);
    column->addWidget(m_view);

    // This is different from the Vacio page: it appears when reminders exist but the search or
    // filter hides all of them.
    m_sinResultados = new EmptyState(QStringLiteral("search_off"), QStringLiteral("No encontramos resultados"),
                                     QStringLiteral("Probá con otra búsqueda o cambiá el filtro."), content);
    column->addWidget(m_sinResultados);
    column->addStretch(1);
    return page.scroll;
}

RemindersScreen::Vista RemindersScreen::vista() const
{
    return Vista(m_pages->currentIndex());
}

QString RemindersScreen::errorText() const
{
    return m_errorPanel->message();
}

void RemindersScreen::showVista(Vista vista)
{
    // Vista values are page indexes, so the cast picks the page directly.
    m_pages->setCurrentIndex(int(vista));
    if (m_stateBack) {
        m_stateBack->setVisible(vista != Vista::Contenido);
    }
}

void RemindersScreen::cargar()
{
    // The first load shows the spinner; a reload keeps the list in place until the answer.
    if (vista() != Vista::Contenido) {
        showVista(Vista::Cargando);
    }
    // A failed reload replaces the list with the error page even when the content was showing.
    whenDone(ReminderService(m_context.api).listarDetallado(), this, [this](const RemindersResult& result) {
        if (!result.ok()) {
            m_errorPanel->setMessage(result.error().text);
            showVista(Vista::Error);
            Q_EMIT loaded();
            return;
        }
        // Notifications get the whole sorted list, not the filtered one. The empty page is chosen
        // only when there are no reminders at all, so a filter that hides everything still shows
        // Contenido with the no-results state.
        m_ordenados = Agenda::ordenar(result.value());
        sincronizarNotificaciones(m_ordenados);
        refilter();
        showVista(m_ordenados.isEmpty() ? Vista::Vacio : Vista::Contenido);
        Q_EMIT loaded();
    });
}

// The key is not checked. A key not in filtros() leaves every chip unchecked, and the rows shown
// depend on what Agenda::filtrar does with it.
void RemindersScreen::setFiltro(const QString& estado)
{
    m_filtro = estado;
    refilter();
}

// Rebuilds everything that depends on the list, the filter or the search. Example: 3 visible
// reminders set the list height to 3 × RowHeight and hide the no-results state; 0 hides the list
// and shows it.
void RemindersScreen::refilter()
{
    // One date is read and used for both the model and the counters, so a refilter near midnight
    // does not mix two different days.
    const QDate today = QDate::currentDate();
    m_visibles = Agenda::filtrar(m_ordenados, m_filtro, m_search->text());
    m_model->mostrar(m_visibles, today);
    const int count = int(m_visibles.size());
    m_view->setFixedHeight(count * ReminderCardDelegate::RowHeight);
    m_view->setVisible(count > 0);
    m_sinResultados->setVisible(count == 0);
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        it.value()->setChecked(it.key() == m_filtro);
    }
    // Tiles count m_ordenados, not m_visibles, so searching or filtering never changes them.
    const Agenda::Contadores c = Agenda::contar(m_ordenados, today);
    m_tiles.at(0)->setValue(QString::number(c.total));
    m_tiles.at(1)->setValue(QString::number(c.pendientes));
    m_tiles.at(2)->setValue(QString::number(c.completados));
    m_tiles.at(3)->setValue(QString::number(c.hoy));
    m_registrados->setText(registradosTexto());
    m_conteo->setText(conteoTexto());
}

QString RemindersScreen::registradosTexto() const
{
    const int total = int(m_ordenados.size());
    // 1 gives "1 recordatorio registrado"; 0 and 2 both use the plural form.
    return QString::number(total)
           + (total == 1 ? QStringLiteral(" recordatorio registrado") : QStringLiteral(" recordatorios registrados"));
}

QString RemindersScreen::conteoTexto() const
{
    return Agenda::cantidad(int(m_visibles.size()));
}

// Passing nullopt opens the form in create mode, and passing a reminder opens it for editing.
// Without an enclosing NavigationStack nothing happens. The screen reloads only when the form pops
// with true, which it does after a successful save; going back does not reload.
void RemindersScreen::abrirNuevo(const std::optional<Reminder>& reminder)
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack) {
        return;
    }
    stack->push(new NuevoRecordatorioScreen(m_context, reminder), this, [this](const QVariant& result) {
        if (result.toBool()) {
            cargar();
        }
    });
}

void RemindersScreen::mostrarMenu(int row, const QPoint& globalPos)
{
    // Rows outside the model are ignored, since the row comes from the delegate.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Copied by value, so each action works on the reminder as it was when the menu opened, even
    // if a reload changes the model meanwhile.
    const Reminder r = m_model->reminder(row);
    auto* menu = new QMenu(this);
    // A new menu is built on every request and is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("reminderMenu"));
    // The helper returns the action so the caller can name it, as the delete entry does below.
    auto add = [this, menu](const QString& icon, const QColor& color, const QString& text, auto slot) {
        QAction* action = menu->addAction(Icons::icon(icon, color), text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(r.estaHecho() ? QStringLiteral("replay") : QStringLiteral("check_circle"), Theme::green(),
        r.estaHecho() ? QStringLiteral("Marcar pendiente") : QStringLiteral("Marcar completado"),
        [this, r] { marcarHecho(r); });
    add(QStringLiteral("edit"), Theme::main().accent, QStringLiteral("Editar"), [this, r] { abrirNuevo(r); });
    menu->addSeparator();
    add(QStringLiteral("delete"), Theme::danger(), QStringLiteral("Eliminar"), [this, r] { confirmarEliminar(r); })
        ->setObjectName(QStringLiteral("eliminarAction"));
    menu->popup(globalPos);
}

// Toggles status: a done reminder goes back to Pendiente, and any other one, cancelled included,
// becomes Hecho. The whole copy is saved. Success reloads the list; a failure shows the server's
// "error" text or a fallback. writeFinished is emitted in both cases.
void RemindersScreen::marcarHecho(const Reminder& reminder)
{
    const Reminder changed = reminder.copyWith(reminder.estaHecho() ? Reminder::Pendiente : Reminder::Hecho);
    whenDone(ReminderService(m_context.api).guardar(changed), this, [this](const QJsonObject& result) {
        if (ReminderService::esOk(result)) {
            cargar();
        } else {
            const QString error = result.value(QLatin1String("error")).toString();
            SnackBar::show(this, error.isEmpty() ? QStringLiteral("No se pudo actualizar") : error,
                           SnackBar::Kind::Error);
        }
        Q_EMIT writeFinished();
    });
}

void RemindersScreen::confirmarEliminar(const Reminder& reminder)
{
    auto* dialog = OverlayDialog::confirm(this, QStringLiteral("Eliminar recordatorio"),
                                          QStringLiteral("¿Querés eliminar \"") + reminder.titulo + QStringLiteral("\"?"),
                                          QStringLiteral("Eliminar"));
    connect(dialog, &OverlayDialog::finished, this, [this, reminder](const QString& choice) {
        // The dialog reports the chosen button's text, so this string must stay equal to the
        // confirm label passed above.
        if (choice == QStringLiteral("Eliminar")) {
            eliminar(reminder);
        }
    });
    dialog->open();
}

void RemindersScreen::eliminar(const Reminder& reminder)
{
    // Deletes by id alone and reloads on success. A failure shows the server's text or a fallback,
    // and writeFinished is emitted either way.
    whenDone(ReminderService(m_context.api).eliminar(reminder.id), this, [this](const QJsonObject& result) {
        if (ReminderService::esOk(result)) {
            cargar();
        } else {
            const QString error = result.value(QLatin1String("error")).toString();
            SnackBar::show(this, error.isEmpty() ? QStringLiteral("No se pudo eliminar") : error,
                           SnackBar::Kind::Error);
        }
        Q_EMIT writeFinished();
    });
}

void RemindersScreen::probarNotificacion()
{
    // The service completes at once; a failure there is the desktop's, and the message still says what was tried.
    try {
        NotificationService::instance().sendTestNotification().waitForFinished();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("No se pudo enviar la notificación de prueba: ") + QString::fromUtf8(e.what());
    }
    SnackBar::show(this, QStringLiteral("Se envió una notificación de prueba."));
}

void RemindersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// The header stacks vertically below HeaderBreakpoint. The tiles use 4 columns from 980 px, 2 from
// 620 px and 1 below that. Example: a width of 700 gives 2 columns, with the tiles at (0,0),
// (0,1), (1,0) and (1,1).
void RemindersScreen::applyWidth()
{
    const int w = width();
    m_headerLayout->setDirection(w >= HeaderBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int columns = w >= 980 ? 4 : w >= 620 ? 2 : 1;
    // On the first call m_tileColumns already holds 4 but the grid is empty, so the count check
    // forces the first placement.
    if (columns == m_tileColumns && m_tileGrid->count() == m_tiles.size()) {
        return;
    }
    m_tileColumns = columns;
    // Each tile is removed before any is re-added, so no two tiles ever share a cell while the
    // grid is rebuilt.
    for (StatTile* tile : m_tiles) {
        m_tileGrid->removeWidget(tile);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tileGrid->addWidget(m_tiles.at(i), i / columns, i % columns);
    }
}
