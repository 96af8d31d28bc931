/*
 * Builds the users page, from top to bottom: banner, three counters, the registration card with
 * its switch, search field and two filter chips, the list and an empty state. cargar fetches the
 * users and the registration state together. refiltrar then derives the visible rows from
 * m_usuarios, the search text and m_filtro, and refreshes the list, the count and the counters.
 * Opening a user fetches the detail, merges it into the row and shows a sheet. The sheet's choice
 * goes to cambiarEstado, which reloads the users after a success. While a user or registration
 * request runs, the busy flag and the disabled refresh button and switch keep another such action
 * from starting.
 */
#include "screens/admin/admin_users_screen.h"

#include "api/async.h"
#include "screens/admin/json_list_model.h"
#include "screens/admin/usuario_card_delegate.h"
#include "screens/admin/usuario_detalle_sheet.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "services/admin_service.h"
#include "widgets/card_list_view.h"
#include "widgets/card.h"
#include "widgets/empty_state.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/scroll_forwarding.h"
#include "widgets/search_actions.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

AdminUsersScreen::AdminUsersScreen(const AppContext& context, bool withBack, QWidget* parent)
    : AdminPage(QStringLiteral("AdminUsersScreen"), QStringLiteral("Gestión de usuarios"), QStringLiteral("Actualizar"),
                withBack, parent)
    , m_context(context)
    , m_model(new JsonListModel(this))
    , m_delegate(new UsuarioCardDelegate(this))
{
    QWidget* host = content();
    auto* banner = new Card(host, 20);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setSpacing(14);
    bannerRow->addWidget(Icons::label(QStringLiteral("manage_accounts"), 34, Theme::main().accent, banner), 0,
                         Qt::AlignTop);
    auto* bannerTexts = new QVBoxLayout;
    auto* bannerTitle = new QLabel(QStringLiteral("Administración de usuarios"), banner);
    bannerTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    bannerTexts->addWidget(bannerTitle);
    auto* bannerLine = new QLabel(QStringLiteral("Revisá cuentas, accesos y estados de los usuarios de Obranova."), banner);
    bannerLine->setWordWrap(true);
    bannerLine->setProperty("role", QStringLiteral("subtitle"));
    bannerTexts->addWidget(bannerLine);
    bannerRow->addLayout(bannerTexts, 1);
    banner->body()->addLayout(bannerRow);
    column()->addWidget(banner);

    // Three counters side by side when the screen is at least 620 px wide, otherwise stacked in
    // one column.
    auto* counters = new TileGrid([this](int) { return width() >= 620 ? 3 : 1; });
    m_contadores = {new StatTile(QStringLiteral("people"), Theme::main().accent, QStringLiteral("Usuarios")),
                    new StatTile(QStringLiteral("admin_panel_settings"), Theme::purple(), QStringLiteral("Admins")),
                    new StatTile(QStringLiteral("block"), Theme::danger(), QStringLiteral("Suspendidos"))};
    // The order matters: refiltrar writes index 0, 1 and 2 as users, admins and suspended.
    counters->setTiles({m_contadores.at(0), m_contadores.at(1), m_contadores.at(2)});
    column()->addWidget(counters);

    auto* registro = new Card(host, 18);
    auto* registroRow = new QHBoxLayout;
    registroRow->setSpacing(14);
    m_lock = new QLabel(registro);
    m_lock->setFixedSize(40, 40);
    m_lock->setAlignment(Qt::AlignCenter);
    m_lock->setFont(Icons::font(26));
    registroRow->addWidget(m_lock);
    auto* registroTexts = new QVBoxLayout;
    auto* registroTitle = new QLabel(QStringLiteral("Estado de registros"), registro);
    registroTitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    registroTexts->addWidget(registroTitle);
    m_registroTexto = new QLabel(registro);
    m_registroTexto->setObjectName(QStringLiteral("registroTexto"));
    m_registroTexto->setWordWrap(true);
    m_registroTexto->setProperty("role", QStringLiteral("secondary"));
    registroTexts->addWidget(m_registroTexto);
    registroRow->addLayout(registroTexts, 1);
    m_switch = new QCheckBox(registro);
    m_switch->setObjectName(QStringLiteral("registroSwitch"));
    m_switch->setToolTip(QStringLiteral("Permitir nuevos registros"));
    m_switch->setCursor(Qt::PointingHandCursor);
    // This is connected to clicked, not toggled, so the setChecked calls in mostrarRegistro never
    // re-enter cambiarRegistro.
    connect(m_switch, &QCheckBox::clicked, this, &AdminUsersScreen::cambiarRegistro);
    registroRow->addWidget(m_switch);
    registro->body()->addLayout(registroRow);
    column()->addWidget(registro);

    m_search = new QLineEdit(host);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por nombre, email, rol o ID"));
    QAction* clear = addSearchActions(m_search);
    clear->setToolTip(QStringLiteral("Limpiar"));
    // Each keystroke refilters the list already loaded; no request is made.
    connect(m_search, &QLineEdit::textChanged, this, &AdminUsersScreen::refiltrar);
    column()->addWidget(m_search);
    auto* chips = new QWidget(host);
    auto* chipsLayout = new FlowLayout(chips, 8, 8);
    m_activos = AdminPage::chip(QStringLiteral("Activos"), chips);
    m_activos->setObjectName(QStringLiteral("chipActivos"));
    m_suspendidos = AdminPage::chip(QStringLiteral("Suspendidos"), chips);
    m_suspendidos->setObjectName(QStringLiteral("chipSuspendidos"));
    chipsLayout->addWidget(m_activos);
    chipsLayout->addWidget(m_suspendidos);
    // A chip selects its filter; pressing the selected one goes back to every user.
    connect(m_activos, &QPushButton::clicked, this, [this] {
        elegirFiltro(m_filtro == UsuarioAdmin::Filtro::Activos ? UsuarioAdmin::Filtro::Todos
                                                               : UsuarioAdmin::Filtro::Activos);
    });
    connect(m_suspendidos, &QPushButton::clicked, this, [this] {
        elegirFiltro(m_filtro == UsuarioAdmin::Filtro::Suspendidos ? UsuarioAdmin::Filtro::Todos
                                                                   : UsuarioAdmin::Filtro::Suspendidos);
    });
    column()->addWidget(chips);

    auto* heading = new QHBoxLayout;
    auto* headingTitle = new QLabel(QStringLiteral("Usuarios"), host);
    headingTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    heading->addWidget(headingTitle);
    heading->addStretch(1);
    m_conteo = new QLabel(host);
    m_conteo->setObjectName(QStringLiteral("conteo"));
    m_conteo->setProperty("role", QStringLiteral("secondary"));
    heading->addWidget(m_conteo);
    column()->addLayout(heading);

    m_view = cardListView(m_model, m_delegate, QStringLiteral("usuariosList"), host);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list has a fixed height (see refiltrar), so wheel events go to the page's scroll area.
    forwardWheelTo(m_view, scroll());
    // The delegate reports the row in the filtered model, which is what abrirUsuario expects.
    connect(m_delegate, &UsuarioCardDelegate::cardClicked, this, &AdminUsersScreen::abrirUsuario);
    // Keyboard: Enter opens the focused user.
    connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { abrirUsuario(index.row()); });
    column()->addWidget(m_view);
    m_vacio = new EmptyState(QStringLiteral("person_search"), QStringLiteral("No se encontraron usuarios"),
                             QStringLiteral("Probá con otro nombre, email o filtro."), host);
    column()->addWidget(m_vacio);
    column()->addStretch(1);

    // The refresh button reloads both the users and the registration state.
    connect(this, &AdminPage::refreshRequested, this, &AdminUsersScreen::cargar);
    // Before the first answer the card shows m_registro's default (open).
    mostrarRegistro();
    cargar();
}

