/*
 * Shows monthly profit against expenses for a range of 6 or 12 months, with a chart and three
 * summary tiles. cargar requests each month's summary from IngresosService at once and waits for
 * all of them. It then fills the chart and tiles, or switches to an error or no-data page. A
 * request counter, m_pedido, makes replies from a superseded range be ignored. ajustarTamano fits
 * the panel and its content height to the host widget, at construction and on every host resize.
 */
#include "screens/ingresos/evolucion_dialog.h"

#include "api/async.h"
#include "screens/ingresos/grafico_evolucion.h"
#include "services/ingresos_service.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/loading_page.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by the error page and the no-data page: centred, wrapped, secondary-styled text.
QLabel* centrado(const QString& texto, QWidget* parent)
{
    auto* label = new QLabel(texto, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setProperty("role", u"secondary"_s);
    return label;
}

// A dot and its name, for the legend.
QWidget* leyenda(const QString& texto, const QColor& color, QWidget* parent)
{
    // A 10-pixel square with a 5-pixel radius, which is drawn as a circle.
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* dot = new QLabel(w);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(u"background: %1; border-radius: 5px;"_s.arg(Theme::css(color)));
    row->addWidget(dot);
    auto* label = new QLabel(texto, w);
    label->setProperty("role", u"secondary"_s);
    row->addWidget(label);
    return w;
}

} // namespace

EvolucionDialog::EvolucionDialog(QWidget* anchor, ApiClient* api, const QDate& periodo)
    : OverlayDialog(anchor, u"Evolución de Ganancias"_s, u"Ganancia vs. gastos mes a mes"_s)
    , m_api(api)
    , m_periodo(periodo)
{
    setObjectName(u"evolucionDialog"_s);
    // The range buttons and the state stack are parented to the panel that holds the body layout.
    QWidget* panel = body()->parentWidget();

    auto* rangos = new QHBoxLayout;
    rangos->setSpacing(8);
    m_seis = new QPushButton(u"6 MESES"_s, panel);
    m_seis->setObjectName(u"rango6"_s);
    m_doce = new QPushButton(u"1 AÑO"_s, panel);
    m_doce->setObjectName(u"rango12"_s);
    // Checkable so the active range can show as pressed; cargar sets the checked state of both
    // buttons.
    for (QPushButton* b : {m_seis, m_doce}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        rangos->addWidget(b, 1);
    }
    connect(m_seis, &QPushButton::clicked, this, [this] { elegirRango(6); });
    connect(m_doce, &QPushButton::clicked, this, [this] { elegirRango(12); });
    body()->addLayout(rangos);
    body()->addSpacing(8);

    // mostrar selects a page by int(vista), so the pages must be added in the order of Vista's
    // values: loading, error, no data, then the chart's scroll area.
    m_estado = new QStackedWidget(panel);
    m_estado->addWidget(loadingPage());
    m_error = centrado(QString(), m_estado);
    m_error->setObjectName(u"evolucionError"_s);
    m_estado->addWidget(m_error);
    m_estado->addWidget(centrado(u"No hay datos para mostrar."_s, m_estado));

    m_scroll = new QScrollArea(m_estado);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget;
    auto* column = new QVBoxLayout(contenido);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* chartCard = new Card(contenido, 16);
    auto* legendRow = new QHBoxLayout;
    legendRow->addStretch(1);
    legendRow->addWidget(leyenda(u"Ganancia"_s, Theme::green(), chartCard));
    legendRow->addSpacing(12);
    legendRow->addWidget(leyenda(u"Gastos"_s, Theme::orange(), chartCard));
    chartCard->body()->addLayout(legendRow);
    // Twelve months do not fit a narrow window: the chart then scrolls sideways.
    auto* chartScroll = new QScrollArea(chartCard);
    chartScroll->setWidgetResizable(true);
    chartScroll->setFrameShape(QFrame::NoFrame);
    chartScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grafico = new GraficoEvolucion;
    chartScroll->setWidget(m_grafico);
    // The height is fixed to the chart's minimum height plus 14, and vertical scrolling is off, so
    // the chart can only scroll sideways.
    chartScroll->setFixedHeight(m_grafico->minimumHeight() + 14);
    chartCard->body()->addWidget(chartScroll);
    column->addWidget(chartCard);

    auto* tiles = new QWidget(contenido);
    // A QBoxLayout rather than a QHBoxLayout, so ajustarTamano can switch it between a row and a
    // column.
    m_tiles = new QBoxLayout(QBoxLayout::LeftToRight, tiles);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(12);
    const QList<QPair<QString, QString>> nombres{{u"Promedio mensual"_s, u"payments"_s},
                                                 {u"Mejor mes"_s, u"emoji_events"_s},
                                                 {u"Mayores gastos"_s, u"local_fire_department"_s}};
    // The three lists are filled in step, so index 0 is the monthly average, 1 the best month and
    // 2 the highest expenses; cargar writes the tiles by these indices.
    for (const auto& [titulo, icono] : nombres) {
        auto* card = new Card(tiles, 14);
        card->body()->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->addWidget(Icons::label(icono, 18, Theme::main().accent, card));
        auto* t = new QLabel(titulo, card);
        t->setProperty("role", u"secondary"_s);
        head->addWidget(t, 1);
        card->body()->addLayout(head);
        auto* v = new QLabel(card);
        v->setStyleSheet(u"font-size: 20px; font-weight: 800;"_s);
        card->body()->addWidget(v);
        auto* l = new QLabel(card);
        l->setProperty("role", u"secondary"_s);
        card->body()->addWidget(l);
        m_tileTitles.append(t);
        m_tileValues.append(v);
        m_tileLines.append(l);
        m_tiles->addWidget(card, 1);
    }
    column->addWidget(tiles);
    column->addStretch(1);
    m_scroll->setWidget(contenido);
    m_estado->addWidget(m_scroll);
    body()->addWidget(m_estado, 1);

    addButton(u"Cerrar"_s, Role::Cancel);
    // Sizing needs the parent widget, so the dialog must be created with a host; the first load
    // starts right after.
    ajustarTamano();
    cargar();
}

