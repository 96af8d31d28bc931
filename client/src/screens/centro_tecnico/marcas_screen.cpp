/*
 * Lists the brands of one category and opens the models of the chosen one. Loading stores the
 * server's brands in m_marcas, sets the band to their count and rebuilds the cards. refiltrar and
 * abrirMarca both take the list from visibles() under the same filter text, so a card's row picks
 * the brand shown there. The chosen brand is pushed as a ModelosScreen that carries the category
 * id, name and visual along.
 */
#include "screens/centro_tecnico/marcas_screen.h"

#include "api/async.h"
#include "screens/centro_tecnico/banda_categoria.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "screens/centro_tecnico/modelos_screen.h"
#include "services/centro_tecnico_service.h"
#include "widgets/navigation_stack.h"

#include <QLineEdit>

MarcasScreen::MarcasScreen(const AppContext& context, qint64 categoriaId, const QString& categoriaNombre,
                           const QString& categoriaDescripcion, const VisualCategoria& visual, QWidget* parent)
    : CatalogoScreen(categoriaNombre, QStringLiteral("MarcasScreen"), parent)
    , m_context(context)
    , m_categoriaId(categoriaId)
    , m_categoriaNombre(categoriaNombre)
    , m_visual(visual)
{
    auto* banda = new BandaCategoria(visual.icono, visual.color);
    banda->setLineas({categoriaNombre, categoriaDescripcion});
    m_lista = new ListaCatalogo(banda,
                                {QStringLiteral("Buscar marca..."), QStringLiteral("inventory"),
                                 QStringLiteral("No hay marcas con modelos"),
                                 QStringLiteral("Para aparecer acá, una marca debe tener al menos un modelo activo.")});
    connect(m_lista, &ListaCatalogo::filtroCambiado, this, &MarcasScreen::refiltrar);
    connect(m_lista, &ListaCatalogo::filaElegida, this, &MarcasScreen::abrirMarca);
    setContenido(m_lista);
    // Starts the first load as soon as the page exists.
    cargar();
}

void MarcasScreen::cargar()
{
    cargarLista<CentroTecnicoMarca>(CentroTecnicoService(m_context.api).marcas(m_categoriaId),
                                    [this](const QList<CentroTecnicoMarca>& marcas) {
                                        m_marcas = marcas;
                                        m_lista->banda()->setCantidad(int(m_marcas.size()));
                                        refiltrar();
                                    });
}

QList<CentroTecnicoMarca> MarcasScreen::visibles() const
{
    QList<CentroTecnicoMarca> out;
    for (const CentroTecnicoMarca& m : m_marcas) {
        // Brands are filtered by name only.
        if (coincideFiltro(m_lista->filtro()->text(), {m.nombre})) {
            out.append(m);
        }
    }
    return out;
}

void MarcasScreen::refiltrar()
{
    QList<FilaCatalogo> filas;
    const QList<CentroTecnicoMarca> marcas = visibles();
    for (const CentroTecnicoMarca& m : marcas) {
        FilaCatalogo f;
        // With no icon set, the card shows these initials as a circular badge in the category's
        // colour.
        f.badge = CentroTecnicoTextos::iniciales(m.nombre);
        f.color = m_visual.color;
        f.titulo = m.nombre;
        f.subtitulo = QString::number(m.totalModelos) + QStringLiteral(" modelos en esta categoría");
        f.accion = QStringLiteral("chevron_right");
        filas.append(f);
    }
    m_lista->setEncabezado(QStringLiteral("Marcas disponibles (%1)").arg(filas.size()));
    m_lista->mostrar(filas);
}

void MarcasScreen::abrirMarca(int visibleRow)
{
    const QList<CentroTecnicoMarca> marcas = visibles();
    NavigationStack* stack = NavigationStack::of(this);
    // Does nothing for a row outside the filtered list, or when this page has no NavigationStack
    // above it.
    if (visibleRow < 0 || visibleRow >= marcas.size() || !stack) {
        return;
    }
    const CentroTecnicoMarca& marca = marcas.at(visibleRow);
    // The next page gets the brand's model count as a band line; for example, 12 models give "12
    // modelos disponibles".
    stack->push(new ModelosScreen(m_context, m_categoriaId, marca.id, m_categoriaNombre, marca.nombre,
                                  QString::number(marca.totalModelos) + QStringLiteral(" modelos disponibles"),
                                  m_visual));
}