QList<QJsonObject> AdminUsersScreen::visibles() const
{
    // Recomputed on each call from the full list, the current search text and the filter; nothing
    // is cached.
    return UsuarioAdmin::filtrar(m_usuarios, m_search->text(), m_filtro);
}

QString AdminUsersScreen::conteoTexto() const
{
    return m_conteo->text();
}

void AdminUsersScreen::cargar()
{
    setLoading(true);
    refreshButton()->setEnabled(false);
    const AdminService service(m_context.api);
    const QFuture<QJsonArray> users = service.usuarios();
    const QFuture<bool> registro = service.betaRegistroHabilitado();
    // Runs once both futures have finished. A future without a result gives an empty user list or
    // an open registration instead of failing the load.
    whenDone(QtFuture::whenAll(users, registro), this, [this, users, registro](const auto&) {
        m_usuarios = UsuarioAdmin::objetos(users.resultCount() > 0 ? users.result() : QJsonArray());
        m_registro = registro.resultCount() > 0 ? registro.result() : true;
        mostrarRegistro();
        refiltrar();
        setLoading(false);
        refreshButton()->setEnabled(true);
        Q_EMIT loaded();
    });
}

void AdminUsersScreen::recargarUsuarios()
{
    setLoading(true);
    refreshButton()->setEnabled(false);
    // Only the users are fetched again; the registration state shown stays as it is.
    whenDone(AdminService(m_context.api).usuarios(), this, [this](const QJsonArray& users) {
        m_usuarios = UsuarioAdmin::objetos(users);
        refiltrar();
        setLoading(false);
        refreshButton()->setEnabled(true);
        Q_EMIT loaded();
    });
}

