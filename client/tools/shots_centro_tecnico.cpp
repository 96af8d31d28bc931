/*
 * Captures the technical library as a signed-in user sees it, at a wide and a narrow size. It
 * covers the search home with several queries, the path from a category through brands and models
 * to a model's resources and manuals, the contribution form, the user's own contributions, and an
 * error page while signed out. aportarUnaVez runs first so the contributions page has a card.
 * Navigation steps read the stack's top through top, and each step runs only if the expected
 * screen is there, so a missing screen skips the later shots of that path.
 */
#include "shots_centro_tecnico.h"

#include "api/app_context.h"
#include "api/async.h"
#include "api/session_store.h"
#include "screens/centro_tecnico/aportar_recurso_screen.h"
#include "screens/centro_tecnico/manuales_modelo_screen.h"
#include "screens/centro_tecnico/marcas_screen.h"
#include "screens/centro_tecnico/mis_aportes_screen.h"
#include "screens/centro_tecnico/modelos_screen.h"
#include "screens/centro_tecnico/recursos_modelo_screen.h"
#include "screens/centro_tecnico/recursos_tecnicos_screen.h"
#include "services/centro_tecnico_service.h"
#include "shooter.h"
#include "widgets/bottom_sheet.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// qobject_cast yields null when the top is some other screen, and only a matching screen is
// awaited out of Cargando.
template <typename Screen> Screen* top(NavigationStack* stack)
{
    auto* screen = qobject_cast<Screen*>(stack->top());
    if (screen) {
        waitFor([screen] { return screen->vista() != Screen::Vista::Cargando; });
    }
    return screen;
}

// One pending contribution, so "Mis aportes" has a card to show.
void aportarUnaVez(const AppContext& context)
{
    // Lists the user's contributions and stops if the call fails or any already exist, so repeated
    // runs add at most one. Otherwise it uploads a small PDF byte array and creates a pending
    // contribution with the returned url. done is set at every end of the chain, and the callbacks
    // capture guard and done, both locals, by reference while waitFor runs the event loop.
    QObject guard;
    bool done = false;
    const CentroTecnicoService service(context.api);
    whenDone(service.misAportes(), &guard, [&](const AportesResult& r) {
        if (!r.ok() || !r.value().isEmpty()) {
            done = true;
            return;
        }
        const QByteArray pdf("%PDF-1.4\n% ejemplo\n");
        whenDone(service.subirArchivoAporte({QStringLiteral("manual-service.pdf"), pdf.size(), pdf}), &guard,
                 [&](const ArchivoSubidoResult& subido) {
                     if (!subido.ok()) {
                         done = true;
                         return;
                     }
                     NuevoAporte aporte;
                     aporte.categoriaId = 1;
                     aporte.marcaSugerida = QStringLiteral("Hidrosur Demo");
                     aporte.modeloSugerido = QStringLiteral("HS 80 Plus");
                     aporte.tipo = QStringLiteral("manual");
                     aporte.titulo = QStringLiteral("Manual de service escaneado");
                     aporte.descripcion = QStringLiteral("Copia del manual que vino con el equipo.");
                     aporte.archivoUrl = subido.value().value(QLatin1String("url")).toString();
                     whenDone(service.crearAporte(aporte), &guard, [&](const CrearAporteResult&) { done = true; });
                 });
    });
    waitFor([&] { return done; });
}

void buscar(RecursosTecnicosScreen* home, const QString& texto)
{
    // Relies on setting the text to start a search, then waits for searchFinished. guard
    // disconnects the lambda when this function returns, so the lambda never writes to finished
    // after it is gone.
    bool finished = false;
    QObject guard;
    QObject::connect(home, &RecursosTecnicosScreen::searchFinished, &guard, [&] { finished = true; });
    home->searchField()->setText(texto);
    waitFor([&] { return finished; });
}

} // namespace

