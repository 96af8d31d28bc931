/*
 * Builds the home dashboard in a wide or compact arrangement and fills it from data the caller
 * pushes in. The constructor runs the build* helpers in a fixed order. They create labels and
 * record them, either in member pointers or in m_metricValues (keyed by tile title) and
 * m_summaryValues (keyed by stats key). setStats, setIngresos, setPendientes and refreshTexts
 * later write into those labels. Each clickable tile is a QPushButton whose children ignore the
 * mouse, so the tile gets the click. Clicks are mapped to signals by the tile's index. The
 * next-job texts keep their full value in the tooltip, and the shown text is cut to fit again on
 * every resize.
 */
#include "screens/home/home_dashboard.h"

#include "format/date_format.h"
#include "home/dashboard_textos.h"
#include "screens/home/activity_chart.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A card that is a button as a whole; its labels let the clicks through.
// `height` is the card's least height (the theme's buttons are much lower).
QPushButton* clickableCard(const QString& name, int height, QWidget* parent)
{
    // The object name doubles as the stylesheet selector, so each card's rules reach only that
    // card and not the buttons inside other cards.
    auto* card = new QPushButton(parent);
    card->setObjectName(name);
    card->setCursor(Qt::PointingHandCursor);
    // min-height is height less 2 because the 1-pixel border above and below adds 2, so a card
    // asked for 84 is at least 84 pixels tall overall.
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 18px;"
                                       " text-align: left; padding: 0; min-height: %5px; }"
                                       "#%1:hover, #%1:focus { border-color: %4; }")
                            .arg(name, Theme::css(Theme::main().card), Theme::css(Theme::main().border),
                                 Theme::css(Theme::main().accent), QString::number(height - 2)));
    return card;
}

// Must run after the card's children exist. Any child added later still takes mouse events and
// would keep them from the button.
void letClicksThrough(QWidget* card)
{
    for (QWidget* child : card->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Builds a round badge: the radius is half the size, and the glyph font is a bit larger than half.
// For size 44 that gives radius 22 and a 24-pixel glyph on a wash of the tint at 16% opacity.
QLabel* roundIcon(const QString& icon, const QColor& tint, int size, QWidget* parent)
{
    auto* badge = new QLabel(Icons::glyph(icon), parent);
    QColor wash = tint;
    wash.setAlphaF(0.16f);
    badge->setFixedSize(size, size);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px; font-family: \"Material Icons\";"
                                        " font-size: %4px;")
                             .arg(Theme::css(wash), Theme::css(tint))
                             .arg(size / 2)
                             .arg(size / 2 + 2));
    return badge;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    return label;
}

// One figure tile in buildMetrics. The title is also the key under which the value label is stored
// in m_metricValues.
struct Metric
{
    QString icon;
    QColor tint;
    QString title;
    QString subtitle;
};

} // namespace

// The builders must run before setStats, setPendientes and refreshTexts, which dereference the
// labels they create. buildNextCard runs exactly once in either form: in the header when wide, and
// as its own row when compact.
HomeDashboard::HomeDashboard(Form form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("homeDashboard"));
    const bool wide = form == Form::Wide;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(wide ? 32 : 16, wide ? 28 : 8, wide ? 32 : 16, 24);
    column->setSpacing(wide ? 18 : 14);
    if (wide) {
        // 1200 plus the 32-pixel left and right margins, so the content itself never grows wider
        // than 1200.
        setMaximumWidth(1200 + 64);
    }
    column->addWidget(buildHeader());
    if (!wide) {
        column->addWidget(buildNextCard());
    }
    column->addWidget(buildMetrics());
    if (wide) {
        auto* row = new QHBoxLayout;
        row->setSpacing(18);
        auto* chartCard = new Card(this, 20);
        chartCard->setObjectName(QStringLiteral("activityCard"));
        chartCard->body()->addWidget(heading(QStringLiteral("Actividad de presupuestos"), chartCard));
        // The chart exists only in the wide form. m_activity stays null in compact, and setStats
        // checks it before use.
        m_activity = new ActivityChart(chartCard);
        m_activity->setFixedHeight(220 - 40);
        chartCard->body()->addWidget(m_activity);
        row->addWidget(chartCard, 3);
        row->addWidget(buildSummary(), 2);
        column->addLayout(row);
        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(18);
        bottom->addWidget(buildTip(), 1);
        bottom->addWidget(buildActions(), 1);
        column->addLayout(bottom);
    } else {
        column->addWidget(buildSummary());
        column->addWidget(buildTip());
        column->addWidget(buildActions());
    }
    column->addStretch(1);
    // Starts from an empty map and no reminders, so every figure reads 0 and the next-job card
    // reads "Cargando agenda..." until the caller pushes data.
    setStats({});
    setPendientes(std::nullopt);
    refreshTexts();
}

