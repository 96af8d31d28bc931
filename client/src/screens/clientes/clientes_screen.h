#pragma once

#include "api/app_context.h"
#include "clientes/lista_clientes.h"

#include <QWidget>

class ClienteCardDelegate;
class ClienteListModel;
class ErrorPanel;
class QAction;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class StatTile;

// Every client of the user with a small summary, a live search and the per-client actions:
// open the detail, schedule a visit, edit, delete.
class ClientesScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderBreakpoint = 620; // buttons under the titles below this
    static constexpr int TilesBreakpoint = 720; // one row of four tiles from here, a 2-column grid below

    enum class Vista { Cargando, Error, Vacio, Contenido };

    explicit ClientesScreen(const AppContext& context, bool overWholeWindow = false, QWidget* parent = nullptr);

    Vista vista() const;
    QString errorText() const { return m_error; }
    const ListaClientes& lista() const { return m_lista; }
    QList<Cliente> clientesVisibles() const;
    ResumenClientes resumen() const { return m_lista.resumen(); }
    QString registradosTexto() const;
    QString conteoTexto() const;
    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_view; }
    bool buttonsUnderTitle() const;
    bool tilesInOneRow() const { return m_tilesRow; }

public Q_SLOTS:
    void cargarClientes();
    void nuevoCliente();
    void abrirDetalle(int visibleRow);
    void editarCliente(int visibleRow);
    // Opens the reminder form with a visit to that client.
    void agendarVisita(int visibleRow);
    void mostrarMenu(int visibleRow);
    void confirmarEliminar(int visibleRow);
    void eliminarCliente(const Cliente& cliente);

Q_SIGNALS:
    void loaded();
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    void refilter();
    void applyWidth();
    void showVista(Vista vista);
    void pushAndReloadOnTrue(QWidget* screen);

    AppContext m_context;
    bool m_overWholeWindow;
    bool m_loading = true;
    QString m_error;
    ListaClientes m_lista;

    QWidget* m_stateBack = nullptr;
    QStackedWidget* m_pages;
    ErrorPanel* m_errorPanel = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_registrados = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    QList<StatTile*> m_tiles;
    bool m_tilesRow = true;
    QLineEdit* m_search = nullptr;
    QLabel* m_conteo = nullptr;
    QListView* m_view = nullptr;
    QWidget* m_sinResultados = nullptr;
    ClienteListModel* m_model;
    ClienteCardDelegate* m_delegate;
};
