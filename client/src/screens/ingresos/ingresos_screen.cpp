/*
 * Shows one month of earnings. A title bar sits above a month selector card, and under it a stack
 * holds a loading page, an error page and a content page. cargar asks IngresosService for the
 * chosen month, drops any answer that is no longer the newest, and hands a good summary to
 * mostrar. mostrar fills labels it finds by their object names, which buildHero and buildCostos
 * set. mostrarVista picks which page of the stack shows. The selector steps the month with
 * cambiarMes, and buttons open EvolucionDialog or push PorCobrarScreen.
 */
#include "screens/ingresos/ingresos_screen.h"

#include "api/async.h"
#include "ingresos/ganancias.h"
#include "screens/ingresos/evolucion_dialog.h"
#include "screens/ingresos/por_cobrar_screen.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "ingresos/ingresos_aritmetica.h"
#include "services/ingresos_service.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/error_panel.h"
#include "widgets/icons.h"
#include "widgets/navigation_stack.h"
#include "widgets/refresh_keys.h"
#include "widgets/scroll_column.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MaxContentWidth = 900;

QString colorDe(Dinero ganancia)
{
    return Theme::css(ganancia.esNegativo() ? Theme::danger() : Theme::green());
}

} // namespace

IngresosScreen::IngresosScreen(const AppContext& context, QWidget* parent, const QDate& hoy)
    : QWidget(parent)
    , m_context(context)
    , m_hoy(hoy)
    , m_periodo(QDate(hoy.year(), hoy.month(), 1))
{
    Theme::paintBackground(this, u"IngresosScreen"_s, Theme::main().background);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new TitleBar(u"Ganancias"_s, this);
    auto* chart = Buttons::icon(u"bar_chart"_s, u"Evolución 6 meses / 1 año"_s, Theme::main().text, bar);
    chart->setObjectName(u"evolucionBarButton"_s);
    connect(chart, &QToolButton::clicked, this, &IngresosScreen::abrirEvolucion);
    auto* refresh = Buttons::icon(u"refresh"_s, u"Actualizar"_s, Theme::main().text, bar);
    refresh->setObjectName(u"refreshButton"_s);
    connect(refresh, &QToolButton::clicked, this, &IngresosScreen::cargar);
    // The chart and refresh buttons join the title bar only when its layout is a horizontal box.
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
        row->addWidget(chart);
        row->addWidget(refresh);
    }
    outer->addWidget(bar);
    addRefreshKeys(this, [this] { cargar(); });

    const ScrollColumn page = makeScrollColumn(MaxContentWidth, {}, {20, 8, 20, 32}, 16, this);
    outer->addWidget(page.scroll, 1);
    page.column->addWidget(buildSelector());
    // Pages go in the order of Vista (Cargando, Error, Listo), because mostrarVista uses the
    // enum's value as the page index.
    m_body = new QStackedWidget(page.content);
    m_body->addWidget(buildLoading());
    m_body->addWidget(buildError());
    m_body->addWidget(buildContent());
    page.column->addWidget(m_body);
    page.column->addStretch(1);
    // Loading comes last: cargar writes to the selector buttons, the period label, the stack and
    // the error panel, and all of them must exist first.
    cargar();
}

QLabel* IngresosScreen::etiqueta(const QString& objectName, QWidget* parent, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    if (!style.isEmpty()) {
        label->setStyleSheet(style);
    }
    return label;
}

QString IngresosScreen::texto(const QString& objectName) const
{
    // findChild searches all descendants, so labels inside cards are found too; an unknown name
    // gives an empty string.
    const auto* label = findChild<QLabel*>(objectName);
    return label ? label->text() : QString();
}

EvolucionDialog* IngresosScreen::evolucion() const
{
    return m_evolucion.data();
}

QString IngresosScreen::error() const
{
    return m_errorPanel->message();
}