// Greeting and date on the left, taking the spare width. When wide, the next-job card is fixed at
// 390 pixels and a refresh button sits to its right; compact gets neither here.
QWidget* HomeDashboard::buildHeader()
{
    const bool wide = m_form == Form::Wide;
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_greeting = new QLabel(holder);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_greeting->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(wide ? 30 : 26));
    m_greeting->setWordWrap(true);
    texts->addWidget(m_greeting);
    m_date = new QLabel(holder);
    m_date->setObjectName(QStringLiteral("longDate"));
    m_date->setProperty("role", QStringLiteral("subtitle"));
    texts->addWidget(m_date);
    row->addLayout(texts, 1);
    if (wide) {
        QWidget* next = buildNextCard();
        next->setFixedWidth(390);
        row->addWidget(next, 0, Qt::AlignVCenter);
        auto* refresh = Buttons::icon(QStringLiteral("refresh"), QStringLiteral("Actualizar"), Theme::main().text, holder);
        refresh->setObjectName(QStringLiteral("dashboardRefresh"));
        // Refresh is only a signal; reloading belongs to whoever listens.
        connect(refresh, &QToolButton::clicked, this, &HomeDashboard::refreshRequested);
        row->addWidget(refresh, 0, Qt::AlignVCenter);
    }
    return holder;
}

