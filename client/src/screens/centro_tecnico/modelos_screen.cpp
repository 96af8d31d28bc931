/*
 * Lists the models of one brand within a category and opens the resources of the chosen one.
 * Loading stores the models in m_modelos, sets the band to their count and rebuilds the cards
 * through the static fila. refiltrar and abrirModelo both read visibles() under the same filter
 * text, so a card's row maps back to its model. Choosing a model pushes a RecursosModeloScreen
 * with the category and brand names and the visual carried forward.
 */
#include "screens/centro_tecnico/modelos_screen.h"

#include "api/async.h"
#include "screens/centro_tecnico/banda_categoria.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "screens/centro_tecnico/recursos_modelo_screen.h"
#include "services/centro_tecnico_service.h"
#include "widgets/navigation_stack.h"

#include <QLineEdit>

ModelosScreen::ModelosScreen(const AppContext& context, qint64 categoriaId, qint64 marcaId,
                             const QString& categoriaNombre, const QString& marcaNombre, const QString& disponibles,
                             const VisualCategoria& visual, QWidget* parent)
    : CatalogoScreen(marcaNombre, QStringLiteral("ModelosScreen"), parent)
    , m_context(context)
    , m_categoriaId(categoriaId)
    , m_marcaId(marcaId)
    , m_categoriaNombre(categoriaNombre)
    , m_marcaNombre(marcaNombre)
    , m_visual(visual)
{
    auto* banda = new BandaCategoria(visual.icono, visual.color);
    // The band shows the brand, the category and the count text the brands page passed in.
    banda->setLineas({marcaNombre, categoriaNombre, disponibles});
    m_lista = new ListaCatalogo(banda,
                                {QStringLiteral("Buscar modelo, tipo o combustible..."), QStringLiteral("inventory"),
                                 QStringLiteral("No hay modelos cargados"),
                                 QStringLiteral("Creá un modelo desde el panel y asignale esta categoría y marca.")});
    connect(m_lista, &ListaCatalogo::filtroCambiado, this, &ModelosScreen::refiltrar);
    connect(m_lista, &ListaCatalogo::filaElegida, this, &ModelosScreen::abrirModelo);
    setContenido(m_lista);
    cargar();
}

void ModelosScreen::cargar()
{
    cargarLista<CentroTecnicoModelo>(CentroTecnicoService(m_context.api).modelos(m_categoriaId, m_marcaId),
                                     [this](const QList<CentroTecnicoModelo>& modelos) {
                                         m_modelos = modelos;
                                         m_lista->banda()->setCantidad(int(m_modelos.size()));
                                         refiltrar();
                                     });
}

QList<CentroTecnicoModelo> ModelosScreen::visibles() const
{
    QList<CentroTecnicoModelo> out;
    for (const CentroTecnicoModelo& m : m_modelos) {
        // Matches name, equipment type or fuel.
        if (coincideFiltro(m_lista->filtro()->text(), {m.nombre, m.tipoEquipo, m.combustible})) {
            out.append(m);
        }
    }
    return out;
}

FilaCatalogo ModelosScreen::fila(const CentroTecnicoModelo& m, const VisualCategoria& visual)
{
    FilaCatalogo f;
    f.icono = visual.icono;
    f.color = visual.color;
    f.titulo = m.nombre;
    // An empty equipment type falls back to a generic label.
    f.subtitulo = m.tipoEquipo.isEmpty() ? QStringLiteral("Equipo técnico") : m.tipoEquipo;
    f.accion = QStringLiteral("chevron_right");
    // Chips come in this order: fuel when given, resources always, errors only above zero, period
    // when non-empty. A model with fuel "Gas", 3 resources, 0 error codes and no period gets two
    // chips, "Gas" and "3 recursos".
    if (!m.combustible.isEmpty()) {
        f.chips.append({QStringLiteral("local_fire_department"), m.combustible});
    }
    f.chips.append({QStringLiteral("description"), QString::number(m.totalRecursos) + QStringLiteral(" recursos")});
    if (m.totalCodigosError > 0) {
        f.chips.append({QStringLiteral("warning"), QString::number(m.totalCodigosError) + QStringLiteral(" errores")});
    }
    if (const QString periodo = m.periodo(); !periodo.isEmpty()) {
        f.chips.append({QStringLiteral("calendar_today"), periodo});
    }
    return f;
}

void ModelosScreen::refiltrar()
{
    QList<FilaCatalogo> filas;
    const QList<CentroTecnicoModelo> modelos = visibles();
    for (const CentroTecnicoModelo& m : modelos) {
        filas.append(fila(m, m_visual));
    }
    // The heading counts the filtered models, while the band keeps the full count.
    m_lista->setEncabezado(QStringLiteral("Modelos disponibles (%1)").arg(filas.size()));
    m_lista->mostrar(filas);
}

void ModelosScreen::abrirModelo(int visibleRow)
{
    const QList<CentroTecnicoModelo> modelos = visibles();
    NavigationStack* stack = NavigationStack::of(this);
    // Ignores rows outside the filtered list, and pages with no NavigationStack above them.
    if (visibleRow < 0 || visibleRow >= modelos.size() || !stack) {
        return;
    }
    const CentroTecnicoModelo& modelo = modelos.at(visibleRow);
    // The equipment type is passed even when empty; the resources page then leaves that band line
    // out.
    stack->push(new RecursosModeloScreen(m_context, modelo.id, m_categoriaNombre, m_marcaNombre, modelo.nombre,
                                         modelo.tipoEquipo, m_visual));
}
