/*
 * Builds the "Mi Cuenta" screen and loads its data. A stacked widget switches between a loading
 * page, an error page and the scrolling content, and setLoading picks the page from m_loading,
 * m_error and m_account. cargarCuenta starts the user and account requests together and fills the
 * header, stats tiles and info rows through mostrarCuenta and showProfile once both have finished.
 * Two breakpoint watchers call arrangeHeader and arrangeCards so the header and the stats/info
 * pair switch between row and column layouts as the width changes. The actions in
 * mi_cuenta_acciones.cpp update m_account and call showProfile again.
 */
#include "screens/cuenta/mi_cuenta_screen.h"

#include "format/money_format.h"
#include "api/api_client.h"
#include "api/async.h"
#include "cuenta/cuenta_reglas.h"
#include "models/user_record.h"
#include "platform/image_picker.h"
#include "platform/local_file.h"
#include "screens/cuenta/mi_cuenta_comun.h"
#include "services/cuenta_service.h"
#include "services/user_service.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/refresh_keys.h"
#include "widgets/responsive.h"
#include "widgets/scroll_column.h"
#include "widgets/sidebar_profile_avatar.h"
#include "widgets/stat_tile.h"
#include "widgets/status_chip.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

using MiCuentaComun::cardTitle;
using MiCuentaComun::sinException;

// A line of the profile header: an icon and a text that wraps even when it has no spaces.
QWidget* iconLine(const QString& icon, QLabel** text, QWidget* parent)
{
    // The caller gets the text label through `text`, so it can fill it later; the icon stays at
    // the top when the text wraps over several lines.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(Icons::label(icon, 18, Theme::main().textSecondary, row), 0, Qt::AlignTop);
    *text = new QLabel(row);
    (*text)->setWordWrap(true);
    (*text)->setProperty("role", u"secondary"_s);
    (*text)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(*text, 1);
    return row;
}

QString orDash(const QString& text)
{
    // Text made only of spaces counts as empty, so it shows as "-"; any other text is returned
    // untrimmed.
    return text.trimmed().isEmpty() ? u"-"_s : text;
}

} // namespace

MiCuentaScreen::MiCuentaScreen(const AppContext& context, bool withBackBar, ImagePicker* picker, LocalFile* files,
                               QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_ownPicker(picker ? nullptr : std::make_unique<FileDialogImagePicker>())
    , m_picker(picker ? picker : m_ownPicker.get())
    , m_files(files ? files : &LocalFile::system())
{
    Theme::paintBackground(this, u"MiCuentaScreen"_s, Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeaderBar(withBackBar));

    // Page order is loading, error, content; setLoading chooses among them by widget, not by
    // index.
    m_pages = new QStackedWidget(this);
    m_loadingPage = loadingPage();
    m_pages->addWidget(m_loadingPage);
    m_errorPage = errorStatePage(u"No pudimos cargar tu cuenta"_s, &m_errorPanel, m_pages);
    m_errorPanel->setObjectName(u"accountError"_s);
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &MiCuentaScreen::cargarCuenta);
    m_pages->addWidget(m_errorPage);
    m_pages->addWidget(buildContent());
    outer->addWidget(m_pages, 1);

    // The refresh keys are ignored while a load runs, so a second key press cannot start
    // overlapping requests.
    addRefreshKeys(this, [this] {
        if (!m_loading) {
            cargarCuenta();
        }
    });
    // Loading starts last, because setLoading touches m_refresh and the pages, which all exist by
    // now.
    cargarCuenta();
}

MiCuentaScreen::~MiCuentaScreen() = default;

QWidget* MiCuentaScreen::buildHeaderBar(bool withBackBar)
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    // The left margin shrinks from 20 to 8 when a back button takes that space.
    row->setContentsMargins(withBackBar ? 8 : 20, 12, 16, 4);
    row->setSpacing(8);
    if (withBackBar) {
        row->addWidget(backButton(this, bar));
    }
    auto* title = new QLabel(u"Mi Cuenta"_s, bar);
    title->setProperty("role", u"title"_s);
    row->addWidget(title, 1);
    m_refresh = Buttons::icon(u"refresh"_s, u"Actualizar"_s, Theme::main().text, bar);
    m_refresh->setObjectName(u"refreshAccount"_s);
    connect(m_refresh, &QToolButton::clicked, this, &MiCuentaScreen::cargarCuenta);
    row->addWidget(m_refresh);
    return bar;
}