QWidget* IngresosScreen::buildSelector()
{
    // Created without a parent; adding it to the page's column reparents it.
    auto* card = new Card(nullptr, 12);
    card->setObjectName(u"selectorMes"_s);
    auto* row = new QHBoxLayout;
    m_anterior = Buttons::icon(u"chevron_left"_s, u"Mes anterior"_s, Theme::main().text, card);
    m_anterior->setObjectName(u"mesAnteriorButton"_s);
    connect(m_anterior, &QToolButton::clicked, this, [this] { cambiarMes(-1); });
    row->addWidget(m_anterior);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* caption = new QLabel(u"PERÍODO"_s, card);
    caption->setAlignment(Qt::AlignCenter);
    caption->setProperty("role", u"secondary"_s);
    caption->setStyleSheet(u"font-size: 12px; font-weight: 700; letter-spacing: 1px;"_s);
    middle->addWidget(caption);
    m_nombrePeriodo = etiqueta(u"periodoLabel"_s, card, u"font-size: 18px; font-weight: 800;"_s);
    m_nombrePeriodo->setAlignment(Qt::AlignCenter);
    middle->addWidget(m_nombrePeriodo);
    row->addLayout(middle, 1);
    m_siguiente = Buttons::icon(u"chevron_right"_s, u"Mes siguiente"_s, Theme::main().text, card);
    m_siguiente->setObjectName(u"mesSiguienteButton"_s);
    connect(m_siguiente, &QToolButton::clicked, this, [this] { cambiarMes(1); });
    row->addWidget(m_siguiente);
    auto* evolucion = Buttons::icon(u"show_chart"_s, u"Ver evolución"_s, Theme::main().accent, card);
    evolucion->setObjectName(u"verEvolucionButton"_s);
    connect(evolucion, &QToolButton::clicked, this, &IngresosScreen::abrirEvolucion);
    row->addWidget(evolucion);
    card->body()->addLayout(row);
    return card;
}

QWidget* IngresosScreen::buildLoading()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* first = new Card(page);
    first->setMinimumHeight(220);
    first->body()->addWidget(new Spinner(32, first), 0, Qt::AlignCenter);
    column->addWidget(first);
    auto* second = new Card(page);
    second->setMinimumHeight(160);
    column->addWidget(second);
    column->addStretch(1);
    return page;
}

QWidget* IngresosScreen::buildError()
{
    auto* card = new Card;
    card->body()->addWidget(Icons::label(u"cloud_off"_s, 40, Theme::main().textSecondary, card), 0, Qt::AlignHCenter);
    auto* title = new QLabel(u"No pudimos cargar Ganancias"_s, card);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"font-size: 18px; font-weight: 800;"_s);
    card->body()->addWidget(title);
    m_errorPanel = new ErrorPanel(QString(), card);
    m_errorPanel->setIconVisible(false);
    // The panel's retry runs the same load as the refresh button, for the same month.
    connect(m_errorPanel, &ErrorPanel::retryRequested, this, &IngresosScreen::cargar);
    card->body()->addWidget(m_errorPanel);
    return card;
}