QString EvolucionDialog::error() const
{
    return m_error->text();
}

QPushButton* EvolucionDialog::botonRango(int meses) const
{
    // Any count other than 12 returns the six-month button.
    return meses == 12 ? m_doce : m_seis;
}

QPair<QString, QString> EvolucionDialog::tile(const QString& titulo) const
{
    // Tiles are looked up by their title text; an unknown title gives a pair of empty strings.
    for (int i = 0; i < m_tileTitles.size(); ++i) {
        if (m_tileTitles[i]->text() == titulo) {
            return {m_tileValues[i]->text(), m_tileLines[i]->text()};
        }
    }
    return {};
}

bool EvolucionDialog::tilesInRow() const
{
    return m_tiles->direction() == QBoxLayout::LeftToRight;
}

void EvolucionDialog::elegirRango(int meses)
{
    // Clicking the active range toggles its checkable button off, so both checked states are
    // restored and nothing is reloaded.
    if (meses == m_rango) {
        m_seis->setChecked(m_rango == 6);
        m_doce->setChecked(m_rango == 12);
        return;
    }
    m_rango = meses;
    cargar();
}

void EvolucionDialog::cargar()
{
    // The active range is the filled one.
    for (QPushButton* b : {m_seis, m_doce}) {
        // A button is active when "is the six-month button" matches "range is 6": with m_rango 12,
        // m_seis gives false == false, so true? No: m_seis gives true == false, which is false,
        // and m_doce gives false == false, which is true.
        const bool activo = (b == m_seis) == (m_rango == 6);
        b->setChecked(activo);
        b->setProperty("variant", activo ? u"primary"_s : u"outlined"_s);
        // The style sheet keys on the "variant" property, and unpolish then polish makes the new
        // value take effect.
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    mostrar(Vista::Cargando);
    // Each load takes a new number; a reply whose number is no longer the latest is dropped.
    const int pedido = ++m_pedido;
    const QList<QDate> meses = Ganancias::mesesEvolucion(m_periodo, m_rango);
    QList<QFuture<IngresosResult>> futuros;
    for (const QDate& mes : meses) {
        // One request per month in the order of meses, so hechos[i] belongs to meses[i].
        futuros.append(IngresosService(m_api).obtenerMes(mes.year(), mes.month()));
    }
    // whenAll finishes only after every month's future has finished, including failed ones.
    auto todos = QtFuture::whenAll(futuros.begin(), futuros.end());
    whenDone(todos, this, [this, pedido, meses](const QList<QFuture<IngresosResult>>& hechos) {
        // A range switched while this one loaded is no longer wanted.
        if (pedido != m_pedido) {
            return;
        }
        QList<Ganancias::PuntoEvolucion> puntos;
        for (int i = 0; i < hechos.size(); ++i) {
            // A future that ended without a result is treated as an error with an empty message.
            const IngresosResult r = hechos[i].resultCount() > 0 ? hechos[i].result() : IngresosResult(ErrorMessage{});
            // The first failed month aborts the whole load, so no partial chart is shown; loaded
            // is still emitted.
            if (!r.ok()) {
                m_error->setText(u"No pudimos cargar la evolución.\n"_s + Ganancias::mensajeError(r.error().text));
                mostrar(Vista::Error);
                Q_EMIT loaded();
                return;
            }
            puntos.append(Ganancias::PuntoEvolucion::fromResumen(meses[i], r.value()));
        }
        m_puntos = puntos;
        m_grafico->setPuntos(puntos);
        const Ganancias::ResumenEvolucion resumen = Ganancias::resumir(puntos);
        // Without points the summary's indices are not used, and the no-data page covers the
        // tiles, which keep their earlier text.
        if (!puntos.isEmpty()) {
            const auto& mejor = puntos[resumen.mejorMes];
            const auto& gastos = puntos[resumen.mayoresGastos];
            m_tileValues[0]->setText(Ganancias::formatearDinero(resumen.promedio));
            m_tileLines[0]->setText(u"Ganancia promedio"_s);
            m_tileValues[1]->setText(Ganancias::formatearDinero(mejor.ganancia));
            m_tileLines[1]->setText(Ganancias::mesEvolucion(mejor.mes, true));
            m_tileValues[2]->setText(Ganancias::formatearDinero(gastos.costos));
            m_tileLines[2]->setText(Ganancias::mesEvolucion(gastos.mes, true));
        }
        mostrar(puntos.isEmpty() ? Vista::SinDatos : Vista::Grafico);
        Q_EMIT loaded();
    });
}

void EvolucionDialog::mostrar(Vista vista)
{
    m_vista = vista;
    m_estado->setCurrentIndex(int(vista));
}

bool EvolucionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the host widget refits the panel to the new size.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        ajustarTamano();
    }
    return OverlayDialog::eventFilter(watched, event);
}

void EvolucionDialog::ajustarTamano()
{
    const QWidget* host = parentWidget();
    // 38 of margin on each side from 700 wide, 10 below; never wider than 980 nor taller than 720.
    const int margen = host->width() >= 700 ? 38 : 10;
    const int ancho = std::min(AnchoMaximo, host->width() - 2 * margen);
    setPanelWidth(ancho);
    const int alto = std::min(AltoMaximo, host->height() - 48);
    // What is left for the content once the title, the range buttons and "Cerrar" are placed.
    m_estado->setFixedHeight(std::max(160, alto - 210));
    // The tiles sit side by side only when the panel width minus 48 exceeds TilesRowBreakpoint;
    // otherwise they stack vertically.
    m_tiles->setDirection(ancho - 48 > TilesRowBreakpoint ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
