/*
 * Takes screenshots of password recovery and of the account screen with its dialogs through the
 * Shooter. Password recovery is shot empty and again after a send with a malformed address. The
 * session is then replaced by a freshly registered account before the account screen is built.
 * Each dialog is opened through the screen, filled and submitted where it has fields, saved and
 * closed before the next one opens. Last, the stored token is overwritten so the load fails, that
 * state is saved and the session is signed out.
 */
#include "shots_cuenta.h"

#include "api/app_context.h"
#include "api/async.h"
#include "api/session_store.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/cuenta/mi_cuenta_dialogs.h"
#include "screens/cuenta/mi_cuenta_screen.h"
#include "services/auth_service.h"
#include "shooter.h"
#include "widgets/bottom_sheet.h"
#include "widgets/text_field.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Registers the throw-away account and signs it into the shared session, falling back to a login
// with the same credentials; the result is what waitFor reports for ok turning true.
bool signUp(const AppContext& context)
{
    bool finished = false;
    bool ok = false;
    // Passed to whenDone as the callbacks' context; the locals they capture by reference stay
    // valid because this function blocks in waitFor until the callbacks have run.
    QObject guard;
    const QString email = u"maximiliano.constantinopolitano.rodriguezdelavega@obranova.test"_s;
    whenDone(AuthService(context.api)
                 .registerAccount(u"Maximiliano Constantinopolitanísimoextraordinario Rodríguez"_s, email,
                                  u"demo1234"_s),
             &guard, [&](const SessionResult& result) {
                 finished = true;
                 ok = result.ok();
                 if (ok) {
                     context.session->signIn(result.value(), email);
                 }
             });
    waitFor([&] { return finished; });
    // A failed registration, such as the address already taken by the run at the other size, falls
    // through to the login below.
    if (ok) {
        return true;
    }
    // Already there from the other size: sign in instead.
    whenDone(AuthService(context.api).login(email, u"demo1234"_s), &guard, [&](const SessionResult& result) {
        ok = result.ok();
        if (ok) {
            context.session->signIn(result.value(), email);
        }
    });
    return waitFor([&] { return ok; });
}

// Returns the last match findChildren gives under root, or null when there is none.
template <typename T> T* shownDialog(QWidget* root)
{
    const QList<T*> all = root->findChildren<T*>();
    return all.isEmpty() ? nullptr : all.constLast();
}

} // namespace

void shootCuenta(Shooter& shot, const AppContext& context)
{
    auto* forgot = new ForgotPasswordScreen(context);
    QWidget* root = shot.window(forgot);
    shot.save(root, u"ForgotPasswordScreen"_s);
    forgot->emailField()->setText(u"sin-arroba"_s);
    forgot->enviar();
    shot.save(root, u"ForgotPasswordScreen-error"_s);
    root->close();

    // Signed out first so that only the new account's session is in use while the account screen
    // is shot.
    context.session->signOut();
    if (!signUp(context)) {
        ++shot.failures;
        return;
    }
    // The flag is true below 900 pixels of width: 420 gives true and 1366 gives false.
    auto* screen = new MiCuentaScreen(context, shot.size.width() < 900);
    root = shot.window(screen);
    // The screen loads asynchronously; saving before isLoading clears would capture the loading
    // state instead.
    waitFor([screen] { return !screen->isLoading(); });
    shot.save(root, u"MiCuentaScreen"_s);

    screen->editarPerfil();
    // Each dialog is shot only when it was found; its fields are filled and submitted first, so
    // the image shows the dialog after the submit.
    if (auto* dialog = shownDialog<EditarPerfilDialog>(root)) {
        dialog->correoField()->setText(u"otro-correo"_s);
        dialog->guardarButton()->click();
        shot.save(root, u"MiCuentaScreen-editar-perfil"_s);
        // Closed with an empty choice, so the next screenshot shows only the next dialog.
        dialog->choose(QString());
    }
    screen->cambiarContrasena();
    if (auto* dialog = shownDialog<CambiarContrasenaDialog>(root)) {
        dialog->nuevaField()->setText(u"abcdefgh"_s);
        dialog->cambiarButton()->click();
        shot.save(root, u"MiCuentaScreen-cambiar-contrasena"_s);
        dialog->choose(QString());
    }
    screen->solicitarEliminacionCuenta();
    if (auto* dialog = shownDialog<EliminarCuentaDialog>(root)) {
        shot.save(root, u"MiCuentaScreen-eliminar-cuenta"_s);
        dialog->choose(QString());
    }
    screen->elegirFoto();
    shot.save(root, u"MiCuentaScreen-foto"_s);
    // The photo picker is saved before it is looked up, and it is dismissed only when a
    // BottomSheet was found.
    if (auto* sheet = shownDialog<BottomSheet>(root)) {
        sheet->dismiss();
    }
    root->close();

    // The load failing: a session the backend does not know.
    context.session->setValue(QLatin1String(SessionStore::TokenKey), QString(64, u'0'));
    auto* failed = new MiCuentaScreen(context, shot.size.width() < 900);
    root = shot.window(failed);
    waitFor([failed] { return !failed->isLoading(); });
    shot.save(root, u"MiCuentaScreen-error"_s);
    root->close();
    // Leaves the session signed out; the overwritten token is not put back.
    context.session->signOut();
}
