/*
 * Drives the account screen, its profile, password and deletion dialogs, the data export, sign-out
 * and the password-recovery screen against one backend process started in initTestCase. init gives
 * each case a new TestSession, and most cases sign up a new account through signUp so server state
 * isn't shared. openAccount wraps the screen in an AppWindow and waits until loading ends.
 * Outcomes are read from the last snack bar, from the first visible widget of a type and from the
 * screens' accessors. Warnings about unknown icons fail a case.
 */
#include "app_window.h"
#include "fake_file_picker.h"
#include "await.h"
#include "cuenta/cuenta_reglas.h"
#include "platform/image_picker.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/cuenta/mi_cuenta_dialogs.h"
#include "screens/cuenta/mi_cuenta_screen.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "test_session.h"
#include "widgets/bottom_sheet.h"
#include "widgets/buttons.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_tile.h"
#include "widgets/status_chip.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"
#include "widgets/wrap_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The picked picture: a path the test prepared, or nothing ("cancelled").
class PreparedPicker : public ImagePicker
{
public:
    // The parent and the int argument are ignored; each call returns whatever path currently
    // holds.
    std::optional<QString> elegirImagen(QWidget*, int) override { return path; }
    std::optional<QString> path;
};

// A PNG signature followed by filler up to exactly `size` bytes: the backend recognises it by content.
QByteArray pngOfSize(qsizetype size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // size must be at least 8, because the signature is counted in it; 2097152 bytes means 2097144
    // filler bytes. A size of 0 never reaches here.
    bytes.append(QByteArray(size - bytes.size(), '\x01'));
    return bytes;
}

} // namespace

// The account screen, its dialogs and the password-recovery screen, against the real backend.
class TestCuentaScreens : public QObject
{
    Q_OBJECT

private:
    // One backend for the whole run; every session points at its base URL.
    ServerProcess m_server;
    // Replaced in init, so no token or e-mail carries over from the previous case.
    std::unique_ptr<TestSession> m_session;
    // Files written for the picker and export destinations live here and go away with the
    // directory.
    QTemporaryDir m_files;
    // Incremented before use, so the addresses run persona1, persona2 and so on and never collide
    // on the shared server.
    int m_users = 0;
    QString m_email;
    // The password of every signed-up account, used wherever a case must give the correct current
    // password.
    const QString m_password = u"secreto123"_s;

    // Returns the text of the last SnackBar among the window's children, or an empty string when
    // there is none.
    static QString snackText(const QWidget* window)
    {
        const QList<SnackBar*> bars = window->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.constLast()->text();
    }