QWidget* MiCuentaScreen::buildContent()
{
    // The stats and info cards are not added to m_pairs here; arrangeCards places them, using the
    // m_statsCard and m_infoCard pointers that buildStats and buildInfo assign.
    const ScrollColumn sc = makeScrollColumn(kMaxContentWidth, QMargins(16, 12, 16, 28), QMargins(), 18, m_pages);
    m_content = sc.scroll;
    sc.column->addWidget(buildProfileHeader());
    m_pairs = new QGridLayout;
    m_pairs->setSpacing(18);
    buildStats();
    buildInfo();
    sc.column->addLayout(m_pairs);
    sc.column->addWidget(buildActions());
    m_delete = Buttons::text(u"Eliminar cuenta"_s, sc.content);
    m_delete->setObjectName(u"deleteAccount"_s);
    m_delete->setIcon(Icons::icon(u"delete"_s, Theme::danger()));
    m_delete->setStyleSheet(u"color: %1;"_s.arg(Theme::css(Theme::danger())));
    connect(m_delete, &QPushButton::clicked, this, &MiCuentaScreen::solicitarEliminacionCuenta);
    sc.column->addWidget(m_delete, 0, Qt::AlignHCenter);
    sc.column->addStretch(1);

    // The card pair follows the width of the scroll content, while the header follows the whole
    // screen; each watcher's current state sets the first layout.
    m_pairWatcher = new BreakpointWatcher(sc.content, kCardPairs);
    connect(m_pairWatcher, &BreakpointWatcher::wideChanged, this, &MiCuentaScreen::arrangeCards);
    arrangeCards(m_pairWatcher->isWide());
    m_headerWatcher = new BreakpointWatcher(this, kHeaderRow);
    connect(m_headerWatcher, &BreakpointWatcher::wideChanged, this, &MiCuentaScreen::arrangeHeader);
    arrangeHeader(m_headerWatcher->isWide());
    return m_content;
}

Card* MiCuentaScreen::buildProfileHeader()
{
    // The card gets no parent here; adding it to the column layout reparents it.
    m_headerCard = new Card(nullptr, 24);
    m_headerCard->setObjectName(u"profileHeader"_s);

    m_avatarBox = new QWidget(m_headerCard);
    // The 104-pixel box holds the 96-pixel round button (radius 48 is half of 96) and the 30-pixel
    // camera badge at (72, 70), which overlaps the bottom-right edge of the circle.
    m_avatarBox->setFixedSize(104, 104);
    m_avatarButton = new QPushButton(m_avatarBox);
    m_avatarButton->setObjectName(u"avatarButton"_s);
    m_avatarButton->setFixedSize(96, 96);
    m_avatarButton->setCursor(Qt::PointingHandCursor);
    m_avatarButton->setAccessibleName(u"Cambiar foto de perfil"_s);
    m_avatarButton->setToolTip(u"Cambiar foto de perfil"_s);
    m_avatarButton->setStyleSheet(u"QPushButton { border: none; border-radius: 48px; background: transparent; }"
                                  "QPushButton:focus { border: 2px solid %1; }"_s.arg(Theme::css(Theme::main().accent)));
    connect(m_avatarButton, &QPushButton::clicked, this, &MiCuentaScreen::elegirFoto);
    m_avatar = new SidebarProfileAvatar(m_avatarButton, 96);
    // The avatar and the badge let mouse events through, so any click on the picture reaches the
    // button.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* camera = Icons::label(u"photo_camera"_s, 16, Qt::white, m_avatarBox);
    camera->setFixedSize(30, 30);
    camera->setAlignment(Qt::AlignCenter);
    camera->setStyleSheet(camera->styleSheet()
                          + u" background: %1; border-radius: 15px;"_s.arg(Theme::css(Theme::main().accent)));
    camera->move(72, 70);
    camera->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_texts = new QWidget(m_headerCard);
    auto* texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name = new QLabel(m_texts);
    m_name->setObjectName(u"accountName"_s);
    m_name->setWordWrap(true);
    m_name->setStyleSheet(u"font-size: 22px; font-weight: 800;"_s);
    nameRow->addWidget(m_name, 1);
    m_edit = Buttons::icon(u"edit"_s, u"Editar perfil"_s, Theme::main().accent, m_texts);
    m_edit->setObjectName(u"editProfile"_s);
    connect(m_edit, &QToolButton::clicked, this, &MiCuentaScreen::editarPerfil);
    nameRow->addWidget(m_edit, 0, Qt::AlignTop);
    texts->addLayout(nameRow);
    m_emailRow = iconLine(u"email"_s, &m_email, m_texts);
    m_phoneRow = iconLine(u"phone"_s, &m_phone, m_texts);
    m_cityRow = iconLine(u"location_on"_s, &m_city, m_texts);
    for (QWidget* w : {m_emailRow, m_phoneRow, m_cityRow}) {
        texts->addWidget(w);
    }
    m_status = new StatusChip(u"Activa"_s, u"verified_user"_s, Theme::green(), m_headerCard);
    m_status->setObjectName(u"accountStatus"_s);

    // Left empty on purpose: arrangeHeader places the avatar, texts and status chip.
    m_headerGrid = new QGridLayout;
    m_headerGrid->setHorizontalSpacing(20);
    m_headerGrid->setVerticalSpacing(12);
    m_headerCard->body()->addLayout(m_headerGrid);
    return m_headerCard;
}

