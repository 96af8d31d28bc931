#pragma once

#include "api/app_context.h"
#include "ingresos/por_cobrar.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class MarcarCobradoDialog;
class PendienteCard;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// "Por cobrar": every job with money still to collect, the total owed, and recording a collection
// with the date it was really received. Closes with no result.
class PorCobrarScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Vista { Cargando, Error, Lista };

    explicit PorCobrarScreen(const AppContext& context, QWidget* parent = nullptr,
                             const QDate& hoy = QDate::currentDate());

    Vista vista() const { return m_vista; }
    const QList<PorCobrar::Pendiente>& filas() const { return m_filas; }
    QString error() const;
    QList<PendienteCard*> cards() const;
    MarcarCobradoDialog* dialog() const;
    // The summary's figures: "SALDO TOTAL PENDIENTE", "Trabajos", "Ya cobrado".
    QString resumen(const QString& caption) const;

public Q_SLOTS:
    void refrescar();
    void marcarComoCobrado(int index);
    void abrirPagos(int index);

Q_SIGNALS:
    void loaded();
    // A recording ended (accepted or refused) with the screen still open.
    void cobroFinished();

private:
    void mostrar(const QList<PorCobrar::Pendiente>& filas);
    void mostrarVista(Vista vista);
    void registrar(const PorCobrar::Pendiente& pendiente, Dinero monto, const QString& concepto, const QDate& fecha,
                   const QString& medio, const QString& observaciones);

    AppContext m_context;
    QDate m_hoy;
    int m_pedido = 0;
    Vista m_vista = Vista::Cargando;
    QList<PorCobrar::Pendiente> m_filas;

    QStackedWidget* m_body;
    QLabel* m_error;
    QLabel* m_saldoTotal;
    QLabel* m_trabajos;
    QLabel* m_yaCobrado;
    QWidget* m_vacio;
    QVBoxLayout* m_cards;
    QPointer<MarcarCobradoDialog> m_dialog;
};