    // Returns the first visible child of type T, skipping hidden ones of the same type, or
    // nullptr.
    template <typename T> static T* shown(const QWidget* window)
    {
        for (T* w : window->findChildren<T*>()) {
            if (w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }

    // A fresh account per case, signed in through the app's own sign-up.
    void signUp(const QString& name)
    {
        m_email = u"persona%1@obranova.test"_s.arg(++m_users);
        const SessionResult created
            = awaitResult(AuthService(m_session->api.get()).registerAccount(name, m_email, m_password));
        QVERIFY(created.ok());
        // The registration's value is stored as the token together with the new e-mail, so the
        // screens act as this account.
        m_session->session->signIn(created.value(), m_email);
    }

    MiCuentaScreen* openAccount(std::unique_ptr<AppWindow>& w, ImagePicker* picker = nullptr, int width = 1366)
    {
        auto* screen = new MiCuentaScreen(m_session->context(), true, picker);
        w = std::make_unique<AppWindow>(screen, width);
        // Waits up to 10 s for loading to end. On timeout it returns nullptr, which each caller
        // checks with QVERIFY.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000)) {
            return nullptr;
        }
        return screen;
    }

    // Returns the file's full path inside the temporary directory, ready to be handed to a
    // PreparedPicker.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_files.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is installed before any widget exists. If the server fails to start, its error
        // text becomes the failure message.
        Theme::install(*qApp);
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void init()
    {
        // Set in init so that it applies to every case.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Icons: unknown icon")));
        m_session = std::make_unique<TestSession>(m_server.baseUrl());
    }

    // Initials come from the first and last words, uppercased, ignoring extra blanks; a blank name
    // gives "U". Status matching ignores case ("SUSPENDIDO"). An unlisted status is shown
    // uppercased and counts as inactive.
    void displayedValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<bool>("active");
        QTest::newRow("three words, several blanks") << u"maría   del  carmen"_s << u"MC"_s << u"active"_s
                                                     << u"Activa"_s << true;
        QTest::newRow("one word") << u"Ana"_s << u"A"_s << u"activo"_s << u"Activa"_s << true;
        QTest::newRow("no name") << u"  "_s << u"U"_s << u"SUSPENDIDO"_s << u"Suspendida"_s << false;
        QTest::newRow("blocked") << u"x"_s << u"X"_s << u"blocked"_s << u"Bloqueada"_s << false;
        QTest::newRow("unlisted status") << u"a b"_s << u"AB"_s << u"archived"_s << u"ARCHIVED"_s << false;
    }
    void displayedValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(QString, status);
        QFETCH(QString, statusText);
        QFETCH(bool, active);
        QCOMPARE(CuentaReglas::iniciales(name), initials);
        QCOMPARE(CuentaReglas::estado(status).texto, statusText);
        QCOMPARE(CuentaReglas::estado(status).activa, active);
    }

    // Accented letters don't count as letters, so "ñáéíóú12" fails the mix rule. Seven mixed
    // characters fail on length, and eight pass.
    void newPasswordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem"); // empty: accepted
        QTest::newRow("eight letters") << u"abcdefgh"_s << u"Debe incluir letras y números."_s;
        QTest::newRow("eight digits") << u"12345678"_s << u"Debe incluir letras y números."_s;
        QTest::newRow("accents and digits") << u"ñáéíóú12"_s << u"Debe incluir letras y números."_s;
        QTest::newRow("seven mixed") << u"abc1234"_s << u"Debe tener al menos 8 caracteres."_s;
        QTest::newRow("eight mixed") << u"abcd1234"_s << QString();
    }
    void newPasswordRule()
    {
        QFETCH(QString, password);
        QFETCH(QString, problem);
        // An accepted password yields no problem, compared here as an empty string.
        QCOMPARE(CuentaReglas::problemaNuevaContrasena(password).value_or(QString()), problem);
    }

    // A new account shows Activa, role Usuario, a real ID and 0.0% acceptance. Its phone row is
    // hidden until a phone is saved.
    void loadsAndShowsTheAccount()
    {
        signUp(u"maría  del carmen"_s);
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w);
        QVERIFY(screen);
        QVERIFY(screen->errorMessage().isEmpty());
        QCOMPARE(screen->initials(), u"MC"_s);
        QCOMPARE(screen->statusChip()->text(), u"Activa"_s);
        QCOMPARE(screen->infoValue(u"Rol"_s)->text(), u"Usuario"_s);
        QVERIFY(screen->infoValue(u"ID de usuario"_s)->text() != u"-"_s);
        QCOMPARE(screen->statTile(u"Aceptación"_s)->value(), u"0.0%"_s);
        QVERIFY(!screen->phoneLabel()->parentWidget()->isVisible()); // no phone yet: its line is hidden
        QVERIFY(screen->cardsSideBySide());
        QVERIFY(screen->headerInRow());
        // At 480 px the cards and the header stack. QTRY waits because the layout reacts after the
        // resize.
        w->resize(480);
        QTRY_VERIFY(!screen->cardsSideBySide());
        QTRY_VERIFY(!screen->headerInRow());

        // An ended session is an error page with "Reintentar", not an empty screen.
        m_session->session->setValue(QLatin1String(SessionStore::TokenKey), QString(64, u'0'));
        // Reloads with the stored token replaced. The server's refusal shows as the
        // expired-session error rather than an empty screen.
        screen->cargarCuenta();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(screen->errorMessage(), u"La sesión venció. Ingresá nuevamente."_s);
    }

    // " A " is trimmed before the name check. 121, 41 and 101 characters each exceed their field's
    // limit. "ana@example" lacks a dot after the @, and "-" is refused as an e-mail.
    void profileFormRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("short name") << u"nombre"_s << u" A "_s << u"Ingresá tu nombre y apellido."_s;
        QTest::newRow("long name") << u"nombre"_s << QString(121, u'n') << u"El nombre es demasiado largo."_s;
        QTest::newRow("e-mail without domain dot") << u"correo"_s << u"ana@example"_s << u"Ingresá un correo válido."_s;
        QTest::newRow("e-mail left as -") << u"correo"_s << u"-"_s << u"Ingresá un correo válido."_s;
        QTest::newRow("long phone") << u"telefono"_s << QString(41, u'1') << u"El teléfono es demasiado largo."_s;
        QTest::newRow("long city") << u"ciudad"_s << QString(101, u'c') << u"La ciudad es demasiado larga."_s;
    }
    void profileFormRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        // A shown, active parent window is needed so focus can move, which the hasFocus check at
        // the end relies on.
        QWidget anchor;
        anchor.resize(900, 800);
        anchor.show();
        anchor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&anchor));
        // Starts from a valid name and e-mail and three empty fields, so only the edited field can
        // fail.
        auto* dialog = new EditarPerfilDialog(&anchor, {u"Ana Pérez"_s, u"ana@example.com"_s, {}, {}, {}});
        dialog->open();
        TextField* target = field == u"nombre"_s     ? dialog->nombreField()
                            : field == u"correo"_s   ? dialog->correoField()
                            : field == u"telefono"_s ? dialog->telefonoField()
                                                     : dialog->ciudadField();
        target->setText(value);
        QSignalSpy finished(dialog, &OverlayDialog::finished);
        dialog->guardarButton()->click();
        // No finished signal means the dialog stayed open after the refused save.
        QCOMPARE(finished.count(), 0);
        QCOMPARE(dialog->problem(target), problem);
        // A failed check moves the focus to the field that failed.
        QVERIFY(target->edit()->hasFocus());
    }

    void profileChangesAskThePasswordOnlyForAnotherEmail()
    {
        signUp(u"Ana Pérez"_s);
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w);
        QVERIFY(screen);
        // Each call opens the editor again and returns the newly visible dialog.
        auto edit = [&]() {
            screen->editarPerfil();
            return shown<EditarPerfilDialog>(w->window.get());
        };

        // Only the phone: no password asked, saved and shown.
        EditarPerfilDialog* dialog = edit();
        QVERIFY(dialog);
        QVERIFY(dialog->nombreField()->edit()->hasFocus());
        // Saved trimmed, as the label shows, and the phone row becomes visible.
        dialog->telefonoField()->setText(u" 11 5555-0000 "_s);
        QVERIFY(!dialog->contrasenaField()->isVisible());
        dialog->guardarButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), u"Perfil actualizado correctamente."_s, 10000);
        QCOMPARE(screen->phoneLabel()->text(), u"11 5555-0000"_s);
        QVERIFY(screen->phoneLabel()->parentWidget()->isVisible());

        // The same e-mail in capitals is no change: still no password.
        dialog = edit();
        // The e-mail comparison ignores case, so no password is asked.
        dialog->correoField()->setText(m_email.toUpper());
        QVERIFY(!dialog->pideContrasena());
        QVERIFY(!dialog->contrasenaField()->isVisible());
        dialog->choose(QString());

        // Another e-mail asks it: blank is refused here, a wrong one by the backend.
        const QString nuevo = u"ana.nueva%1@obranova.test"_s.arg(m_users);
        dialog = edit();
        dialog->correoField()->setText(nuevo);
        QVERIFY(dialog->contrasenaField()->isVisible());
        // A blank password is refused locally, before anything is sent.
        dialog->guardarButton()->click();
        QCOMPARE(dialog->problem(dialog->contrasenaField()), u"Ingresá tu contraseña actual."_s);
        dialog->contrasenaField()->setText(u"equivocada1"_s);
        dialog->guardarButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), u"La contraseña actual es incorrecta."_s, 10000);
        // After the refused change the screen still shows the old e-mail.
        QCOMPARE(unwrappable(screen->emailLabel()->text()), m_email);

        dialog = edit();
        dialog->correoField()->setText(nuevo);
        dialog->contrasenaField()->setText(m_password);
        dialog->guardarButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(unwrappable(screen->emailLabel()->text()), nuevo, 10000);
        // Both the session's stored e-mail and the server login follow the change.
        QCOMPARE(m_session->session->email(), nuevo);
        QVERIFY(awaitResult(AuthService(m_session->api.get()).login(nuevo, m_password)).ok());
    }

    // The limit is 2 × 1024 × 1024 = 2097152 bytes: exactly that is accepted and one byte more is
    // refused. An empty file has its own message.
    void pictureLimitIsTwoMebibytes_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("exactly 2 MiB") << qsizetype(2'097'152) << u"Foto de perfil actualizada."_s;
        QTest::newRow("one byte more") << qsizetype(2'097'153) << u"La imagen supera el límite de 2 MB."_s;
        QTest::newRow("empty") << qsizetype(0) << u"La imagen seleccionada está vacía."_s;
    }
    void pictureLimitIsTwoMebibytes()
    {
        QFETCH(qsizetype, size);
        QFETCH(QString, message);
        signUp(u"Foto"_s);
        PreparedPicker picker;
        // A zero size writes an empty file, not a PNG.
        picker.path = writeFile(u"foto.png"_s, size ? pngOfSize(size) : QByteArray());
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w, &picker);
        QVERIFY(screen);
        screen->avatarButton()->click();
        auto* sheet = shown<BottomSheet>(w->window.get());
        QVERIFY(sheet);
        // Before any upload the sheet offers no removal button.
        QVERIFY(!sheet->findChild<QPushButton*>(u"removePhoto"_s)); // nothing to remove yet
        sheet->findChild<QPushButton*>(u"pickPhoto"_s)->click();
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), message, 15000);
        QTRY_VERIFY(!screen->isUploadingPhoto());
        // Only the exactly-2-MiB row uploads; the other rows stop after checking that no picture
        // was set.
        const bool uploaded = size == 2'097'152;
        QCOMPARE(screen->account()->profileImage().has_value(), uploaded);
        if (!uploaded) {
            return;
        }
        // Removed again through the sheet and its confirmation.
        screen->avatarButton()->click();
        sheet = shown<BottomSheet>(w->window.get());
        sheet->findChild<QPushButton*>(u"removePhoto"_s)->click();
        // The confirmation is found by object name and answered with its button's text.
        auto* confirm = w->window->findChild<OverlayDialog*>(u"confirmRemovePhoto"_s);
        QVERIFY(confirm);
        confirm->choose(u"Quitar foto"_s);
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), u"Foto de perfil eliminada."_s, 10000);
        QVERIFY(!screen->account()->profileImage());
    }

    void changingThePassword()
    {
        signUp(u"Clave"_s);
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w);
        QVERIFY(screen);
        screen->cambiarContrasena();
        auto* dialog = shown<CambiarContrasenaDialog>(w->window.get());
        QVERIFY(dialog);
        QVERIFY(dialog->actualField()->edit()->hasFocus());
        // Submitting empty fields reports the current password as missing and the new one as too
        // short at the same time.
        dialog->cambiarButton()->click();
        QCOMPARE(dialog->problem(dialog->actualField()), u"Ingresá tu contraseña actual."_s);
        QCOMPARE(dialog->problem(dialog->nuevaField()), u"Debe tener al menos 8 caracteres."_s);
        dialog->actualField()->setText(u"equivocada1"_s);
        dialog->nuevaField()->setText(u"nueva2024"_s);
        dialog->repetirField()->setText(u"nueva2025"_s);
        // The mismatch is caught locally. Only once the repeat matches does the wrong current
        // password reach the server.
        dialog->cambiarButton()->click();
        QCOMPARE(dialog->problem(dialog->repetirField()), u"Las contraseñas no coinciden."_s);
        dialog->repetirField()->setText(u"nueva2024"_s);
        dialog->cambiarButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), u"La contraseña actual es incorrecta."_s, 10000);

        screen->cambiarContrasena();
        dialog = shown<CambiarContrasenaDialog>(w->window.get());
        dialog->actualField()->setText(m_password);
        dialog->nuevaField()->setText(u"nueva2024"_s);
        dialog->repetirField()->setText(u"nueva2024"_s);
        dialog->cambiarButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), u"Contraseña actualizada correctamente."_s, 10000);
        // Signing in with the new password proves the server changed it.
        QVERIFY(awaitResult(AuthService(m_session->api.get()).login(m_email, u"nueva2024"_s)).ok());
    }

    // The messages that a failed check shows under the fields make the card taller; the fields
    // keep their height instead of being squeezed until their text is cut.
    void messagesGrowTheDialogNotSqueezeTheFields_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1366;
        QTest::newRow("narrow") << 420;
    }

    void messagesGrowTheDialogNotSqueezeTheFields()
    {
        QFETCH(int, width);
        signUp(u"Alto"_s);
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w, nullptr, width);
        QVERIFY(screen);
        screen->cambiarContrasena();
        auto* dialog = shown<CambiarContrasenaDialog>(w->window.get());
        QVERIFY(dialog);
        // "abcdefgh" fails the letters-and-digits rule, and the other fields stay empty, so
        // several messages appear together.
        dialog->nuevaField()->setText(u"abcdefgh"_s);
        dialog->cambiarButton()->click();
        // Checks that at least the repeat field carries a message, so the dialog did grow before
        // the heights are measured.
        QVERIFY(!dialog->problem(dialog->repetirField()).isEmpty());
        for (TextField* field : {dialog->actualField(), dialog->nuevaField(), dialog->repetirField()}) {
            // QTRY because the dialog's layout settles after the messages appear. The failure text
            // shows the field's actual height against its hint.
            QTRY_VERIFY2(field->height() >= field->sizeHint().height(),
                         qPrintable(u"%1 px of %2"_s.arg(field->height()).arg(field->sizeHint().height())));
        }
    }

    void deletionRequestNeedsTheBoxTicked()
    {
        signUp(u"Baja"_s);
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w);
        QVERIFY(screen);
        screen->solicitarEliminacionCuenta();
        auto* dialog = shown<EliminarCuentaDialog>(w->window.get());
        QVERIFY(dialog);
        dialog->contrasenaField()->setText(m_password);
        dialog->repetirField()->setText(m_password);
        // Without the box ticked the request is refused locally: the dialog stays open and nothing
        // is sent.
        dialog->solicitarButton()->click();
        QCOMPARE(snackText(w->window.get()), u"Confirmá que entendés que la eliminación es irreversible."_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(!screen->isRequestingDeletion());

        dialog->contrasenaField()->setText(u"otra-clave"_s);
        dialog->repetirField()->setText(u"otra-clave"_s);
        dialog->entiendoBox()->setChecked(true);
        dialog->solicitarButton()->click();
        // With the box ticked, a wrong password goes to the server, and this is the server's
        // refusal.
        QTRY_COMPARE_WITH_TIMEOUT(snackText(w->window.get()), u"Email o contraseña incorrectos."_s, 10000);

        screen->solicitarEliminacionCuenta();
        dialog = shown<EliminarCuentaDialog>(w->window.get());
        dialog->contrasenaField()->setText(m_password);
        dialog->repetirField()->setText(m_password);
        dialog->entiendoBox()->setChecked(true);
        dialog->solicitarButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->window->findChild<OverlayDialog*>(u"deletionReceived"_s), 10000);
        // A received request does not sign the user out.
        QVERIFY(!m_session->session->token().isEmpty()); // still signed in
    }

    // "Descargar mis datos" saves the server's archive where the user chose; a cancelled choice
    // asks nothing of the server, and a refused download leaves no file behind.
    void downloadingMyData()
    {
        signUp(u"Ñandú Exportador"_s);
        FakeFilePicker picker;
        // The scope guard resets the picker even when a failed check returns early.
        FilePicker::setCurrent(&picker);
        const auto restore = qScopeGuard([] { FilePicker::setCurrent(nullptr); });
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w);
        QVERIFY(screen);
        auto* button = w->window->findChild<QPushButton*>(u"exportData"_s);
        QVERIFY(button);

        // No destination set means a cancelled choice: only a suggested name is recorded and no
        // export starts.
        button->click();
        QVERIFY(picker.lastSuggestedName.startsWith(u"obranova-datos-"_s));
        QVERIFY(!screen->isExporting());

        const QString target = m_files.filePath(u"mis-datos.zip"_s);
        picker.destination = target;
        button->click();
        // The button stays disabled while the download runs, up to 20 s.
        QVERIFY(screen->isExporting());
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isExporting(), 20000);
        QCOMPARE(snackText(w->window.get()), u"Tus datos se guardaron en mis-datos.zip."_s);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray zip = saved.readAll();
        // A ZIP archive starts with "PK". The file name clientes.csv appears in the archive's
        // entries.
        QVERIFY(zip.startsWith("PK"));
        QVERIFY(zip.contains("clientes.csv"));

        const QString refused = m_files.filePath(u"sin-sesion.zip"_s);
        picker.destination = refused;
        // A token the server rejects, so the download fails and no file may be created.
        m_session->session->signIn(u"token-vencido"_s, m_email);
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isExporting(), 20000);
        QCOMPARE(snackText(w->window.get()), u"La sesión venció. Ingresá nuevamente."_s);
        QVERIFY(!QFile::exists(refused));
    }

    void signingOutLeavesOnlyTheSignInScreen()
    {
        signUp(u"Salida"_s);
        std::unique_ptr<AppWindow> w;
        MiCuentaScreen* screen = openAccount(w);
        QVERIFY(screen);
        screen->cerrarSesion();
        auto* confirm = w->window->findChild<OverlayDialog*>(u"confirmLogout"_s);
        QVERIFY(confirm);
        confirm->choose(u"Cerrar sesión"_s);
        // After confirming, the stack holds only the sign-in screen, and the session's token and
        // e-mail are cleared.
        QTRY_VERIFY(qobject_cast<LoginScreen*>(w->stack->top()));
        QCOMPARE(w->stack->depth(), 1);
        QVERIFY(m_session->session->token().isEmpty());
        QVERIFY(m_session->session->email().isEmpty());
    }

    // An empty, blank or @-less address is refused before sending.
    void recoveryRefusesAnEmailWithoutAt_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("no @") << u"ana.example.com"_s;
    }
    void recoveryRefusesAnEmailWithoutAt()
    {
        QFETCH(QString, email);
        auto* screen = new ForgotPasswordScreen(m_session->context());
        AppWindow w(screen);
        screen->emailField()->setText(email);
        // Return in the field submits. The message appears at once and isSending stays false, so
        // nothing was sent.
        QTest::keyClick(screen->emailField()->edit(), Qt::Key_Return);
        QCOMPARE(snackText(w.window.get()), u"Ingresá un email válido"_s);
        QVERIFY(!screen->isSending());
    }

    // The unregistered address with blanks is still accepted. The reply does not reveal whether it
    // exists, and the app returns to the same LoginScreen instance.
    void recoveryReturnsToSignInOnceAccepted()
    {
        auto* login = new LoginScreen(m_session->context());
        AppWindow w(login);
        QVERIFY(login->forgotLink()->isEnabled());
        login->forgotLink()->click();
        auto* screen = qobject_cast<ForgotPasswordScreen*>(w.stack->top());
        QVERIFY(screen);
        screen->emailField()->setText(u" nadie@obranova.test "_s);
        screen->sendButton()->click();
        // While sending, the back button is disabled, so the screen cannot be left mid-request.
        QVERIFY(screen->isSending());
        QVERIFY(!screen->backButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(w.stack->top(), login, 10000);
        QVERIFY(snackText(w.window.get()).startsWith(u"Si el email está registrado"_s));
    }

    void recoveryStaysWhenRefusedOrUnreachable()
    {
        // The backend limits requests per e-mail: the refusal's message is shown and the screen stays.
        auto* screen = new ForgotPasswordScreen(m_session->context());
        AppWindow w(screen);
        // Four requests in a row for the same address reach the backend's limit; each waits until
        // the previous one ends.
        for (int i = 0; i < 4; ++i) {
            screen->emailField()->setText(u"limite@obranova.test"_s);
            screen->enviar();
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isSending(), 10000);
        }
        QCOMPARE(w.stack->top(), screen);
        QCOMPARE(snackText(w.window.get()), u"Ya pediste varios enlaces. Esperá un rato y volvé a intentarlo."_s);

        // The loopback port 1 is where the test expects no server. The unreachable message is
        // shown and the typed e-mail is kept.
        TestSession nowhere(QUrl(u"http://127.0.0.1:1"_s));
        auto* offline = new ForgotPasswordScreen(nowhere.context());
        AppWindow w2(offline);
        offline->emailField()->setText(u"ana@obranova.test"_s);
        offline->enviar();
        QTRY_VERIFY_WITH_TIMEOUT(!offline->isSending(), 10000);
        QCOMPARE(snackText(w2.window.get()), u"No se pudo conectar con el servidor"_s);
        QCOMPARE(offline->emailField()->text(), u"ana@obranova.test"_s);
    }

    // 780 px is the breakpoint: 779 gives one column and 780 gives two.
    void recoveryLayoutFollowsTheWidth()
    {
        auto* screen = new ForgotPasswordScreen(m_session->context());
        AppWindow w(screen, 1000);
        QTRY_VERIFY(screen->isTwoColumn());
        w.resize(779);
        QTRY_VERIFY(!screen->isTwoColumn());
        w.resize(780);
        QTRY_VERIFY(screen->isTwoColumn());
    }
};

// The widgets need a full QApplication, hence QTEST_MAIN rather than the GUI-less form.
QTEST_MAIN(TestCuentaScreens)
#include "tst_cuenta_screens.moc"
