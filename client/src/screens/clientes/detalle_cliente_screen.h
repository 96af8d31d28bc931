/*
 * Declares the client detail screen: its width breakpoints, the enum naming the history pages,
 * read accessors over the loaded quotes and layout state, and slots that reload the history, call,
 * open WhatsApp, edit the client or open a quote.
 */
#pragma once

#include "api/app_context.h"
#include "dinero/dinero.h"
#include "models/cliente.h"
#include "models/presupuesto.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class Spinner;
class StatTile;

// A client's card: contact actions (call, WhatsApp), contact data, a summary of the client's
// quotes and their history. Closes with true when the client was edited from here.
class DetalleClienteScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderBreakpoint = 700; // buttons under the name below this
    // At and above this width applyWidth asks arrangeSideColumns for the two-column arrangement.
    static constexpr int TwoColumnBreakpoint = 900;
    static constexpr int SummaryPairBreakpoint = 560; // two summary cards per row from here

    // Enumerator values double as page indexes in m_history, so their order must match the
    // constructor's addWidget order.
    enum class Historial { Cargando, Error, Vacio, Lista };

    DetalleClienteScreen(const AppContext& context, const Cliente& cliente, QWidget* parent = nullptr);

    const Cliente& cliente() const { return m_cliente; }
    const QList<Presupuesto>& presupuestos() const { return m_presupuestos; }
    QString errorText() const { return m_error; }
    bool isLoading() const { return m_loading; }
    Historial historial() const;

    int aceptados() const;
    int enEjecucion() const;
    Dinero totalPresupuestado() const;
    // index must be 0 to 3, in the order of the tiles built by the constructor.
    QString summaryValue(int index) const;

    QPushButton* button(const QString& objectName) const;
    bool headerStacked() const;
    bool twoColumns() const;
    bool summaryInPairs() const { return m_summaryPairs; }

public Q_SLOTS:
    void cargarHistorial();
    void llamar();
    void abrirWhatsapp();
    void editarCliente();
    void abrirPresupuesto(int index);

Q_SIGNALS:
    // Emitted after every finished load, on success and on failure.
    void historialLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildQuickActions();
    QWidget* buildContact();
    void applyWidth();
    void showHistorial();

    AppContext m_context;
    Cliente m_cliente;
    QList<Presupuesto> m_presupuestos;
    // Starts true so the first showHistorial, run before any fetch, shows the loading page.
    bool m_loading = true;
    QString m_error;

    QBoxLayout* m_headerLayout = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_side = nullptr;
    QGridLayout* m_summaryGrid = nullptr;
    QList<StatTile*> m_summary;
    // The initial true does not skip the first placement: applyWidth also places tiles while the
    // grid is empty.
    bool m_summaryPairs = true;
    Spinner* m_historySpinner = nullptr;
    QStackedWidget* m_history = nullptr;
    QLabel* m_historyError = nullptr;
    QVBoxLayout* m_historyList = nullptr;
};
