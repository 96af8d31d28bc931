#pragma once

#include "api/app_context.h"
#include "presupuestos/lista_presupuestos.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class BreakpointWatcher;
class ErrorPanel;
class FiltrosPresupuestosCard;
class PresupuestoCardDelegate;
class PresupuestoListModel;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class StatTile;

// The register of quotes: counters over all of them, search, status and period filters, six
// orders, and one card per visible quote. Everything but the load happens on the loaded list.
class PresupuestosScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderBreakpoint = 620; // buttons under the title below this
    static constexpr int CountersBreakpoint = 700; // counters in a 2-by-2 grid below this

    enum class Vista { Cargando, Error, Vacio, Contenido };

    // `overWholeWindow`: pushed over the main window (compact layout), so it offers a way back.
    explicit PresupuestosScreen(const AppContext& context, bool overWholeWindow = false, QWidget* parent = nullptr);
    ~PresupuestosScreen() override;

    // "Today" for the period filters; tests fix it.
    void setReloj(std::function<QDateTime()> reloj);

    Vista vista() const;
    QString errorText() const { return m_error; }
    const ListaPresupuestos& lista() const { return m_lista; }
    const FiltroPresupuestos& filtro() const { return m_filtro; }
    QList<Presupuesto> presupuestosVisibles() const;
    ResumenPresupuestos resumen() const { return m_lista.resumen(); }
    QString conteoTexto() const;
    bool ofreceLimpiarFiltros() const;

    bool buttonsUnderTitle() const;
    bool countersInGrid() const;
    bool cardsWide() const;
    QListView* listView() const { return m_view; }
    FiltrosPresupuestosCard* filtros() const { return m_filtros; }

public Q_SLOTS:
    void cargarPresupuestos();
    void setBusqueda(const QString& text);
    void setEstadoFiltro(const QString& estado);
    void setPeriodo(PeriodoPresupuestos periodo);
    void setOrden(OrdenPresupuestos orden);
    void limpiarFiltros();
    void abrirDetalle(int visibleRow);
    void nuevoPresupuesto();
    void mostrarOrden();

Q_SIGNALS:
    // Each finished load, successful or not.
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    void refilter();
    void applyWidth();
    void showVista(Vista vista);
    void openAndReloadOnTrue(QWidget* screen);

    AppContext m_context;
    bool m_overWholeWindow;
    std::function<QDateTime()> m_reloj;
    bool m_loading = true;
    QString m_error;
    ListaPresupuestos m_lista;
    FiltroPresupuestos m_filtro;

    QWidget* m_stateBack = nullptr;
    QStackedWidget* m_pages;
    ErrorPanel* m_errorPanel = nullptr;
    QWidget* m_content = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_registrados = nullptr;
    QGridLayout* m_counterGrid = nullptr;
    QList<StatTile*> m_counters;
    FiltrosPresupuestosCard* m_filtros = nullptr;
    QLabel* m_resultados = nullptr;
    QLabel* m_ordenActual = nullptr;
    QListView* m_view = nullptr;
    QWidget* m_sinResultados = nullptr;
    PresupuestoListModel* m_model;
    PresupuestoCardDelegate* m_delegate;
    bool m_countersGrid = false;
};
