/*
 * Shoots the support screens at the two sizes in kSizes: the user's list, the new-ticket dialog,
 * conversations and the failed list, then the administrator's inbox and conversations. Before the
 * user's shots, a ticket with one long unbroken subject is created unless one already exists, so
 * reruns do not add more. Conversations are opened from the list through the navigation stack and
 * the list is left loaded again afterwards. The failed list is shot signed out, and the same token
 * and e-mail are signed back in at the end. A screen that cannot be reached adds to shot.failures
 * instead of stopping the run.
 */
#include "shots_soporte.h"

#include "api/app_context.h"
#include "api/async.h"
#include "api/session_store.h"
#include "screens/admin/admin_soporte_screen.h"
#include "screens/soporte/new_ticket_dialog.h"
#include "screens/soporte/soporte_conversacion_screen.h"
#include "screens/soporte/soporte_screen.h"
#include "screens/soporte/ticket_list_model.h"
#include "services/soporte_service.h"
#include "shooter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wide and narrow sizes; every loop below runs once for each of them.
const QList<QSize> kSizes = {QSize(1366, 800), QSize(420, 860)};
// Also used as the key that finds this ticket again, both when deciding whether to create it and
// when picking the row to open.
const QString kLongSubject = u"Error al imprimir: PresupuestoNúmero000123ConLogoYCódigoQRNoEntraEnLaHoja"_s;

// Blocks until the screen's state leaves Loading and returns waitFor's result.
template <typename Screen> bool loaded(Screen* screen)
{
    return waitFor([screen] { return screen->state() != Screen::State::Loading; });
}

// A ticket whose subject and message are one long unbroken word, to see that nothing overflows.
void ticketWithLongWords(const AppContext& context)
{
    QObject guard;
    bool done = false;
    const SupportService service(context.api);
    // Nothing is created when the listing fails or already holds a ticket with kLongSubject;
    // either way done is set so the wait ends.
    whenDone(service.tickets(), &guard, [&](const SupportTicketsResult& r) {
        if (!r.ok() || std::any_of(r.value().begin(), r.value().end(),
                                   [](const SupportTicket& t) { return t.subject == kLongSubject; })) {
            done = true;
            return;
        }
        // The create call is nested inside the listing callback, so it runs only after the
        // existence check has finished.
        whenDone(service.create(u"Problema técnico"_s,
                                u"Al imprimir sale cortado el nombre del archivo: "
                                u"C:\\Usuarios\\Técnico\\Documentos\\Presupuestos\\PresupuestoNúmero000123ConLogo.pdf"_s,
                                kLongSubject),
                 &guard, [&](const SupportCreateResult&) { done = true; });
    });
    // Blocks until either the listing decided nothing was needed or the create call answered,
    // whatever its result.
    waitFor([&] { return done; });
}

// Opens, from the list on top, the first ticket that `pick` accepts and saves it.
template <typename List, typename Pick>
void shootConversation(Shooter& shot, QWidget* root, NavigationStack* stack, List* list, Pick pick,
                       const QString& name)
{
    // Only the first matching row is opened.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (!pick(list->model()->ticket(row))) {
            continue;
        }
        list->openTicket(row);
        // The opened screen is taken from the top of the stack; a missing screen or one that never
        // finishes loading counts as a failure.
        auto* conversation = qobject_cast<SupportConversationScreen*>(stack->top());
        if (conversation && loaded(conversation)) {
            shot.save(root, name);
        } else {
            ++shot.failures;
        }
        // Going back and waiting for the list to reload keeps the next search reading a loaded
        // model.
        stack->goBack();
        loaded(list);
        return;
    }
    // Reached only when no row matched pick.
    ++shot.failures;
}

} // namespace

void shootSoporteUsuario(Shooter& shot, const AppContext& context)
{
    // Run once, before the size loop, so both sizes show the same ticket.
    ticketWithLongWords(context);
    const QSize original = shot.size;
    for (const QSize size : kSizes) {
        shot.size = size;
        NavigationStack* stack = nullptr;
        auto* list = new SupportScreen(context);
        // stack is filled in by window, so the conversations can be opened through it.
        QWidget* root = shot.window(list, &stack);
        loaded(list);
        shot.save(root, u"SupportScreen"_s);

        list->newTicket();
        shot.save(root, u"NewTicketDialog"_s);
        if (auto* dialog = root->findChild<NewTicketDialog*>()) {
            dialog->categoryBox()->setCurrentText(u"Problema técnico"_s);
            dialog->subjectField()->setText(u"No puedo enviar el presupuesto por WhatsApp"_s);
            dialog->messageField()->setPlainText(
                u"Cuando toco \"PDF + WhatsApp\" se abre el navegador pero no aparece el mensaje.\n¿Qué puedo revisar?"_s);
            shot.save(root, u"NewTicketDialog-filled"_s);
            // Closed with an empty choice, so the conversation shots do not show the dialog.
            dialog->choose(QString());
        }

        shootConversation(shot, root, stack, list, [](const SupportTicket& t) { return t.status == u"respondido"_s; },
                          u"SupportConversationScreen"_s);
        shootConversation(shot, root, stack, list, [](const SupportTicket& t) { return t.isClosed(); },
                          u"SupportConversationScreen-cerrada"_s);
        shootConversation(shot, root, stack, list, [](const SupportTicket& t) { return t.subject == kLongSubject; },
                          u"SupportConversationScreen-palabra-larga"_s);
        root->close();
    }
    // Without a session the list fails and says why.
    const QString token = context.session->token();
    // Token and e-mail are kept so the same session can be signed back in after the failed-list
    // shots.
    const QString email = context.session->email();
    context.session->signOut();
    for (const QSize size : kSizes) {
        shot.size = size;
        auto* list = new SupportScreen(context);
        QWidget* root = shot.window(list);
        loaded(list);
        shot.save(root, u"SupportScreen-error"_s);
        root->close();
    }
    // Restores the session that the signed-out loop removed.
    context.session->signIn(token, email);
    shot.size = original;
}

// Expects an administrator to be signed in; the own-tickets list it opens last is saved as the
// empty state.
void shootSoporteAdmin(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    for (const QSize size : kSizes) {
        shot.size = size;
        NavigationStack* stack = nullptr;
        auto* inbox = new AdminSupportScreen(context);
        QWidget* root = shot.window(inbox, &stack);
        loaded(inbox);
        shot.save(root, u"AdminSupportScreen"_s);
        shootConversation(shot, root, stack, inbox, [](const SupportTicket& t) { return t.status == u"respondido"_s; },
                          u"SupportConversationScreen-admin"_s);
        shootConversation(shot, root, stack, inbox, [](const SupportTicket& t) { return t.isClosed(); },
                          u"SupportConversationScreen-admin-cerrada"_s);
        root->close();

        // The administrator's own tickets: none.
        auto* own = new SupportScreen(context);
        root = shot.window(own);
        loaded(own);
        shot.save(root, u"SupportScreen-vacia"_s);
        root->close();
    }
    shot.size = original;
}
