/*
 * Captures the reminders agenda at a wide and a narrow size: the list, an empty search result, the
 * reminder form for editing and for a new entry, and the list when its API client cannot reach a
 * server. Widths under 900 add a -narrow suffix on top of the size that Shooter puts in each name,
 * so 1366 gets none and 420 gets -narrow.
 */
#include "shots_agenda.h"

#include "api/api_client.h"
#include "api/app_context.h"
#include "screens/agenda/agenda_screen.h"
#include "screens/agenda/nuevo_recordatorio_screen.h"
#include "shooter.h"

#include <QLineEdit>

void shootAgenda(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        const QString suffix = size.width() >= 900 ? QString() : QStringLiteral("-narrow");
        NavigationStack* stack = nullptr;
        auto* agenda = new RemindersScreen(context);
        QWidget* root = shot.window(agenda, &stack);
        waitFor([agenda] { return agenda->vista() != RemindersScreen::Vista::Cargando; });
        settle();
        shot.save(root, QStringLiteral("RemindersScreen") + suffix);
        agenda->setFiltro(QStringLiteral("cancelado"));
        agenda->searchField()->setText(QStringLiteral("nada-que-coincida"));
        shot.save(root, QStringLiteral("RemindersScreen-sin-resultados") + suffix);
        agenda->searchField()->clear();
        agenda->setFiltro(QStringLiteral("todos"));
        // The edit form gets a copy of the first reminder with a long unbroken title. pop then
        // removes that form, so the new-entry form opens over the agenda itself.
        if (!agenda->recordatorios().isEmpty()) {
            Reminder largo = agenda->recordatorios().first();
            largo.titulo = QStringLiteral("Instalación_de_termotanque_y_revisión_completa_de_cañerías_sin_espacios");
            agenda->abrirNuevo(largo);
            settle();
            shot.save(root, QStringLiteral("NuevoRecordatorioScreen-editar") + suffix);
            stack->pop();
        }
        agenda->abrirNuevo();
        settle();
        shot.save(root, QStringLiteral("NuevoRecordatorioScreen") + suffix);
        root->close();

        // The server out of reach: the agenda says so instead of looking empty.
        ApiClient nowhere(QUrl(QStringLiteral("http://127.0.0.1:9/")), context.session);
        // The temporary AppContext points at nowhere, which lives only for this iteration. The
        // window is closed and the event loop runs once more before nowhere goes out of scope.
        auto* failed = new RemindersScreen(AppContext{&nowhere, context.session});
        root = shot.window(failed);
        waitFor([failed] { return failed->vista() != RemindersScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("RemindersScreen-error") + suffix);
        root->close();
        settle();
    }
    shot.size = original;
}
