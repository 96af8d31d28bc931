#pragma once

#include "api/app_context.h"
#include "api/result.h"
#include "dinero/dinero.h"
#include "models/pago_presupuesto.h"
#include "models/presupuesto.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class ErrorPanel;
class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RegistrarPagoDialog;
class StatTile;

// "Cobros y pagos": one quote's total, what was collected and the balance, the history of
// payments, recording and deleting them, and the receipt of any of them. Closes with no result.
class PagosPresupuestoScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TilesRowBreakpoint = 700; // the three tiles side by side from here
    enum class Vista { Cargando, Error, Vacia, Lista };

    using GeneradorComprobante = std::function<QFuture<Result<QString, ErrorMessage>>(
        const PagoPresupuesto&, const QList<PagoPresupuesto>&, const Presupuesto&)>;

    PagosPresupuestoScreen(const AppContext& context, const Presupuesto& presupuesto, QWidget* parent = nullptr);

    void setGeneradorComprobante(GeneradorComprobante generador) { m_generador = std::move(generador); }

    Vista vista() const { return m_vista; }
    // Newest first, as shown.
    const QList<PagoPresupuesto>& pagos() const { return m_pagos; }
    Dinero totalTrabajo() const;
    Dinero cobrado() const;
    Dinero saldo() const;
    QString error() const;
    bool tilesInRow() const;
    StatTile* tile(const QString& caption) const;
    QPushButton* registrarButton() const { return m_registrar; }
    // The open "Registrar pago" dialog, if any.
    RegistrarPagoDialog* dialog() const;

public Q_SLOTS:
    void cargar();
    void mostrarRegistrar();
    void confirmarEliminar(int index);
    void eliminar(qint64 id);
    void generarComprobante(int index);

Q_SIGNALS:
    void loaded();
    // A record, delete or receipt finished (whatever its outcome) with the screen still open.
    void operationFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTiles();
    QWidget* buildCard(int index);
    void registrar(const QString& concepto, const QDate& fecha, const QString& medio, const QString& obs, Dinero monto);
    void showVista(Vista vista);
    void showFigures();
    void applyWidth();

    AppContext m_context;
    Presupuesto m_presupuesto;
    GeneradorComprobante m_generador;
    QList<PagoPresupuesto> m_pagos;
    Vista m_vista = Vista::Cargando;
    bool m_loadedOnce = false;
    bool m_deleting = false;
    bool m_printing = false;

    QBoxLayout* m_tilesLayout = nullptr;
    QList<StatTile*> m_tiles;
    QProgressBar* m_progress = nullptr;
    QStackedWidget* m_body = nullptr;
    ErrorPanel* m_errorPanel = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QPushButton* m_registrar = nullptr;
    QPointer<RegistrarPagoDialog> m_dialog;
};