void MiCuentaScreen::arrangeHeader(bool row)
{
    // Removing before adding lets this run on every breakpoint change without placing a widget
    // twice.
    for (QWidget* w : {m_avatarBox, m_texts, static_cast<QWidget*>(m_status)}) {
        m_headerGrid->removeWidget(w);
    }
    if (row) {
        m_headerGrid->addWidget(m_avatarBox, 0, 0, Qt::AlignVCenter);
        m_headerGrid->addWidget(m_texts, 0, 1);
        m_headerGrid->addWidget(m_status, 0, 2, Qt::AlignTop);
        // In a row the texts take the spare width; stacked, everything sits in column 0 and column
        // 1's stretch goes back to 0.
        m_headerGrid->setColumnStretch(1, 1);
    } else {
        m_headerGrid->addWidget(m_avatarBox, 0, 0, Qt::AlignHCenter);
        m_headerGrid->addWidget(m_texts, 1, 0);
        m_headerGrid->addWidget(m_status, 2, 0, Qt::AlignHCenter);
        m_headerGrid->setColumnStretch(1, 0);
    }
    m_name->setAlignment(row ? Qt::AlignLeft : Qt::AlignHCenter);
    for (QLabel* l : {m_email, m_phone, m_city}) {
        l->setAlignment(row ? Qt::AlignLeft : Qt::AlignHCenter);
    }
}

Card* MiCuentaScreen::buildStats()
{
    m_statsCard = new Card(nullptr, 22);
    m_statsCard->setObjectName(u"statsCard"_s);
    m_statsCard->body()->addWidget(cardTitle(u"Estadísticas"_s, m_statsCard));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const struct
    {
        const char16_t* icon;
        QColor tint;
        const char16_t* caption;
    } tiles[] = {
        {u"groups", Theme::main().accent, u"Clientes"},
        {u"request_quote", Theme::purple(), u"Presupuestos"},
        {u"task_alt", Theme::green(), u"Aceptados"},
        {u"pending", Theme::orange(), u"Pendientes"},
        {u"percent", Theme::main().accent, u"Aceptación"},
        {u"payments", Theme::green(), u"Importe aceptado"},
    };
    for (const auto& t : tiles) {
        auto* tile = new StatTile(QString::fromUtf16(t.icon), t.tint, QString::fromUtf16(t.caption), m_statsCard);
        tile->setDense(true);
        // Tiles fill two columns by index: index i goes to row i/2, column i%2, so the six tiles
        // form three rows and index 4 ("Aceptación") lands in row 2, column 0. This order must
        // match the values list in mostrarCuenta.
        grid->addWidget(tile, int(m_tiles.size() / 2), int(m_tiles.size() % 2));
        m_tiles.append(tile);
    }
    // Only the last tile, the accepted amount, uses the compact value display.
    m_tiles.last()->setCompactValue(true);
    m_statsCard->body()->addLayout(grid);
    return m_statsCard;
}

