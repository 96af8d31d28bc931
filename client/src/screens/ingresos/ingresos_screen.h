#pragma once

#include "api/app_context.h"

#include <QDate>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class EvolucionDialog;
class ErrorPanel;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "Ganancias": one month at a time, what was collected, what the jobs cost, the profit left and
// how it compares with the month before; from here the evolution view and "Por cobrar".
class IngresosScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Vista { Cargando, Error, Listo };

    // `hoy` decides the first month shown and the last one that can be chosen.
    explicit IngresosScreen(const AppContext& context, QWidget* parent = nullptr,
                            const QDate& hoy = QDate::currentDate());

    QDate periodo() const { return m_periodo; }
    Vista vista() const { return m_vista; }
    const QVariantMap& resumen() const { return m_resumen; }
    QString error() const;
    QToolButton* anteriorButton() const { return m_anterior; }
    QToolButton* siguienteButton() const { return m_siguiente; }
    EvolucionDialog* evolucion() const;
    // The text a named label shows (for tests and screenshots): "periodoLabel", "gananciaLabel", ...
    QString texto(const QString& objectName) const;

public Q_SLOTS:
    void cargar();
    void cambiarMes(int delta);
    void abrirEvolucion();
    void abrirPorCobrar();

Q_SIGNALS:
    void loaded();

private:
    QWidget* buildSelector();
    QWidget* buildLoading();
    QWidget* buildError();
    QWidget* buildContent();
    QWidget* buildHero(QWidget* parent);
    QWidget* buildCostos(QWidget* parent);
    void mostrar(const QVariantMap& resumen);
    void mostrarVista(Vista vista);
    QLabel* etiqueta(const QString& objectName, QWidget* parent, const QString& style = {});

    AppContext m_context;
    QDate m_hoy;
    QDate m_periodo;
    int m_pedido = 0;
    Vista m_vista = Vista::Cargando;
    QVariantMap m_resumen;

    QToolButton* m_anterior = nullptr;
    QToolButton* m_siguiente = nullptr;
    QLabel* m_nombrePeriodo = nullptr;
    QStackedWidget* m_body = nullptr;
    ErrorPanel* m_errorPanel = nullptr;
    QLabel* m_badgeIcon = nullptr;
    QList<QLabel*> m_costosValores;
    QPointer<EvolucionDialog> m_evolucion;
};