void shootCentroTecnico(Shooter& shot, const AppContext& context)
{
    aportarUnaVez(context);
    const QSize original = shot.size;
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        NavigationStack* stack = nullptr;
        // Passes true for the 420 width and false for 1366.
        auto* home = new RecursosTecnicosScreen(context, size.width() < 900);
        QWidget* root = shot.window(home, &stack);
        waitFor([home] { return home->vista() != RecursosTecnicosScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("RecursosTecnicosScreen"));
        // The single letter is shot right away, without waiting for searchFinished as buscar does
        // for the longer queries.
        home->searchField()->setText(QStringLiteral("c"));
        shot.save(root, QStringLiteral("RecursosTecnicosScreen-una-letra"));
        for (const auto& [texto, nombre] : {std::pair{QStringLiteral("nova e1"), QStringLiteral("busqueda")},
                                            std::pair{QStringLiteral("manual fénix"), QStringLiteral("recursos")},
                                            std::pair{QStringLiteral("zzzz"), QStringLiteral("sin-resultados")},
                                            std::pair{QStringLiteral("e1"), QStringLiteral("codigos")}}) {
            buscar(home, texto);
            shot.save(root, QStringLiteral("RecursosTecnicosScreen-") + nombre);
        }
        // resultado here belongs to the last query, e1, which was shot as codigos.
        if (!home->resultado().codigosError.isEmpty()) {
            home->mostrarCodigo(home->resultado().codigosError.first());
            shot.save(root, QStringLiteral("RecursosTecnicosScreen-codigo"));
        }
        root->close();

        // A fresh home starts the browse path: the first category, then the first brand, then the
        // model at index 1.
        home = new RecursosTecnicosScreen(context, size.width() < 900);
        root = shot.window(home, &stack);
        waitFor([home] { return home->vista() != RecursosTecnicosScreen::Vista::Cargando; });
        home->abrirCategoria(0);
        if (auto* marcas = top<MarcasScreen>(stack)) {
            shot.save(root, QStringLiteral("MarcasScreen"));
            marcas->abrirMarca(0);
        }
        if (auto* modelos = top<ModelosScreen>(stack)) {
            shot.save(root, QStringLiteral("ModelosScreen"));
            modelos->abrirModelo(1);
        }
        if (auto* recursos = top<RecursosModeloScreen>(stack)) {
            shot.save(root, QStringLiteral("RecursosModeloScreen"));
            const auto& grupos = recursos->grupos();
            // Opens the first group whose tipo is not manual and shoots its sheet. If every group
            // is a manual, no sheet shot is taken.
            for (int i = 0; i < grupos.size(); ++i) {
                if (grupos.at(i).tipo != QStringLiteral("manual")) {
                    recursos->abrirGrupo(i);
                    shot.save(root, QStringLiteral("RecursosModeloScreen-hoja"));
                    break;
                }
            }
            // The top is read again and any BottomSheet is dismissed before group 0 opens. The
            // manuals page is shot only if that step put ManualesModeloScreen on top.
            recursos = top<RecursosModeloScreen>(stack);
            for (BottomSheet* sheet : root->findChildren<BottomSheet*>()) {
                sheet->dismiss();
            }
            recursos->abrirGrupo(0);
        }
        if (top<ManualesModeloScreen>(stack)) {
            shot.save(root, QStringLiteral("ManualesModeloScreen"));
        }
        root->close();

        auto* aportar = new AportarRecursoScreen(context);
        root = shot.window(aportar);
        waitFor([aportar] { return !aportar->cargandoCategorias(); });
        shot.save(root, QStringLiteral("AportarRecursoScreen"));
        // Picks the first category by its item data and waits until the brand box holds more than
        // one entry. It then chooses the Nueva brand and sends the form as it stands.
        aportar->elegirCategoria(aportar->categoriaBox()->itemData(0).toLongLong());
        waitFor([aportar] { return aportar->marcaBox()->count() > 1; });
        aportar->elegirMarca(AportarRecursoScreen::Nueva);
        aportar->enviar();
        shot.save(root, QStringLiteral("AportarRecursoScreen-nueva-marca"));
        root->close();

        auto* mis = new MisAportesScreen(context);
        root = shot.window(mis);
        waitFor([mis] { return mis->vista() != MisAportesScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("MisAportesScreen"));
        root->close();

        // Signed out: every page shows its error card with the way back and "Reintentar".
        const QString token = context.session->token();
        // The token and email are kept so signIn restores the session after the error shot, and
        // the next size and later sets run signed in.
        const QString email = context.session->email();
        context.session->signOut();
        auto* error = new MarcasScreen(context, 1, QStringLiteral("Calderas"), QString(), VisualCategoria::para({}));
        root = shot.window(error);
        waitFor([error] { return error->vista() != MarcasScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("MarcasScreen-error"));
        root->close();
        context.session->signIn(token, email);
    }
    shot.size = original;
}