void AdminUsersScreen::elegirFiltro(UsuarioAdmin::Filtro filtro)
{
    m_filtro = filtro;
    refiltrar();
}

void AdminUsersScreen::refiltrar()
{
    // The chips' checked state is rewritten from m_filtro here, so after a click it matches the
    // chosen filter.
    m_activos->setChecked(m_filtro == UsuarioAdmin::Filtro::Activos);
    m_suspendidos->setChecked(m_filtro == UsuarioAdmin::Filtro::Suspendidos);
    const QList<QJsonObject> rows = visibles();
    const int n = int(rows.size());
    m_model->setRows(rows);
    // The list is exactly as tall as its rows, so the page scrolls instead of the list. For
    // example, 5 rows give 5 × RowHeight.
    m_view->setFixedHeight(n * UsuarioCardDelegate::RowHeight);
    m_view->setVisible(n > 0);
    m_vacio->setVisible(n == 0);
    m_conteo->setText(UsuarioAdmin::resultados(n));
    // The counters come from the full list, so searching or filtering does not change them.
    const UsuarioAdmin::Contadores c = UsuarioAdmin::contar(m_usuarios);
    m_contadores.at(0)->setValue(QString::number(c.usuarios));
    m_contadores.at(1)->setValue(QString::number(c.admins));
    m_contadores.at(2)->setValue(QString::number(c.suspendidos));
}

void AdminUsersScreen::mostrarRegistro()
{
    const QColor color = m_registro ? Theme::green() : Theme::danger();
    m_lock->setText(Icons::glyph(m_registro ? QStringLiteral("lock_open") : QStringLiteral("lock")));
    m_lock->setStyleSheet(QStringLiteral("color: %1; font-family: \"Material Icons\"; font-size: 26px;")
                              .arg(Theme::css(color)));
    m_registroTexto->setText(m_registro ? QStringLiteral("Abiertos · Nuevos usuarios pueden crear una cuenta")
                                        : QStringLiteral("En mantenimiento · No se aceptan registros nuevos"));
    m_switch->setChecked(m_registro);
}