// Sets m_nextCaption, m_nextTitle and m_nextLine, which setPendientes and elideNext use. Clicking
// the card requests the agenda page.
QWidget* HomeDashboard::buildNextCard()
{
    QPushButton* card = clickableCard(QStringLiteral("nextJobCard"), 84, this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    row->addWidget(roundIcon(QStringLiteral("event"), Theme::purple(), 44, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_nextCaption = new QLabel(card);
    m_nextCaption->setProperty("role", QStringLiteral("caption"));
    m_nextCaption->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700;"));
    texts->addWidget(m_nextCaption);
    m_nextTitle = new QLabel(card);
    m_nextTitle->setObjectName(QStringLiteral("nextTitle"));
    m_nextTitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    // A small minimum width lets the layout shrink the labels below their text width; elideNext
    // then cuts the text to fit.
    m_nextTitle->setMinimumWidth(10);
    texts->addWidget(m_nextTitle);
    m_nextLine = new QLabel(card);
    m_nextLine->setObjectName(QStringLiteral("nextLine"));
    m_nextLine->setProperty("role", QStringLiteral("secondary"));
    m_nextLine->setMinimumWidth(10);
    texts->addWidget(m_nextLine);
    row->addLayout(texts, 1);
    row->addWidget(Icons::label(QStringLiteral("chevron_right"), 22, Theme::main().textSecondary, card));
    letClicksThrough(card);
    connect(card, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(DashboardPage::Agenda); });
    return card;
}

QWidget* HomeDashboard::buildMetrics()
{
    const bool wide = m_form == Form::Wide;
    auto* holder = new QWidget(this);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(wide ? 16 : 12);
    // The order matters: the click handler below maps each tile by its index in this list.
    const QList<Metric> metrics{
        {QStringLiteral("request_quote"), Theme::main().accent, QStringLiteral("Presupuestos"), QStringLiteral("Total")},
        {QStringLiteral("people"), Theme::purple(), QStringLiteral("Clientes"), QStringLiteral("Total")},
        {QStringLiteral("attach_money"), Theme::green(), QStringLiteral("Facturado"), QStringLiteral("Este mes")},
        {QStringLiteral("engineering"), Theme::orange(), QStringLiteral("En ejecución"), QStringLiteral("Trabajos")},
    };
    for (int i = 0; i < metrics.size(); ++i) {
        const Metric& m = metrics.at(i);
        // Names metric0 to metric3 keep each tile's stylesheet selector unique. The fixed height
        // matches the minimum given to clickableCard.
        QPushButton* tile = clickableCard(QStringLiteral("metric%1").arg(i), wide ? 142 : 128, holder);
        tile->setAccessibleName(m.title);
        tile->setFixedHeight(wide ? 142 : 128);
        auto* col = new QVBoxLayout(tile);
        col->setContentsMargins(16, 14, 16, 14);
        col->setSpacing(4);
        col->addWidget(roundIcon(m.icon, m.tint, 36, tile));
        col->addStretch(1);
        auto* title = new QLabel(m.title, tile);
        title->setProperty("role", QStringLiteral("secondary"));
        title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700;"));
        col->addWidget(title);
        // Starts at "0"; setStats (or setIngresos for "Facturado") replaces it through
        // m_metricValues.
        auto* value = new QLabel(QStringLiteral("0"), tile);
        value->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(wide ? 26 : 22));
        value->setMinimumWidth(10);
        col->addWidget(value);
        m_metricValues.insert(m.title, value);
        auto* sub = new QLabel(m.subtitle, tile);
        sub->setProperty("role", QStringLiteral("caption"));
        sub->setStyleSheet(QStringLiteral("font-size: 11px;"));
        col->addWidget(sub);
        letClicksThrough(tile);
        // Index 0 opens quotes, 1 clients, 2 emits ingresosRequested, and 3 ("En ejecución") opens
        // the agenda.
        connect(tile, &QPushButton::clicked, this, [this, i] {
            switch (i) {
            case 0:
                Q_EMIT pageRequested(DashboardPage::Presupuestos);
                break;
            case 1:
                Q_EMIT pageRequested(DashboardPage::Clientes);
                break;
            case 2:
                Q_EMIT ingresosRequested();
                break;
            default:
                Q_EMIT pageRequested(DashboardPage::Agenda);
                break;
            }
        });
        // Wide places all four tiles in row 0. Compact makes a 2×2 grid, so tile 3 goes to row 1,
        // column 1.
        grid->addWidget(tile, wide ? 0 : i / 2, wide ? i : i % 2);
    }
    return holder;
}

// Builds the four counts under "Resumen de hoy". Their labels are stored in m_summaryValues under
// the stats keys, and setStats reads those same keys from the map.
QWidget* HomeDashboard::buildSummary()
{
    const bool wide = m_form == Form::Wide;
    auto* card = new Card(this, 20);
    card->setObjectName(QStringLiteral("summaryCard"));
    card->body()->addWidget(heading(QStringLiteral("Resumen de hoy"), card));
    card->body()->addSpacing(6);
    struct Entry
    {
        QString key, label, icon;
        QColor tint;
    };
    const QList<Entry> entries{
        {QStringLiteral("presupuestos"), QStringLiteral("Presup."), QStringLiteral("send"), Theme::main().accent},
        {QStringLiteral("aceptados"), QStringLiteral("Aceptados"), QStringLiteral("check_circle"), Theme::green()},
        {QStringLiteral("pendientes"), QStringLiteral("Pendientes"), QStringLiteral("notifications"), Theme::orange()},
        {QStringLiteral("en_ejecucion"), QStringLiteral("En ejecución"), QStringLiteral("engineering"), Theme::purple()},
    };
    // Wide stacks one line per entry (badge, label, value). Compact sets the four entries side by
    // side, each a centred column with equal stretch.
    auto* layout = wide ? static_cast<QBoxLayout*>(new QVBoxLayout) : static_cast<QBoxLayout*>(new QHBoxLayout);
    layout->setSpacing(wide ? 10 : 6);
    for (const Entry& e : entries) {
        auto* value = new QLabel(QStringLiteral("0"), card);
        value->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
        m_summaryValues.insert(e.key, value);
        auto* label = new QLabel(e.label, card);
        label->setProperty("role", QStringLiteral("secondary"));
        if (wide) {
            auto* line = new QHBoxLayout;
            line->setSpacing(12);
            line->addWidget(roundIcon(e.icon, e.tint, 34, card));
            line->addWidget(label, 1);
            line->addWidget(value);
            layout->addLayout(line);
        } else {
            auto* small = new QVBoxLayout;
            small->setSpacing(4);
            small->addWidget(roundIcon(e.icon, e.tint, 34, card), 0, Qt::AlignHCenter);
            small->addWidget(value, 0, Qt::AlignHCenter);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("font-size: 11px;"));
            small->addWidget(label);
            layout->addLayout(small, 1);
        }
    }
    card->body()->addLayout(layout);
    return card;
}

