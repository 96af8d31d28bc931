/*
 * Lists the current user's contributions with no band, filter field or heading. Each load stores
 * the records in m_aportes and turns every one into a card through fila.
 */
#include "screens/centro_tecnico/mis_aportes_screen.h"

#include "api/async.h"
#include "centro_tecnico/vocabulario.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "services/centro_tecnico_service.h"

MisAportesScreen::MisAportesScreen(const AppContext& context, QWidget* parent)
    : CatalogoScreen(QStringLiteral("Mis aportes"), QStringLiteral("MisAportesScreen"), parent)
    , m_context(context)
    , m_lista(new ListaCatalogo(
          nullptr,
          {QString(), QStringLiteral("upload_file"), QStringLiteral("Todavía no hiciste aportes."), QString()}))
{
    setContenido(m_lista);
    cargar();
}

FilaCatalogo MisAportesScreen::fila(const CentroTecnicoAporte& a)
{
    FilaCatalogo f;
    f.titulo = a.titulo;
    // The state text sits to the right of the title, in the colour colorEstado gives for it.
    f.estado = a.estado;
    f.estadoColor = CentroTecnicoTextos::colorEstado(a.estado);
    f.subtitulo = a.marcaMostrada() + QStringLiteral(" • ") + a.modeloMostrado();
    f.subtituloLineas = 2;
    // The description uses the secondary text colour, since the default QColor is invalid; the
    // motivoAdmin reply takes the state's colour.
    if (!a.descripcion.isEmpty()) {
        f.lineas.append({a.descripcion, {}});
    }
    if (!a.motivoAdmin.isEmpty()) {
        f.lineas.append({QStringLiteral("Respuesta: ") + a.motivoAdmin, f.estadoColor});
    }
    return f;
}

void MisAportesScreen::cargar()
{
    cargarLista<CentroTecnicoAporte>(CentroTecnicoService(m_context.api).misAportes(),
                                     [this](const QList<CentroTecnicoAporte>& aportes) {
                                         m_aportes = aportes;
                                         QList<FilaCatalogo> filas;
                                         for (const CentroTecnicoAporte& a : aportes) {
                                             filas.append(fila(a));
                                         }
                                         // No heading is ever set, so it stays hidden.
                                         m_lista->mostrar(filas);
                                     });
}