QWidget* IngresosScreen::buildHero(QWidget* parent)
{
    auto* hero = new Card(parent);
    hero->setObjectName(u"heroGanancias"_s);
    auto* title = new QLabel(u"Ganancia del mes"_s, hero);
    title->setStyleSheet(u"font-size: 18px; font-weight: 800;"_s);
    hero->body()->addWidget(title);
    auto* line = new QLabel(u"Lo que realmente te queda después de tus gastos"_s, hero);
    line->setWordWrap(true);
    line->setProperty("role", u"secondary"_s);
    hero->body()->addWidget(line);
    hero->body()->addWidget(etiqueta(u"gananciaLabel"_s, hero));
    auto* periodo = etiqueta(u"heroPeriodoLabel"_s, hero);
    periodo->setProperty("role", u"secondary"_s);
    hero->body()->addWidget(periodo);

    auto* box = new QFrame(hero);
    box->setObjectName(u"heroBox"_s);
    box->setStyleSheet(u"#heroBox { background: %1; border-radius: 14px; }"_s.arg(Theme::css(Theme::raised())));
    auto* grid = new QVBoxLayout(box);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setSpacing(8);
    // These object names are the ones mostrar looks up; renaming one here leaves that value unset.
    const QList<QPair<QString, QString>> filas{{u"BRUTO"_s, u"brutoLabel"_s},
                                               {u"GASTOS"_s, u"gastosLabel"_s},
                                               {u"GANANCIA"_s, u"gananciaFilaLabel"_s},
                                               {u"MARGEN"_s, u"margenLabel"_s}};
    for (const auto& [caption, name] : filas) {
        auto* row = new QHBoxLayout;
        auto* c = new QLabel(caption, box);
        c->setProperty("role", u"secondary"_s);
        c->setStyleSheet(u"font-size: 13px; font-weight: 700;"_s);
        row->addWidget(c);
        row->addStretch(1);
        auto* v = etiqueta(name, box, u"font-size: 15px; font-weight: 800;"_s);
        v->setWordWrap(false);
        row->addWidget(v);
        grid->addLayout(row);
    }
    hero->body()->addWidget(box);

    auto* badge = new QFrame(hero);
    badge->setObjectName(u"comparacionBadge"_s);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 4, 0, 0);
    m_badgeIcon = new QLabel(badge);
    m_badgeIcon->setFont(Icons::font(26));
    m_badgeIcon->setFixedSize(32, 32);
    m_badgeIcon->setAlignment(Qt::AlignCenter);
    badgeRow->addWidget(m_badgeIcon, 0, Qt::AlignTop);
    auto* badgeTexts = new QVBoxLayout;
    badgeTexts->setSpacing(2);
    badgeTexts->addWidget(etiqueta(u"comparacionLabel"_s, badge, u"font-size: 15px; font-weight: 800;"_s));
    auto* segunda = etiqueta(u"comparacionDetalleLabel"_s, badge);
    segunda->setProperty("role", u"secondary"_s);
    badgeTexts->addWidget(segunda);
    badgeRow->addLayout(badgeTexts, 1);
    hero->body()->addWidget(badge);
    return hero;
}

QWidget* IngresosScreen::buildCostos(QWidget* parent)
{
    auto* card = new Card(parent);
    card->setObjectName(u"costosCard"_s);
    auto* title = new QLabel(u"¿En qué se fue el dinero?"_s, card);
    title->setStyleSheet(u"font-size: 18px; font-weight: 800;"_s);
    card->body()->addWidget(title);
    auto* line = new QLabel(u"Desglose de tus gastos del período."_s, card);
    line->setWordWrap(true);
    line->setProperty("role", u"secondary"_s);
    card->body()->addWidget(line);
    const QList<QPair<QString, QString>> filas{{u"Materiales"_s, u"construction"_s}, {u"Ayudantes"_s, u"person_outline"_s},
                                               {u"Combustible"_s, u"local_gas_station"_s}, {u"Peajes"_s, u"toll"_s},
                                               {u"Comidas"_s, u"restaurant"_s},            {u"Otros"_s, u"more_horiz"_s}};
    for (const auto& [nombre, icono] : filas) {
        auto* row = new QHBoxLayout;
        row->addWidget(Icons::label(icono, 20, Theme::main().accent, card));
        row->addWidget(new QLabel(nombre, card), 1);
        // The name becomes "costo" plus the caption, such as "costoMateriales". m_costosValores
        // keeps the order of `filas`, and mostrar fills it from a list of amounts in that same
        // order.
        auto* valor = etiqueta(u"costo"_s + nombre, card);
        valor->setWordWrap(false);
        row->addWidget(valor);
        m_costosValores.append(valor);
        card->body()->addLayout(row);
    }
    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(Theme::css(Theme::main().border)));
    card->body()->addWidget(divider);
    auto* total = new QHBoxLayout;
    auto* caption = new QLabel(u"TOTAL GASTOS"_s, card);
    caption->setStyleSheet(u"font-weight: 800;"_s);
    total->addWidget(caption, 1);
    auto* totalValor = etiqueta(u"totalGastosLabel"_s, card, u"font-size: 16px; font-weight: 800;"_s);
    totalValor->setWordWrap(false);
    total->addWidget(totalValor);
    card->body()->addLayout(total);
    auto* trabajos = etiqueta(u"trabajosConGastosLabel"_s, card);
    trabajos->setProperty("role", u"secondary"_s);
    card->body()->addWidget(trabajos);
    return card;
}

