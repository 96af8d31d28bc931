/*
 * Shows the admin alerts: a header whose colour, icon and text depend on the pending count, three
 * count tiles, a note on internal support, and one action card per alert. cargar fetches the
 * summary and the items. mostrar restyles the header and rebuilds the cards. A card with a target
 * leads through abrirDestino either to another admin screen or to a request signal. The technical
 * centre and support inbox signals are emitted only when something is connected to them.
 */
#include "screens/admin/admin_alerts_screen.h"

#include "admin/actividad_admin.h"
#include "api/async.h"
#include "screens/admin/admin_account_deletions_screen.h"
#include "screens/admin/admin_users_screen.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "services/admin_service.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/stat_tile.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QStackedWidget>
#include <QToolButton>

AdminAlertsScreen::AdminAlertsScreen(const AppContext& context, bool withBack, QWidget* parent)
    : AdminPage(QStringLiteral("AdminAlertsScreen"), QStringLiteral("Alertas"), QStringLiteral("Actualizar"), withBack,
                parent)
    , m_context(context)
{
    QWidget* host = content();
    // The frame has its own object name so mostrar can restyle it by selector. WA_StyledBackground
    // makes the style sheet's gradient background paint.
    m_header = new QFrame(host);
    m_header->setObjectName(QStringLiteral("alertsHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(22, 20, 22, 20);
    headerRow->setSpacing(16);
    // The icon label uses the icon font. Its glyph and colour are set on every mostrar.
    m_headerIcon = new QLabel(m_header);
    m_headerIcon->setFont(Icons::font(36));
    headerRow->addWidget(m_headerIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    m_headerTitle = new QLabel(m_header);
    m_headerTitle->setObjectName(QStringLiteral("headerTitle"));
    m_headerTitle->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; background: transparent;"));
    texts->addWidget(m_headerTitle);
    m_headerLine = new QLabel(m_header);
    m_headerLine->setWordWrap(true);
    m_headerLine->setStyleSheet(QStringLiteral("background: transparent;"));
    texts->addWidget(m_headerLine);
    headerRow->addLayout(texts, 1);
    column()->addWidget(m_header);

    // Four tile columns when the screen is 700 px wide or more, two below that.
    m_statGrid = new TileGrid([this](int) { return width() >= 700 ? 4 : 2; });
    m_stats = {new StatTile(QStringLiteral("notifications"), Theme::main().accent, QStringLiteral("Pendientes")),
               new StatTile(QStringLiteral("error_outline"), Theme::danger(), QStringLiteral("Críticas")),
               new StatTile(QStringLiteral("warning"), Theme::orange(), QStringLiteral("Atención"))};
    QList<QWidget*> tiles;
    for (StatTile* t : std::as_const(m_stats)) {
        t->setDense(true);
        tiles.append(t);
    }
    m_statGrid->setTiles(tiles);
    column()->addWidget(m_statGrid);

    auto* note = new Card(host, 16);
    auto* noteRow = new QHBoxLayout;
    // Its glyph and colour show whether the reply flagged support as ready; both are set in
    // mostrar.
    m_supportIcon = new QLabel(note);
    m_supportIcon->setFont(Icons::font(24));
    noteRow->addWidget(m_supportIcon, 0, Qt::AlignTop);
    auto* noteText = new QLabel(QStringLiteral("Consultas internas: estructura preparada. En una futura versión, las "
                                               "dudas o pedidos de soporte enviados por usuarios podrán aparecer "
                                               "directamente acá."),
                                note);
    noteText->setWordWrap(true);
    noteText->setProperty("role", QStringLiteral("secondary"));
    noteRow->addWidget(noteText, 1);
    note->body()->addLayout(noteRow);
    column()->addWidget(note);

    // The empty label becomes a page of the stacked area. The alert cards are parented to the box
    // and laid out in the column.
    const CardArea area = addCardArea(new QLabel(QStringLiteral("No hay alertas pendientes."), nullptr), 10);
    m_area = area.stack;
    m_cardsBox = area.box;
    m_cardsColumn = area.cards;

    connect(this, &AdminPage::refreshRequested, this, &AdminAlertsScreen::cargar);
    cargar();
}

AdminAlertsScreen::Lista AdminAlertsScreen::lista() const
{
    return Lista(m_area->currentIndex());
}

QString AdminAlertsScreen::headerTitle() const
{
    return m_headerTitle->text();
}

void AdminAlertsScreen::cargar()
{
    setLoading(m_first);
    m_area->setCurrentIndex(int(Lista::Cargando));
    // Refresh stays disabled until the reply arrives, so the button can't start a second load
    // meanwhile.
    refreshButton()->setEnabled(false);
    whenDone(AdminService(m_context.api).alertas(), this, [this](const AdminResult& r) {
        m_first = false;
        setLoading(false);
        refreshButton()->setEnabled(true);
        // On failure the error is shown, but the summary and cards are still rebuilt from r.data.
        // Missing counts then read as 0, so the header turns to its calm state.
        if (!r.ok) {
            SnackBar::show(this, r.message.isEmpty() ? QStringLiteral("No se pudieron cargar las alertas.") : r.message,
                           SnackBar::Kind::Error);
        }
        const QJsonObject summary = r.data.value(QLatin1String("summary")).toObject();
        // toInteger yields 0 for a missing or non-numeric value. The same holds for the critical
        // and warning tiles.
        m_pending = summary.value(QLatin1String("pending")).toInteger();
        m_supportReady = r.data.value(QLatin1String("support_ready")).toBool();
        m_stats.at(0)->setValue(QString::number(m_pending));
        m_stats.at(1)->setValue(QString::number(summary.value(QLatin1String("critical")).toInteger()));
        m_stats.at(2)->setValue(QString::number(summary.value(QLatin1String("warning")).toInteger()));
        QList<QJsonObject> items;
        for (const QJsonValue& v : r.data.value(QLatin1String("items")).toArray()) {
            if (v.isObject()) {
                items.append(v.toObject());
            }
        }
        mostrar(items);
        Q_EMIT loaded();
    });
}

void AdminAlertsScreen::mostrar(const QList<QJsonObject>& items)
{
    const bool calma = m_pending == 0;
    const QColor tone = calma ? Theme::green() : Theme::orange();
    // The header gradient runs from the tone at 28% opacity to the card colour, with a border in
    // the full tone.
    QColor from = tone;
    from.setAlphaF(0.28f);
    QColor to = Theme::main().card;
    m_header->setStyleSheet(QStringLiteral("#alertsHeader { border-radius: 20px; border: 1px solid %1;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3); }")
                                .arg(Theme::css(tone), Theme::css(from), Theme::css(to)));
    m_headerIcon->setText(Icons::glyph(calma ? QStringLiteral("check_circle") : QStringLiteral("notifications_active")));
    m_headerIcon->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-family: \"Material Icons\";"
                                               " font-size: 36px;")
                                    .arg(Theme::css(tone)));
    m_headerTitle->setText(calma ? QStringLiteral("Todo en orden") : ActividadAdmin::pendientes(m_pending));
    m_headerLine->setText(calma ? QStringLiteral("No hay nada que requiera tu atención ahora.")
                                : QStringLiteral("Prioridades administrativas de Obranova."));
    m_supportIcon->setText(Icons::glyph(m_supportReady ? QStringLiteral("support_agent") : QStringLiteral("hourglass_empty")));
    m_supportIcon->setStyleSheet(QStringLiteral("color: %1; font-family: \"Material Icons\"; font-size: 24px;")
                                     .arg(Theme::css(m_supportReady ? Theme::green() : Theme::main().textSecondary)));

    // The previous cards are deleted at once, which also takes them out of the column's layout,
    // before new ones are built.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const QJsonObject& a : items) {
        const QString priority = ActividadAdmin::prioridad(a);
        const QColor color = AdminPage::color(ActividadAdmin::tonoPrioridad(priority));
        QString title = ActividadAdmin::texto(a, "title");
        // Only a missing or null title becomes "Alerta"; any other value keeps what texto
        // returned.
        if (!a.contains(QLatin1String("title")) || a.value(QLatin1String("title")).isNull()) {
            title = QStringLiteral("Alerta");
        }
        const QString target = ActividadAdmin::texto(a, "target");
        // The chevron is shown only when the alert has a target, since only those cards open
        // something.
        auto* card = new TarjetaAccion(TarjetaAccion::Forma::Fila, ActividadAdmin::iconoAlerta(ActividadAdmin::texto(a, "type")),
                                       color, title, wrappable(ActividadAdmin::texto(a, "message")), 4,
                                       target.isEmpty() ? QString() : QStringLiteral("chevron_right"), m_cardsBox);
        card->setProperty("target", target);
        const QString detail = ActividadAdmin::texto(a, "detail");
        if (!detail.isEmpty()) {
            // Under the message, in the priority's colour.
            auto* texts = qobject_cast<QBoxLayout*>(card->layout()->itemAt(1)->layout());
            auto* line = new QLabel(wrappable(detail), card);
            line->setObjectName(QStringLiteral("alertDetail"));
            line->setTextFormat(Qt::PlainText);
            line->setWordWrap(true);
            line->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 700; background: transparent;")
                                    .arg(Theme::css(color)));
            if (texts) {
                texts->addWidget(line);
            }
        }
        // Cards without a target are made inert, with an arrow cursor and no focus, and get no
        // press handler.
        if (target.isEmpty()) {
            card->setCursor(Qt::ArrowCursor);
            card->setFocusPolicy(Qt::NoFocus);
        } else {
            connect(card, &TarjetaAccion::pressed, this, [this, target] { abrirDestino(target); });
        }
        m_cardsColumn->addWidget(card);
        m_cards.append(card);
    }
    // The empty page shows when the reply held no object items.
    m_area->setCurrentIndex(int(items.isEmpty() ? Lista::Vacia : Lista::Alertas));
}

void AdminAlertsScreen::abrirDestino(const QString& target)
{
    // "users" and "deletions" open new admin screens through abrirPantalla. Unknown targets do
    // nothing.
    if (target == QLatin1String("users")) {
        abrirPantalla(new AdminUsersScreen(m_context, true));
    } else if (target == QLatin1String("deletions")) {
        abrirPantalla(new AdminAccountDeletionsScreen(m_context));
    } else if (target == QLatin1String("centro_tecnico")) {
        // Emitted only when connected, so a screen without that link ignores the target.
        if (isSignalConnected(QMetaMethod::fromSignal(&AdminAlertsScreen::centroTecnicoAdminRequested))) {
            Q_EMIT centroTecnicoAdminRequested(this);
        }
    } else if (target == QLatin1String("support")) {
        // The inbox opens where it is connected; otherwise the alert only says it is coming.
        if (isSignalConnected(QMetaMethod::fromSignal(&AdminAlertsScreen::supportInboxRequested))) {
            Q_EMIT supportInboxRequested(this);
        } else {
            SnackBar::show(this, QStringLiteral("La bandeja de consultas internas ya está preparada. La conexión desde "
                                                "la app se agregará en una próxima versión."));
        }
    }
}
