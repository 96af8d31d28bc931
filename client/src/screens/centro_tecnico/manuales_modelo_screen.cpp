/*
 * Lists the manuals of one model. The constructor builds the band and the filtered list, wires
 * filter edits to refiltrar and card choice to abrirManual, then starts the first load. Each load
 * replaces m_manuales with the server's list, sets the band to its full count and rebuilds the
 * rows. refiltrar and abrirManual both derive the filtered list from visibles() under the same
 * filter text, so a chosen row maps back to the record shown at that position.
 */
#include "screens/centro_tecnico/manuales_modelo_screen.h"

#include "api/async.h"
#include "centro_tecnico/vocabulario.h"
#include "screens/centro_tecnico/abrir_archivo.h"
#include "screens/centro_tecnico/banda_categoria.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "services/centro_tecnico_service.h"

#include <QLineEdit>

ManualesModeloScreen::ManualesModeloScreen(const AppContext& context, qint64 modeloId, const QString& categoriaNombre,
                                           const QString& marcaNombre, const QString& modeloNombre, const QColor& color,
                                           QWidget* parent)
    : CatalogoScreen(QStringLiteral("Manuales"), QStringLiteral("ManualesModeloScreen"), parent)
    , m_context(context)
    , m_modeloId(modeloId)
{
    auto* banda = new BandaCategoria(QStringLiteral("picture_as_pdf"), color);
    banda->setLineas({modeloNombre, marcaNombre + QStringLiteral(" • ") + categoriaNombre});
    m_lista = new ListaCatalogo(banda,
                                {QStringLiteral("Buscar manual, versión o idioma..."), QStringLiteral("picture_as_pdf"),
                                 QStringLiteral("No hay manuales cargados"),
                                 QStringLiteral("Todavía no hay documentación disponible para este modelo.")});
    connect(m_lista, &ListaCatalogo::filtroCambiado, this, &ManualesModeloScreen::refiltrar);
    connect(m_lista, &ListaCatalogo::filaElegida, this, &ManualesModeloScreen::abrirManual);
    setContenido(m_lista);
    // Loads at once; the base frame shows progress, then the content or an error card with retry.
    cargar();
}

void ManualesModeloScreen::cargar()
{
    cargarLista<CentroTecnicoRecurso>(
        CentroTecnicoService(m_context.api).recursos(m_modeloId, QStringLiteral("manual")),
        [this](const QList<CentroTecnicoRecurso>& manuales) {
            m_manuales = manuales;
            // The band counts all manuals, while the heading counts only those the filter keeps: 5
            // manuals with 2 matching show 5 on the band and "(2)" in the heading.
            m_lista->banda()->setCantidad(int(m_manuales.size()));
            refiltrar();
        });
}

QList<CentroTecnicoRecurso> ManualesModeloScreen::visibles() const
{
    QList<CentroTecnicoRecurso> out;
    for (const CentroTecnicoRecurso& r : m_manuales) {
        // Matches the filter text against title, description, document version and language.
        if (coincideFiltro(m_lista->filtro()->text(), {r.titulo, r.descripcion, r.versionDocumento, r.idioma})) {
            out.append(r);
        }
    }
    return out;
}

void ManualesModeloScreen::refiltrar()
{
    QList<FilaCatalogo> filas;
    const QList<CentroTecnicoRecurso> manuales = visibles();
    for (const CentroTecnicoRecurso& r : manuales) {
        FilaCatalogo f;
        f.icono = QStringLiteral("picture_as_pdf");
        f.color = TiposRecurso::color(QStringLiteral("manual"));
        f.titulo = r.titulo;
        f.subtitulo = CentroTecnicoTextos::detalleManual(r);
        f.subtituloLineas = 2;
        f.accion = QStringLiteral("open_in_new");
        filas.append(f);
    }
    m_lista->setEncabezado(QStringLiteral("Documentación disponible (%1)").arg(filas.size()));
    m_lista->mostrar(filas);
}

void ManualesModeloScreen::abrirManual(int visibleRow)
{
    const QList<CentroTecnicoRecurso> manuales = visibles();
    // Rows outside the current filtered list are ignored.
    if (visibleRow >= 0 && visibleRow < manuales.size()) {
        AbrirArchivo::abrir(this, manuales.at(visibleRow).archivoUrl,
                            QStringLiteral("Este manual todavía no tiene archivo asociado."),
                            QStringLiteral("No se pudo abrir el manual."));
    }
}
