/*
 * Captures the technical-library administration at a wide and a narrow size. It covers the hub,
 * the category, brand and model lists with their dialogs, the shared CRUD screen for three entity
 * types, the review of contributions, and an error page while signed out. Each screen is put in a
 * Shooter window, awaited until its vista leaves Cargando and shot in each state. Any
 * OverlayDialog it opened is dismissed with cerrarDialogos before the next step. The session is
 * signed out and back in once per size, and shot.size is restored at the end.
 */
#include "shots_admin_centro_tecnico.h"

#include "api/app_context.h"
#include "api/session_store.h"
#include "screens/admin/admin_aportes_centro_tecnico_screen.h"
#include "screens/admin/admin_catalogo_screens.h"
#include "screens/admin/admin_centro_tecnico_crud_screen.h"
#include "screens/admin/admin_centro_tecnico_screen.h"
#include "screens/admin/admin_formulario.h"
#include "screens/centro_tecnico/lista_catalogo.h"
#include "shooter.h"
#include "widgets/overlay_dialog.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace {

// Answers every OverlayDialog under root with an empty choice, then settles for 50 ms so the next
// shot does not show them.
void cerrarDialogos(QWidget* root)
{
    for (OverlayDialog* dialog : root->findChildren<OverlayDialog*>()) {
        dialog->choose(QString());
    }
    settle(50);
}

// Waits up to waitFor's default ten seconds and returns the screen for chaining. A screen already
// past Cargando returns at once, because the loop condition fails immediately.
template <typename Screen> Screen* cargada(Screen* screen)
{
    waitFor([screen] { return screen->vista() != Screen::Vista::Cargando; });
    return screen;
}

} // namespace

void shootAdminCentroTecnico(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        QWidget* root = shot.window(new AdminCentroTecnicoScreen(context));
        shot.save(root, QStringLiteral("AdminCentroTecnicoScreen"));
        root->close();

        // The categories are awaited before the window exists and again after it is shown; the
        // second call returns at once if loading has already finished.
        auto* categorias = cargada(new AdminCategoriasScreen(context));
        root = shot.window(categorias);
        cargada(categorias);
        shot.save(root, QStringLiteral("AdminCategoriasScreen"));
        categorias->abrirAcciones(0);
        shot.save(root, QStringLiteral("AdminCategoriasScreen-acciones"));
        cerrarDialogos(root);
        if (!categorias->todos().isEmpty()) {
            categorias->editar(categorias->todos().first());
            shot.save(root, QStringLiteral("AdminCategoriasScreen-editar"));
            cerrarDialogos(root);
        }
        // An empty object opens the form for a new entry. Its guardarButton, found by object name,
        // is clicked with nothing filled in. If the dialog or the button is not found, the shot is
        // still taken.
        categorias->editar(QJsonObject());
        if (auto* dialog = root->findChild<OverlayDialog*>()) {
            if (auto* guardar = dialog->findChild<QPushButton*>(QStringLiteral("guardarButton"))) {
                guardar->click();
            }
        }
        shot.save(root, QStringLiteral("AdminCategoriasScreen-nueva-vacia"));
        cerrarDialogos(root);
        // A long word without spaces that matches nothing shows the empty list and how the filter
        // field copes with overflowing text.
        categorias->lista()->filtro()->setText(QStringLiteral("PalabraLarguisimaSinEspaciosQueNoDebeRomperNada"));
        shot.save(root, QStringLiteral("AdminCategoriasScreen-sin-resultados"));
        root->close();

        auto* marcas = new AdminMarcasScreen(context);
        root = shot.window(marcas);
        cargada(marcas);
        shot.save(root, QStringLiteral("AdminMarcasScreen"));
        marcas->editar(QJsonObject());
        shot.save(root, QStringLiteral("AdminMarcasScreen-nueva"));
        cerrarDialogos(root);
        root->close();

        auto* modelos = new AdminModelosScreen(context);
        root = shot.window(modelos);
        cargada(modelos);
        shot.save(root, QStringLiteral("AdminModelosScreen"));
        if (!modelos->todos().isEmpty()) {
            modelos->editar(modelos->todos().first());
            shot.save(root, QStringLiteral("AdminModelosScreen-editar"));
            cerrarDialogos(root);
        }
        root->close();

        for (const auto& [tipo, nombre] : {std::pair{CtEntityType::recursos, QStringLiteral("recursos")},
                                           std::pair{CtEntityType::codigos, QStringLiteral("codigos")},
                                           std::pair{CtEntityType::etiquetas, QStringLiteral("etiquetas")}}) {
            auto* crud = new AdminCentroTecnicoCrudScreen(context, tipo);
            root = shot.window(crud);
            cargada(crud);
            shot.save(root, QStringLiteral("AdminCentroTecnicoCrudScreen-") + nombre);
            // With an empty list the form opens for a new entry instead, so each of the three
            // types still gets a -form shot.
            crud->editar(crud->todos().isEmpty() ? QJsonObject() : crud->todos().first());
            shot.save(root, QStringLiteral("AdminCentroTecnicoCrudScreen-") + nombre + QStringLiteral("-form"));
            cerrarDialogos(root);
            root->close();
        }

        auto* aportes = new AdminAportesCentroTecnicoScreen(context);
        root = shot.window(aportes);
        cargada(aportes);
        shot.save(root, QStringLiteral("AdminAportesCentroTecnicoScreen"));
        // The actions and approval shots need at least one visible contribution; the rejected
        // filter is shot either way.
        if (!aportes->visibles().isEmpty()) {
            aportes->abrirAcciones(0);
            shot.save(root, QStringLiteral("AdminAportesCentroTecnicoScreen-acciones"));
            cerrarDialogos(root);
            aportes->resolver(aportes->visibles().first(), true);
            shot.save(root, QStringLiteral("AdminAportesCentroTecnicoScreen-aprobar"));
            cerrarDialogos(root);
        }
        aportes->elegirEstado(QStringLiteral("rechazado"));
        shot.save(root, QStringLiteral("AdminAportesCentroTecnicoScreen-rechazados"));
        root->close();

        // Signed out: the error card with "Reintentar" and the way back.
        const QString token = context.session->token();
        // The token and email are kept so signIn can restore the session after the error shot.
        // Without that, the next size and any later set would run signed out.
        const QString email = context.session->email();
        context.session->signOut();
        auto* error = new AdminCentroTecnicoCrudScreen(context, CtEntityType::recursos);
        root = shot.window(error);
        cargada(error);
        shot.save(root, QStringLiteral("AdminCentroTecnicoCrudScreen-error"));
        root->close();
        context.session->signIn(token, email);
    }
    shot.size = original;
}