Card* MiCuentaScreen::buildInfo()
{
    m_infoCard = new Card(nullptr, 22);
    m_infoCard->setObjectName(u"infoCard"_s);
    m_infoCard->body()->setSpacing(10);
    m_infoCard->body()->addWidget(cardTitle(u"Información de la cuenta"_s, m_infoCard));
    const QStringList rows = {u"ID de usuario"_s, u"Rol"_s, u"Estado"_s, u"Miembro desde"_s};
    for (const QString& caption : rows) {
        // m_info is empty only before the first row, so a divider goes between rows, never above
        // the first.
        if (!m_info.isEmpty()) {
            auto* divider = new QFrame(m_infoCard);
            divider->setProperty("divider", true);
            m_infoCard->body()->addWidget(divider);
        }
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption, m_infoCard);
        label->setProperty("role", u"secondary"_s);
        auto* value = new QLabel(u"-"_s, m_infoCard);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setWordWrap(true);
        value->setStyleSheet(u"font-weight: 700;"_s);
        row->addWidget(label);
        row->addWidget(value, 1);
        m_infoCard->body()->addLayout(row);
        // The caption is the key infoValue looks up; mostrarCuenta uses these exact strings.
        m_info.append({caption, value});
    }
    m_infoCard->body()->addStretch(1);
    return m_infoCard;
}

Card* MiCuentaScreen::buildActions()
{
    auto* card = new Card(nullptr, 22);
    card->setObjectName(u"actionsCard"_s);
    card->body()->setSpacing(12);
    card->body()->addWidget(cardTitle(u"Acciones"_s, card));
    auto* password = Buttons::outlined(u"Cambiar contraseña"_s, u"lock"_s, card);
    password->setObjectName(u"changePassword"_s);
    password->setMinimumHeight(46);
    connect(password, &QPushButton::clicked, this, &MiCuentaScreen::cambiarContrasena);
    m_exportButton = Buttons::outlined(u"Descargar mis datos"_s, u"download"_s, card);
    m_exportButton->setObjectName(u"exportData"_s);
    m_exportButton->setMinimumHeight(46);
    m_exportButton->setToolTip(u"Tus clientes, presupuestos, pagos, materiales y agenda en planillas CSV"_s);
    connect(m_exportButton, &QPushButton::clicked, this, &MiCuentaScreen::descargarDatos);
    auto* logout = Buttons::outlined(u"Cerrar sesión"_s, u"logout"_s, card);
    logout->setObjectName(u"logout"_s);
    logout->setMinimumHeight(46);
    logout->setIcon(Icons::icon(u"logout"_s, Theme::danger()));
    logout->setStyleSheet(u"QPushButton { color: %1; border-color: %1; }"_s.arg(Theme::css(Theme::danger())));
    connect(logout, &QPushButton::clicked, this, &MiCuentaScreen::cerrarSesion);
    card->body()->addWidget(password);
    card->body()->addWidget(m_exportButton);
    card->body()->addWidget(logout);
    return card;
}

void MiCuentaScreen::arrangeCards(bool sideBySide)
{
    m_pairs->removeWidget(m_statsCard);
    m_pairs->removeWidget(m_infoCard);
    // Stats stay at (0, 0); info goes to (0, 1) side by side or (1, 0) stacked, and column 1
    // stretches only in the side-by-side case.
    m_pairs->addWidget(m_statsCard, 0, 0);
    m_pairs->addWidget(m_infoCard, sideBySide ? 0 : 1, sideBySide ? 1 : 0);
    m_pairs->setColumnStretch(0, 1);
    m_pairs->setColumnStretch(1, sideBySide ? 1 : 0);
}

bool MiCuentaScreen::cardsSideBySide() const
{
    return m_pairWatcher->isWide();
}

bool MiCuentaScreen::headerInRow() const
{
    return m_headerWatcher->isWide();
}

QString MiCuentaScreen::initials() const
{
    return m_avatar->initial();
}

QLabel* MiCuentaScreen::infoValue(const QString& row) const
{
    // Linear search by caption; an unknown caption returns nullptr, which mostrarCuenta would
    // dereference, so its captions must match buildInfo's.
    for (const auto& [caption, value] : m_info) {
        if (caption == row) {
            return value;
        }
    }
    return nullptr;
}

StatTile* MiCuentaScreen::statTile(const QString& caption) const
{
    // Matched by caption text; nullptr when no tile carries it.
    for (StatTile* t : m_tiles) {
        if (t->caption() == caption) {
            return t;
        }
    }
    return nullptr;
}