void AdminUsersScreen::abrirUsuario(int visibleRow)
{
    // Ignored while another action runs, or when the row is outside the current filtered model.
    if (isBusy() || visibleRow < 0 || visibleRow >= m_model->rowCount()) {
        return;
    }
    const QJsonObject entry = m_model->row(visibleRow);
    const qint64 id = UsuarioAdmin::id(entry);
    // An entry without a positive id is not opened.
    if (id <= 0) {
        return;
    }
    setBusy(true);
    refreshButton()->setEnabled(false);
    m_switch->setEnabled(false);
    // entry is captured by value, so the sheet shows the row clicked even if the list is
    // refiltered before the answer.
    whenDone(AdminService(m_context.api).detalleUsuario(id), this, [this, entry](const AdminResult& result) {
        setBusy(false);
        refreshButton()->setEnabled(true);
        m_switch->setEnabled(true);
        if (!result.ok) {
            SnackBar::show(this,
                           result.message.isEmpty() ? QStringLiteral("No se pudo cargar la ficha del usuario.")
                                                    : result.message,
                           SnackBar::Kind::Error);
            return;
        }
        // The detail's record wins over the list's.
        QJsonObject merged = entry;
        // A missing "user" object gives an empty one, and the list's entry is then used unchanged.
        const QJsonObject user = result.data.value(QLatin1String("user")).toObject();
        for (auto it = user.begin(); it != user.end(); ++it) {
            merged.insert(it.key(), it.value());
        }
        auto* sheet = new UsuarioDetalleSheet(this, merged, result.data.value(QLatin1String("summary")).toObject(),
                                              result.data.value(QLatin1String("activity")).toArray());
        // The sheet's choice is applied to the merged record, so its id comes from the detail when
        // the detail has one.
        connect(sheet, &UsuarioDetalleSheet::estadoElegido, this,
                [this, merged](bool suspender, const QString& motivo) { cambiarEstado(merged, suspender, motivo); });
        sheet->open();
        Q_EMIT detailOpened(sheet);
    });
}

void AdminUsersScreen::cambiarEstado(const QJsonObject& usuario, bool suspender, const QString& motivo)
{
    // No busy check here; the sheet only reaches this after abrirUsuario, and the busy flag is set
    // again for the request.
    setBusy(true);
    refreshButton()->setEnabled(false);
    m_switch->setEnabled(false);
    whenDone(AdminService(m_context.api).actualizarEstadoUsuario(motivo, suspender, UsuarioAdmin::id(usuario)), this,
             [this, suspender](bool ok) {
                 setBusy(false);
                 refreshButton()->setEnabled(true);
                 m_switch->setEnabled(true);
                 // One of four messages, chosen by the result and by whether the action was a
                 // suspension or a reactivation.
                 const QString text = ok ? (suspender ? QStringLiteral("Usuario suspendido correctamente")
                                                      : QStringLiteral("Usuario reactivado correctamente"))
                                         : (suspender ? QStringLiteral("No se pudo suspender el usuario")
                                                      : QStringLiteral("No se pudo reactivar el usuario"));
                 SnackBar::show(this, text, ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
                 if (ok) {
                     // Only a success reloads the list, so the counters and the row's status
                     // follow the change.
                     recargarUsuarios();
                 }
                 // Emitted on failure as well, carrying the result.
                 Q_EMIT statusChanged(ok);
             });
}

void AdminUsersScreen::cambiarRegistro(bool abierto)
{
    // The click has already flipped the checkbox, so it is put back to the stored state.
    if (isBusy()) {
        m_switch->setChecked(m_registro);
        return;
    }
    // Optimistic: the new state is shown at once and rolled back to anterior if the request fails.
    const bool anterior = m_registro;
    m_registro = abierto;
    mostrarRegistro();
    setBusy(true);
    refreshButton()->setEnabled(false);
    m_switch->setEnabled(false);
    whenDone(AdminService(m_context.api).actualizarRegistroBeta(abierto), this, [this, abierto, anterior](bool ok) {
        setBusy(false);
        refreshButton()->setEnabled(true);
        m_switch->setEnabled(true);
        if (!ok) {
            m_registro = anterior;
            mostrarRegistro();
        }
        SnackBar::show(this,
                       ok ? (abierto ? QStringLiteral("Registros abiertos") : QStringLiteral("Registros en mantenimiento"))
                          : QStringLiteral("No se pudo actualizar el estado de registros"),
                       ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        Q_EMIT registroChanged(ok);
    });
}
