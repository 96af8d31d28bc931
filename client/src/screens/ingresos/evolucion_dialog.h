#pragma once

#include "ingresos/ganancias.h"
#include "widgets/overlay_dialog.h"

#include <QDate>

class ApiClient;
class GraficoEvolucion;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QBoxLayout;

// "Evolución de Ganancias": profit against costs over the six or twelve months that end with the
// chosen one, all requested at once; one failed month fails the whole range. Opens on six.
class EvolucionDialog : public OverlayDialog
{
    Q_OBJECT
public:
    enum class Vista { Cargando, Error, SinDatos, Grafico };
    static constexpr int AnchoMaximo = 980;
    static constexpr int AltoMaximo = 720;
    static constexpr int TilesRowBreakpoint = 650; // summary tiles side by side above this

    EvolucionDialog(QWidget* anchor, ApiClient* api, const QDate& periodo);

    int rango() const { return m_rango; }
    Vista vista() const { return m_vista; }
    const QList<Ganancias::PuntoEvolucion>& puntos() const { return m_puntos; }
    QString error() const;
    QPushButton* botonRango(int meses) const;
    GraficoEvolucion* grafico() const { return m_grafico; }
    // "Promedio mensual", "Mejor mes", "Mayores gastos": value and line under it.
    QPair<QString, QString> tile(const QString& titulo) const;
    bool tilesInRow() const;

public Q_SLOTS:
    void elegirRango(int meses);

Q_SIGNALS:
    void loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cargar();
    void mostrar(Vista vista);
    void ajustarTamano();

    ApiClient* m_api;
    QDate m_periodo;
    int m_rango = 6;
    int m_pedido = 0;
    Vista m_vista = Vista::Cargando;
    QList<Ganancias::PuntoEvolucion> m_puntos;

    QPushButton* m_seis;
    QPushButton* m_doce;
    QStackedWidget* m_estado;
    QLabel* m_error;
    QScrollArea* m_scroll;
    GraficoEvolucion* m_grafico;
    QBoxLayout* m_tiles;
    QList<QLabel*> m_tileTitles;
    QList<QLabel*> m_tileValues;
    QList<QLabel*> m_tileLines;
};