void MiCuentaScreen::cargarCuenta()
{
    setLoading(true);
    // The old error is cleared, but m_account keeps the last loaded account until a load succeeds.
    m_error.clear();
    // Both requests start before anything waits, so they run at the same time.
    const QFuture<UserRecordResult> user = UserService(m_context.api).me();
    const QFuture<AccountResult> account = AccountService(m_context.api).me();
    whenDone(QtFuture::whenAll(user, account), this, [this, user, account](const auto&) {
        // A future with no result, for example one that failed, counts as missing data rather than
        // being read.
        const std::optional<QJsonObject> record = user.resultCount() ? user.result() : std::nullopt;
        // An account error with a message wins; otherwise a missing user record or account result
        // gives the generic text, and only when both are present is the account shown.
        if (account.resultCount() && !account.result().ok()) {
            m_error = sinException(account.result().error().message());
        } else if (!record || !account.resultCount()) {
            m_error = u"No se pudo obtener la información de la cuenta."_s;
        } else {
            mostrarCuenta(account.result().value(), *record);
        }
        // Called on every path, so the page always leaves the loading state and setLoading picks
        // error or content.
        setLoading(false);
    });
}

void MiCuentaScreen::mostrarCuenta(const AccountModel& account, const QJsonObject& user)
{
    m_account = account;
    m_user = user;
    showProfile();
    const AccountStats& s = account.stats();
    const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
    // The six values follow the tile order from buildStats, and the loop relies on both lists
    // having the same length. The rate shows one decimal, for example 66.666 becomes "66.7%".
    const QStringList values = {
        QString::number(s.clientsTotal),
        QString::number(s.budgetsTotal),
        QString::number(s.accepted),
        QString::number(s.pending),
        QString::number(s.acceptanceRate, 'f', 1) + u"%"_s,
        MoneyFormat::spaced(s.acceptedAmount),
    };
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setValue(values[i]);
    }
    const CuentaReglas::Estado estado = CuentaReglas::estado(account.status());
    infoValue(u"ID de usuario"_s)->setText(orDash(UserRecord::id(user)));
    infoValue(u"Rol"_s)->setText(CuentaReglas::rol(account.role()));
    infoValue(u"Estado"_s)->setText(estado.texto);
    infoValue(u"Miembro desde"_s)->setText(orDash(UserRecord::createdAt(user)));
    // An inactive state shows a block icon in the danger colour instead of the green check.
    m_status->set(estado.texto, estado.activa ? u"verified_user"_s : u"block"_s,
                  estado.activa ? Theme::green() : Theme::danger());
}

void MiCuentaScreen::showProfile()
{
    // Requires m_account to be set; every caller runs after it has been assigned.
    const AccountProfile& p = m_account->profile();
    const QString name = p.name.trimmed().isEmpty() ? u"Usuario"_s : p.name;
    // wrappable lets long names and addresses break even without spaces; a blank e-mail shows "-",
    // while blank phone and city rows are hidden.
    m_name->setText(wrappable(name));
    m_email->setText(wrappable(p.email.trimmed().isEmpty() ? u"-"_s : p.email));
    m_phone->setText(wrappable(p.phone));
    m_city->setText(wrappable(p.city));
    m_phoneRow->setVisible(!p.phone.trimmed().isEmpty());
    m_cityRow->setVisible(!p.city.trimmed().isEmpty());
    m_avatar->setInitials(CuentaReglas::iniciales(p.name));
    const std::optional<QString>& image = m_account->profileImage();
    // Only a non-blank image becomes an asset URL through the api client; otherwise the avatar
    // receives an empty URL.
    m_avatar->setImageUrl(image && !image->trimmed().isEmpty() ? m_context.api->assetUrl(*image) : QString());
}

void MiCuentaScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_refresh->setEnabled(!loading);
    // After loading ends, an error message or a missing account shows the error page, with a
    // fallback text when no message was set; only then does the content page appear.
    if (loading) {
        m_pages->setCurrentWidget(m_loadingPage);
    } else if (!m_error.isEmpty() || !m_account) {
        m_errorPanel->setMessage(m_error.isEmpty() ? u"No se encontraron los datos de la cuenta."_s : m_error);
        m_pages->setCurrentWidget(m_errorPage);
    } else {
        m_pages->setCurrentWidget(m_content);
    }
    Q_EMIT loadingChanged(loading);
}
