#pragma once

#include "ingresos/ganancias.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// Profit against costs month by month, drawn from rectangles: per month a profit bar (green, red
// for a loss) and a costs bar (yellow) on one baseline, the month below, the scale on the left.
// Every bar tells its month and amount in a tooltip.
class GraficoEvolucion : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AnchoBarra = 18;
    static constexpr int Separacion = 3;

    struct Barra
    {
        QRectF rect;
        QColor color;
        QString tooltip;
    };

    explicit GraficoEvolucion(QWidget* parent = nullptr);

    void setPuntos(const QList<Ganancias::PuntoEvolucion>& puntos);
    // Two bars per month, oldest first: profit then costs, where they are drawn now.
    QList<Barra> barras() const;
    QString tooltipAt(const QPointF& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int margenGrupo() const;
    int anchoEje() const;

    QList<Ganancias::PuntoEvolucion> m_puntos;
};