QWidget* IngresosScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(buildHero(page));

    auto* porCobrar = new TarjetaAccion(TarjetaAccion::Forma::Fila, u"account_balance_wallet"_s, Theme::orange(),
                                        u"Por cobrar"_s, u"Ver trabajos con saldo pendiente y registrar cobros."_s, 2,
                                        u"chevron_right"_s, page);
    porCobrar->setObjectName(u"porCobrarAcceso"_s);
    connect(porCobrar, &TarjetaAccion::pressed, this, &IngresosScreen::abrirPorCobrar);
    column->addWidget(porCobrar);

    column->addWidget(buildCostos(page));

    auto* info = new Card(page, 18);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(Icons::label(u"lock"_s, 22, Theme::main().accent, info), 0, Qt::AlignTop);
    auto* infoText = new QLabel(u"Los gastos son privados. Materiales, ayudantes, combustible, peajes, comidas y otros "
                                u"costos nunca aparecen en el presupuesto que recibe tu cliente."_s,
                                info);
    infoText->setWordWrap(true);
    infoText->setProperty("role", u"secondary"_s);
    infoRow->addWidget(infoText, 1);
    info->body()->addLayout(infoRow);
    column->addWidget(info);
    return page;
}

void IngresosScreen::cargar()
{
    m_nombrePeriodo->setText(Ganancias::nombrePeriodo(m_periodo));
    // In the current month the next-month button is disabled and drawn in the border colour.
    const bool actual = Ganancias::esMesActual(m_periodo, m_hoy);
    m_siguiente->setEnabled(!actual);
    m_siguiente->setIcon(Icons::icon(u"chevron_right"_s, actual ? Theme::main().border : Theme::main().text, 22));
    mostrarVista(Vista::Cargando);
    // Only the newest request is shown: an older month's answer arriving late is dropped.
    const int pedido = ++m_pedido;
    whenDone(IngresosService(m_context.api).obtenerMes(m_periodo.year(), m_periodo.month()), this,
             [this, pedido](const IngresosResult& r) {
                 if (pedido != m_pedido) {
                     return;
                 }
                 if (!r.ok()) {
                     m_errorPanel->setMessage(Ganancias::mensajeError(r.error().text));
                     mostrarVista(Vista::Error);
                 } else {
                     mostrar(r.value());
                     mostrarVista(Vista::Listo);
                 }
                 // loaded is emitted after an error as well as after success, but never for a
                 // dropped reply.
                 Q_EMIT loaded();
             });
}

void IngresosScreen::cambiarMes(int delta)
{
    const QDate nuevo = Ganancias::cambiarMes(m_periodo, delta);
    // No month after the current one.
    if (delta > 0 && QDate(nuevo.year(), nuevo.month(), 1) > QDate(m_hoy.year(), m_hoy.month(), 1)) {
        return;
    }
    m_periodo = nuevo;
    cargar();
}

