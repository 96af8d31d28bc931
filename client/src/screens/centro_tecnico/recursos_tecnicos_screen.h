/*
 * Declares the technical centre screen. Public getters expose its current state (page, area, error
 * texts, categories, search result, grid), and the slots open the places it links to. loaded() and
 * searchFinished() report when the category load and a current search reply have been handled.
 */
#pragma once

#include "api/app_context.h"
#include "models/centro_tecnico_busqueda.h"
#include "models/centro_tecnico_catalogo.h"

#include <QWidget>

class BusquedaResultados;
class ErrorPanel;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;
class TileGrid;

// "Centro Técnico": the categories to browse, the global search over models, resources and
// error codes, and the way to contribute documents.
class RecursosTecnicosScreen : public QWidget
{
    Q_OBJECT
public:
    // Quiet time after typing before a remote search starts; it is the interval of m_timer.
    static constexpr int PausaBusquedaMs = 450;
    static constexpr int BotonesBreakpoint = 620; // contribution buttons under the text below this

    // Order matches the pages of m_pages; the enum values are used as stack indices.
    enum class Vista { Cargando, Error, Contenido };
    // What the area under the search field shows.
    enum class Area { Categorias, Buscando, ErrorBusqueda, SinResultados, Resultados };

    // overWholeWindow adds a back button to the loading page, the error page and the content
    // header.
    explicit RecursosTecnicosScreen(const AppContext& context, bool overWholeWindow = false, QWidget* parent = nullptr);

    Vista vista() const;
    Area area() const;
    QString errorText() const;
    QString errorBusqueda() const { return m_errorBusqueda; }
    QLineEdit* searchField() const { return m_search; }
    const QList<CentroTecnicoCategoria>& categorias() const { return m_categorias; }
    // Filtered only while the trimmed query has exactly one character; otherwise the same as
    // categorias().
    QList<CentroTecnicoCategoria> categoriasVisibles() const;
    const CentroTecnicoBusqueda& resultado() const { return m_resultado; }
    BusquedaResultados* resultados() const { return m_resultados; }
    TileGrid* grid() const { return m_grid; }
    QString sinResultadosTexto() const;
    bool botonesBajoTexto() const;

public Q_SLOTS:
    void cargar();
    void abrirCategoria(int visibleIndex);
    void abrirModelo(const CentroTecnicoResultadoModelo& modelo);
    void abrirRecurso(const CentroTecnicoResultadoRecurso& recurso);
    void mostrarCodigo(const CentroTecnicoResultadoCodigo& codigo);
    void aportarRecurso();
    void abrirMisAportes();

Q_SIGNALS:
    // Emitted after each category load finishes, whether it succeeded or failed.
    void loaded();
    // Emitted only for a reply that matches the current field text; stale replies never emit it.
    void searchFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    void alCambiarBusqueda(const QString& texto);
    void buscarGlobal(const QString& texto);
    void mostrarArea();
    void refiltrarCategorias();

    AppContext m_context;
    bool m_overWholeWindow;
    QList<CentroTecnicoCategoria> m_categorias;
    // Empty until a search succeeds, and reset to empty when the query drops below two characters.
    CentroTecnicoBusqueda m_resultado = CentroTecnicoBusqueda::vacia();
    // Set when a request starts and cleared by its matching reply or by shortening the query.
    bool m_buscando = false;
    // An empty string means the last search did not fail; mostrarArea relies on this.
    QString m_errorBusqueda;

    QStackedWidget* m_pages;
    ErrorPanel* m_error = nullptr;
    QLabel* m_disponibles = nullptr;
    QBoxLayout* m_aporteLayout = nullptr;
    QLineEdit* m_search = nullptr;
    QTimer* m_timer;
    QStackedWidget* m_area = nullptr;
    QLabel* m_categoriasTitulo = nullptr;
    TileGrid* m_grid = nullptr;
    QWidget* m_sinCategorias = nullptr;
    ErrorPanel* m_errorBusquedaPanel = nullptr;
    QLabel* m_sinResultados = nullptr;
    BusquedaResultados* m_resultados = nullptr;
};