QWidget* HomeDashboard::buildTip()
{
    // The tip text is set by refreshTexts from the current date. The button under it requests the
    // technical centre page.
    auto* card = new Card(this, 20);
    card->setObjectName(QStringLiteral("tipCard"));
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(roundIcon(QStringLiteral("tips_and_updates"), Theme::orange(), 34, card));
    head->addWidget(heading(QStringLiteral("Consejo del día"), card), 1);
    card->body()->addLayout(head);
    m_tip = new QLabel(card);
    m_tip->setObjectName(QStringLiteral("tipText"));
    m_tip->setWordWrap(true);
    m_tip->setStyleSheet(QStringLiteral("font-size: 14px;"));
    card->body()->addWidget(m_tip);
    card->body()->addStretch(1);
    auto* library = Buttons::outlined(QStringLiteral("Centro Técnico"), QStringLiteral("menu_book"), card);
    library->setObjectName(QStringLiteral("tipLibraryButton"));
    connect(library, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(DashboardPage::CentroTecnico); });
    card->body()->addWidget(library, 0, Qt::AlignLeft);
    return card;
}

QWidget* HomeDashboard::buildActions()
{
    const bool wide = m_form == Form::Wide;
    auto* card = new Card(this, 20);
    card->setObjectName(QStringLiteral("actionsCard"));
    card->body()->addWidget(heading(QStringLiteral("Acciones rápidas"), card));
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    struct Action
    {
        QString name, icon, text;
        QColor tint;
    };
    const QList<Action> actions{
        {QStringLiteral("actionNuevoPresupuesto"), QStringLiteral("note_add"), QStringLiteral("Nuevo\npresupuesto"),
         Theme::main().accent},
        {QStringLiteral("actionNuevoCliente"), QStringLiteral("person_add"), QStringLiteral("Nuevo\ncliente"),
         Theme::purple()},
        {QStringLiteral("actionAgenda"), QStringLiteral("event"), QStringLiteral("Abrir\nagenda"), Theme::green()},
        {QStringLiteral("actionIa"), QStringLiteral("auto_awesome"), QStringLiteral("Asistente IA\nPróximamente"),
         Theme::orange()},
    };
    for (int i = 0; i < actions.size(); ++i) {
        const Action& a = actions.at(i);
        QPushButton* tile = clickableCard(a.name, wide ? 74 : 96, card);
        // The accessible name is the tile text on one line, for example "Nuevo presupuesto".
        tile->setAccessibleName(QString(a.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        auto* layout = wide ? static_cast<QBoxLayout*>(new QHBoxLayout(tile)) : static_cast<QBoxLayout*>(new QVBoxLayout(tile));
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(wide ? 12 : 6);
        layout->addWidget(roundIcon(a.icon, a.tint, 36, tile), 0, wide ? Qt::AlignVCenter : Qt::AlignHCenter);
        auto* label = new QLabel(a.text, tile);
        label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700;").arg(wide ? 13 : 11));
        label->setAlignment(wide ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(label, 1);
        letClicksThrough(tile);
        // Wide makes a 2×2 grid (tile 3 at row 1, column 1). Compact puts all four in one row.
        grid->addWidget(tile, wide ? i / 2 : 0, wide ? i % 2 : i);
        // Index 0 requests a new quote, 1 clients, 2 the agenda, and 3 the assistant.
        connect(tile, &QPushButton::clicked, this, [this, i] {
            switch (i) {
            case 0:
                Q_EMIT newQuoteRequested();
                break;
            case 1:
                Q_EMIT pageRequested(DashboardPage::Clientes);
                break;
            case 2:
                Q_EMIT pageRequested(DashboardPage::Agenda);
                break;
            default:
                Q_EMIT openIaRequested();
                break;
            }
        });
    }
    card->body()->addLayout(grid);
    return card;
}

void HomeDashboard::setDisplayName(const QString& name)
{
    m_name = name;
    refreshTexts();
}

// Missing keys read as an invalid QVariant, whose toLongLong is 0, so an empty map shows every
// count as 0. "Facturado" is not touched here.
void HomeDashboard::setStats(const QVariantMap& stats)
{
    m_stats = stats;
    auto count = [this](const char* key) { return m_stats.value(QLatin1String(key)).toLongLong(); };
    m_metricValues.value(QStringLiteral("Presupuestos"))->setText(QString::number(count("presupuestos")));
    m_metricValues.value(QStringLiteral("Clientes"))->setText(QString::number(count("clientes")));
    m_metricValues.value(QStringLiteral("En ejecución"))->setText(QString::number(count("en_ejecucion")));
    // Each summary label shows the stats value stored under the key it was registered with in
    // buildSummary.
    for (auto it = m_summaryValues.cbegin(); it != m_summaryValues.cend(); ++it) {
        it.value()->setText(QString::number(m_stats.value(it.key()).toLongLong()));
    }
    if (m_activity) {
        // The chart gets five counts in this order: pending, accepted, in progress, finished and
        // rejected.
        m_activity->setValues({count("pendientes"), count("aceptados"), count("en_ejecucion"), count("finalizados"),
                               count("rechazados")});
    }
}

void HomeDashboard::setIngresos(const QVariant& ingresos)
{
    m_metricValues.value(QStringLiteral("Facturado"))->setText(DashboardTextos::facturado(ingresos));
}

// Shows one of three states. No list means still loading; a list with no upcoming job gives "No
// tenés trabajos próximos"; otherwise the caption, title and line describe the next job that
// DashboardTextos picks for today.
void HomeDashboard::setPendientes(const std::optional<QList<Reminder>>& pendientes)
{
    const QDate today = QDate::currentDate();
    const std::optional<Reminder> next = pendientes ? DashboardTextos::proximoTrabajo(*pendientes, today) : std::nullopt;
    if (!pendientes) {
        m_nextCaption->setText(QStringLiteral("Agenda"));
        m_nextTitle->setText(QStringLiteral("Cargando agenda..."));
        m_nextLine->clear();
    } else if (!next) {
        m_nextCaption->setText(QStringLiteral("Agenda"));
        m_nextTitle->setText(QStringLiteral("No tenés trabajos próximos"));
        m_nextLine->clear();
    } else {
        m_nextCaption->setText(QStringLiteral("Próximo trabajo"));
        m_nextTitle->setText(next->titulo);
        m_nextLine->setText(DashboardTextos::lineaProximo(*next, today));
    }
    // The full texts are kept in the tooltips. nextTitle, nextLine and elideNext read them back
    // from there, so cutting the shown text never loses anything.
    for (QLabel* label : {m_nextTitle, m_nextLine}) {
        label->setToolTip(label->text());
    }
    // The second line hides when it has no text, so an empty line takes no room in the loading or
    // empty state.
    m_nextLine->setVisible(!m_nextLine->toolTip().isEmpty());
    elideNext();
}

void HomeDashboard::elideNext()
{
    // One line each, cut with an ellipsis to the card's width; the whole text in the tooltip.
    const int room = std::max(60, m_nextTitle->parentWidget()->width() - 110);
    for (QLabel* label : {m_nextTitle, m_nextLine}) {
        // Always cuts from the tooltip, not from the current text, so a wider card shows again the
        // characters a narrower one cut.
        label->setText(label->fontMetrics().elidedText(label->toolTip(), Qt::ElideRight, room));
    }
}

void HomeDashboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cuts the text again to the new width after the layout has resized the card.
    elideNext();
}

void HomeDashboard::refreshTexts()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString separator = m_form == Form::Wide ? QStringLiteral(", ") : QStringLiteral(",\n");
    // The greeting goes through wrappable before display. greetingText passes the label text back
    // through unwrappable, so callers get the greeting as it was built.
    m_greeting->setText(wrappable(DateFormat::greeting(now.time()) + separator + m_name + QStringLiteral("! 👋")));
    m_date->setText(DateFormat::longDate(now.date()));
    m_tip->setText(DashboardTextos::consejoDelDia(now.date()));
}

QString HomeDashboard::greetingText() const
{
    return unwrappable(m_greeting->text());
}

QString HomeDashboard::dateText() const
{
    return m_date->text();
}

QString HomeDashboard::nextTitle() const
{
    // Returns the full title from the tooltip, not the text as cut on screen.
    return m_nextTitle->toolTip();
}

QString HomeDashboard::nextLine() const
{
    return m_nextLine->toolTip();
}

QString HomeDashboard::metricValue(const QString& title) const
{
    QLabel* label = m_metricValues.value(title);
    // An unknown title gives an empty string instead of dereferencing a missing label.
    return label ? label->text() : QString();
}

QString HomeDashboard::tipText() const
{
    return m_tip->text();
}
