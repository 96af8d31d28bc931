/*
 * Shows a model's resources as a grid of tiles, one per group returned by
 * CentroTecnicoTextos::agrupados, with an empty card when there are none. Each load replaces
 * m_grupos and the tiles, and a tile calls abrirGrupo with its group index. The manual group opens
 * a ManualesModeloScreen on the navigation stack. Every other group opens a bottom sheet whose
 * rows open each resource's file or content.
 */
#include "screens/centro_tecnico/recursos_modelo_screen.h"

#include "api/async.h"
#include "screens/centro_tecnico/abrir_archivo.h"
#include "screens/centro_tecnico/banda_categoria.h"
#include "screens/centro_tecnico/manuales_modelo_screen.h"
#include "screens/centro_tecnico/tarjeta_accion.h"
#include "screens/centro_tecnico/tile_grid.h"
#include "services/centro_tecnico_service.h"
#include "widgets/bottom_sheet.h"
#include "widgets/empty_state.h"
#include "widgets/navigation_stack.h"
#include "widgets/scroll_column.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The widest a tile may get; the grid's column count is chosen from it.
constexpr int MaxTile = 320;
// Width-to-height ratio of a tile.
constexpr double Aspecto = 1.45;
} // namespace

RecursosModeloScreen::RecursosModeloScreen(const AppContext& context, qint64 modeloId, const QString& categoriaNombre,
                                           const QString& marcaNombre, const QString& modeloNombre,
                                           const QString& tipoEquipo, const VisualCategoria& visual, QWidget* parent)
    : CatalogoScreen(modeloNombre, QStringLiteral("RecursosModeloScreen"), parent)
    , m_context(context)
    , m_modeloId(modeloId)
    , m_categoriaNombre(categoriaNombre)
    , m_marcaNombre(marcaNombre)
    , m_modeloNombre(modeloNombre)
    , m_visual(visual)
{
    // The page is a scroll column: band, headings, grid and empty card all go into page.content,
    // and page.scroll becomes the screen's content.
    const ScrollColumn page = makeScrollColumn(1250, {}, {20, 8, 20, 24}, 14);
    m_banda = new BandaCategoria(visual.icono, visual.color, page.content);
    QStringList lineas{modeloNombre, marcaNombre + QStringLiteral(" • ") + categoriaNombre};
    // The equipment type becomes a third band line only when it is known.
    if (!tipoEquipo.isEmpty()) {
        lineas << tipoEquipo;
    }
    m_banda->setLineas(lineas);
    page.column->addWidget(m_banda);

    auto* heading = new QLabel(QStringLiteral("Recursos técnicos"), page.content);
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
    page.column->addWidget(heading);
    auto* line = new QLabel(QStringLiteral("Contenido organizado por tipo de recurso."), page.content);
    line->setProperty("role", QStringLiteral("subtitle"));
    line->setWordWrap(true);
    page.column->addWidget(line);

    // The column count is the ceiling of (width + 14) / (MaxTile + 14), which is the fewest
    // columns that keep each tile no wider than MaxTile with 14 px between tiles. Width 1000 gives
    // 1347 / 334 = 4, width 300 gives 1, and even width 0 gives 1.
    m_grid = new TileGrid([](int width) { return (width + 14 + MaxTile + 13) / (MaxTile + 14); }, page.content);
    // Height is the width divided by 1.45, never under 120: a width of 300 gives 206, and 150
    // gives 120.
    m_grid->setAltura([](int width) { return std::max(120, int(width / Aspecto)); });
    page.column->addWidget(m_grid);
    m_vacio = new EmptyState(QStringLiteral("folder_off"), QStringLiteral("Todavía no hay recursos"),
                             QStringLiteral("Subí un manual, video, despiece u otro recurso desde el panel."),
                             page.content);
    page.column->addWidget(m_vacio);
    page.column->addStretch(1);
    setContenido(page.scroll);
    cargar();
}

void RecursosModeloScreen::cargar()
{
    cargarLista<CentroTecnicoRecurso>(
        CentroTecnicoService(m_context.api).recursos(m_modeloId), [this](const QList<CentroTecnicoRecurso>& recursos) {
            m_grupos = CentroTecnicoTextos::agrupados(recursos);
            // The band counts individual resources, not groups.
            m_banda->setCantidad(int(recursos.size()));
            QList<QWidget*> tiles;
            for (int i = 0; i < m_grupos.size(); ++i) {
                const GrupoRecursos& g = m_grupos.at(i);
                auto* tile = new TarjetaAccion(TarjetaAccion::Forma::Tile, TiposRecurso::icono(g.tipo),
                                               TiposRecurso::color(g.tipo), TiposRecurso::tituloGrupo(g.tipo),
                                               CentroTecnicoTextos::cantidadRecursos(g.recursos.size()), 1,
                                               QStringLiteral("chevron_right"));
                // The tile captures its index, not the group; abrirGrupo checks the index against
                // m_grupos again, since a reload may have replaced it.
                connect(tile, &TarjetaAccion::pressed, this, [this, i] { abrirGrupo(i); });
                tiles.append(tile);
            }
            m_grid->setTiles(tiles);
            // Grid and empty card swap, so exactly one of them shows.
            m_grid->setVisible(!tiles.isEmpty());
            m_vacio->setVisible(tiles.isEmpty());
        });
}

BottomSheet* RecursosModeloScreen::hojaAbierta() const
{
    // Searches the whole window, not just this page, and takes the last sheet in findChildren's
    // list; returns null when there is none.
    const QList<BottomSheet*> sheets = window()->findChildren<BottomSheet*>();
    return sheets.isEmpty() ? nullptr : sheets.constLast();
}

void RecursosModeloScreen::abrirGrupo(int index)
{
    if (index < 0 || index >= m_grupos.size()) {
        return;
    }
    // Copied. The row actions below also capture each resource by value, so a later reload of
    // m_grupos does not change what an open sheet opens.
    const GrupoRecursos grupo = m_grupos.at(index);
    if (grupo.tipo == QStringLiteral("manual")) {
        // Without a NavigationStack above this page, choosing manuals does nothing.
        if (NavigationStack* stack = NavigationStack::of(this)) {
            stack->push(new ManualesModeloScreen(m_context, m_modeloId, m_categoriaNombre, m_marcaNombre,
                                                 m_modeloNombre, m_visual.color));
        }
        return;
    }
    auto* sheet = new BottomSheet(this);
    auto* title = new QLabel(TiposRecurso::tituloGrupo(grupo.tipo));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    sheet->body()->addWidget(title);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Capped at 420 px so that a long group scrolls inside the sheet.
    scroll->setMaximumHeight(420);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const CentroTecnicoRecurso& r : grupo.recursos) {
        auto* row
            = new TarjetaAccion(TarjetaAccion::Forma::Fila, TiposRecurso::icono(r.tipo), TiposRecurso::color(r.tipo),
                                r.titulo, r.descripcion.isEmpty() ? TiposRecurso::tituloGrupo(r.tipo) : r.descripcion,
                                2, QStringLiteral("open_in_new"), list);
        connect(row, &TarjetaAccion::pressed, this,
                [this, r] { AbrirArchivo::abrirRecurso(this, r.archivoUrl, r.contenido); });
        column->addWidget(row);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    sheet->body()->addWidget(scroll);
    sheet->open();
}
