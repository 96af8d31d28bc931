/*
 * Draws one profit bar and one costs bar per month from the points given to setPuntos, with a
 * money scale on the left and month names underneath. barras() works out every rectangle from the
 * current width and the scale Ganancias::escala derives from the points. paintEvent and tooltipAt
 * both call it, so what is drawn and what answers the mouse always agree. minimumSizeHint adds the
 * scale's width to a fixed width per month, and setPuntos turns that into the minimum width.
 */
#include "screens/ingresos/grafico_evolucion.h"

#include "widgets/theme.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kArriba = 14; // room for the scale's top label
constexpr int kEtiquetas = 26; // the month names under the baseline

QColor amarillo()
{
    return Theme::orange();
}

} // namespace

GraficoEvolucion::GraficoEvolucion(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"graficoEvolucion"_s);
    // The plot area is AlturaMaxima tall, with kArriba above it for the top label, kEtiquetas
    // below for the months and 20 px spare; the height is fixed, only the width stretches.
    setMinimumHeight(int(Ganancias::AlturaMaxima) + kArriba + kEtiquetas + 20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GraficoEvolucion::setPuntos(const QList<Ganancias::PuntoEvolucion>& puntos)
{
    m_puntos = puntos;
    // The scroll area around the chart honours the minimum width: narrower, it scrolls sideways
    // instead of pressing the months together.
    setMinimumWidth(minimumSizeHint().width());
    updateGeometry();
    update();
}

int GraficoEvolucion::margenGrupo() const
{
    // The six-month range gets 5 px on each side of a month's pair of bars, twelve months only 2.
    // A group is then 2*18+3+10 = 49 px for six months (294 px in all) and 43 px for twelve (516
    // px), each plus the scale's width.
    return m_puntos.size() < 7 ? 5 : 2;
}

int GraficoEvolucion::anchoEje() const
{
    // The scale's labels are the top value and the deepest loss, so its width is the wider of the
    // two in the 11 px font plus a 10 px gap. The scale is recomputed on each call.
    const QFontMetrics fm(Theme::font(11));
    const Ganancias::Escala e = Ganancias::escala(m_puntos);
    return std::max(fm.horizontalAdvance(Ganancias::formatearDinero(e.arriba)),
                    fm.horizontalAdvance(Ganancias::formatearDinero(-e.abajo)))
         + 10;
}

QSize GraficoEvolucion::minimumSizeHint() const
{
    const int grupo = 2 * AnchoBarra + Separacion + 2 * margenGrupo();
    return {anchoEje() + int(m_puntos.size()) * grupo, minimumHeight()};
}

QSize GraficoEvolucion::sizeHint() const
{
    return minimumSizeHint();
}

QList<GraficoEvolucion::Barra> GraficoEvolucion::barras() const
{
    QList<Barra> out;
    if (m_puntos.isEmpty()) {
        return out;
    }
    const Ganancias::Escala m = Ganancias::escala(m_puntos);
    // Profits and costs rise from the zero line; a loss hangs below it.
    const double base = kArriba + Ganancias::AlturaMaxima - m.lineaCero();
    // Spare width goes evenly to the months, so a wide window spreads them out.
    const double ancho = double(width() - anchoEje()) / double(m_puntos.size());
    for (int i = 0; i < m_puntos.size(); ++i) {
        const Ganancias::PuntoEvolucion& p = m_puntos[i];
        // Each bar pair is centred in its month's slot. With width 600, a 60 px scale and six
        // months, a slot is 90 px, so month 0 centres at 105, its profit bar starts at 85.5 and
        // its costs bar at 85.5+18+3 = 106.5.
        const double centro = anchoEje() + ancho * (i + 0.5);
        const double x = centro - (2 * AnchoBarra + Separacion) / 2.0;
        const double hG = Ganancias::alturaBarra(p.ganancia, m);
        const double hC = Ganancias::alturaBarra(p.costos, m);
        const QString mes = Ganancias::mesEvolucion(p.mes, true);
        const bool perdida = p.ganancia.esNegativo();
        // A loss bar starts at the zero line and grows down by its height; a profit bar ends at
        // the zero line. paintEvent relies on the profit bar coming first, at index 2*i.
        out.append({QRectF(x, perdida ? base : base - hG, AnchoBarra, hG), perdida ? Theme::danger() : Theme::green(),
                    mes + u"\nGanancia: "_s + Ganancias::formatearDinero(p.ganancia)});
        out.append({QRectF(x + AnchoBarra + Separacion, base - hC, AnchoBarra, hC), amarillo(),
                    mes + u"\nGastos: "_s + Ganancias::formatearDinero(p.costos)});
    }
    return out;
}

QString GraficoEvolucion::tooltipAt(const QPointF& pos) const
{
    for (const Barra& b : barras()) {
        // A stub is hard to hit: the whole column above it counts.
        if (pos.x() >= b.rect.left() && pos.x() <= b.rect.right()
            && pos.y() <= std::max(b.rect.bottom(), kArriba + Ganancias::AlturaMaxima)) {
            return b.tooltip;
        }
    }
    return {};
}

bool GraficoEvolucion::event(QEvent* event)
{
    // Returning true in both branches keeps QWidget's own tooltip handling out; with no bar under
    // the pointer any tooltip still showing is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString texto = tooltipAt(help->pos());
        if (texto.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), texto, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void GraficoEvolucion::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double fondo = kArriba + Ganancias::AlturaMaxima;
    const Ganancias::Escala m = Ganancias::escala(m_puntos);
    const double base = fondo - m.lineaCero();

    // The scale: the top value, zero and, with losses, the deepest loss, with faint lines across.
    p.setFont(Theme::font(11));
    const QColor tenue = Theme::main().textSecondary;
    // Marks go at the top of the plot and at the zero line, and at the plot's bottom only when
    // there are losses to show.
    QList<std::pair<double, Dinero>> marcas{{kArriba, m.arriba}, {base, Dinero()}};
    if (m.abajo.esPositivo()) {
        marcas.append({fondo, -m.abajo});
    }
    for (const auto& [y, valor] : marcas) {
        // A mark worth zero gets the stronger text colour, the others only the faint border
        // colour.
        p.setPen(QPen(valor.esCero() ? Theme::main().textSecondary : Theme::main().border, 1));
        p.drawLine(QPointF(anchoEje(), y), QPointF(width(), y));
        p.setPen(tenue);
        p.drawText(QRectF(0, y - 8, anchoEje() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   Ganancias::formatearDinero(valor));
    }

    const QList<Barra> todas = barras();
    for (const Barra& b : todas) {
        QPainterPath path;
        path.addRoundedRect(b.rect, 3, 3);
        p.fillPath(path, b.color);
    }
    p.setPen(Theme::main().textSecondary);
    p.setFont(Theme::font(12, QFont::DemiBold));
    for (int i = 0; i < m_puntos.size(); ++i) {
        const QRectF ganancia = todas[2 * i].rect;
        // The month name is centred under its pair, 10 px wider on each side than the two bars,
        // just below the plot's bottom.
        const QRectF grupo(ganancia.left() - 10, fondo + 6, 2 * AnchoBarra + Separacion + 20, 18);
        p.drawText(grupo, Qt::AlignCenter, Ganancias::mesEvolucion(m_puntos[i].mes, false));
    }
}