void IngresosScreen::mostrar(const QVariantMap& resumen)
{
    m_resumen = resumen;
    using IngresosAritmetica::leerDinero;
    const Dinero ganancia = leerDinero(resumen.value(u"ganancia"_s));
    const Ganancias::Costos costos = Ganancias::Costos::fromDynamic(resumen.value(u"costos"_s));

    auto* heroValor = findChild<QLabel*>(u"gananciaLabel"_s);
    heroValor->setText(Ganancias::formatearDinero(ganancia));
    // Zero counts as not negative, so a month with no profit shows green.
    heroValor->setStyleSheet(u"font-size: 38px; font-weight: 900; color: %1;"_s.arg(colorDe(ganancia)));
    findChild<QLabel*>(u"heroPeriodoLabel"_s)->setText(Ganancias::nombrePeriodo(m_periodo));
    findChild<QLabel*>(u"brutoLabel"_s)->setText(Ganancias::formatearDinero(leerDinero(resumen.value(u"ingresos"_s))));
    // Costs are shown as a deduction from the gross amount, hence the leading "- ".
    findChild<QLabel*>(u"gastosLabel"_s)->setText(u"- "_s + Ganancias::formatearDinero(costos.total));
    auto* fila = findChild<QLabel*>(u"gananciaFilaLabel"_s);
    fila->setText(Ganancias::formatearDinero(ganancia));
    fila->setStyleSheet(u"font-size: 15px; font-weight: 800; color: %1;"_s.arg(colorDe(ganancia)));
    findChild<QLabel*>(u"margenLabel"_s)
        ->setText(Ganancias::formatearMargen(IngresosAritmetica::leerNumero(resumen.value(u"margen"_s))));

    const Ganancias::ComparacionVisual v = Ganancias::comparacionVisual(
        Ganancias::ComparacionGanancia::fromDynamic(resumen.value(u"comparacion_ganancia_mes_anterior"_s)), m_periodo);
    // Igual keeps this neutral grey; the other three tones replace it.
    QColor color = Theme::main().textSecondary;
    switch (v.tono) {
    case Ganancias::ComparacionVisual::Tono::Sube:
        color = Theme::green();
        break;
    case Ganancias::ComparacionVisual::Tono::Baja:
        color = Theme::danger();
        break;
    case Ganancias::ComparacionVisual::Tono::SinReferencia:
        color = Theme::main().accent.lighter(130);
        break;
    case Ganancias::ComparacionVisual::Tono::Igual:
        break;
    }
    m_badgeIcon->setText(Icons::glyph(v.icono));
    m_badgeIcon->setStyleSheet(u"color: %1; font-family: \"Material Icons\"; font-size: 26px;"_s.arg(Theme::css(color)));
    auto* principal = findChild<QLabel*>(u"comparacionLabel"_s);
    principal->setText(v.principal);
    principal->setStyleSheet(u"font-size: 15px; font-weight: 800; color: %1;"_s.arg(Theme::css(color)));
    findChild<QLabel*>(u"comparacionDetalleLabel"_s)->setText(v.secundaria);

    const QList<Dinero> valores{costos.materiales, costos.ayudante, costos.combustible,
                                costos.peajes,     costos.comidas,  costos.otros};
    // There is one label per cost category, so the count here and in `valores` must stay the same,
    // six each.
    for (int i = 0; i < m_costosValores.size(); ++i) {
        m_costosValores[i]->setText(Ganancias::formatearDinero(valores[i]));
        // Amounts above 0 stand out; empty ones step back.
        m_costosValores[i]->setStyleSheet(valores[i].esPositivo() ? u"font-weight: 800;"_s
                                                         : u"color: %1;"_s.arg(Theme::css(Theme::main().textSecondary)));
    }
    findChild<QLabel*>(u"totalGastosLabel"_s)->setText(Ganancias::formatearDinero(costos.total));
    auto* trabajos = findChild<QLabel*>(u"trabajosConGastosLabel"_s);
    trabajos->setText(Ganancias::trabajosConGastos(costos.presupuestosComputados));
    // The line about jobs with costs shows only when at least one job was counted.
    trabajos->setVisible(costos.presupuestosComputados > 0);
}

void IngresosScreen::mostrarVista(Vista vista)
{
    m_vista = vista;
    m_body->setCurrentIndex(int(vista));
    // The stack takes the height of the page shown, not of its tallest page.
    for (int i = 0; i < m_body->count(); ++i) {
        // Hidden pages get Ignored, so they add nothing to the size the stack asks for.
        const auto policy = i == int(vista) ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_body->widget(i)->setSizePolicy(policy, policy);
    }
    m_body->adjustSize();
}

void IngresosScreen::abrirEvolucion()
{
    // Only one dialog at a time. The QPointer clears itself once the dialog is destroyed, and
    // after that a new one can open. Each dialog keeps the month it was opened with.
    if (m_evolucion) {
        return;
    }
    m_evolucion = new EvolucionDialog(this, m_context.api, m_periodo);
    m_evolucion->open();
}

void IngresosScreen::abrirPorCobrar()
{
    // With no navigation stack above this screen, the button does nothing.
    if (NavigationStack* stack = NavigationStack::of(this)) {
        // Coming back does not reload this screen.
        stack->push(new PorCobrarScreen(m_context));
    }
}
