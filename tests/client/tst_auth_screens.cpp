/*
 * Drives the login, registration and splash screens inside an AppWindow against a real backend
 * process, checking the snack bar text, which screen sits on top of the window's stack, and what
 * the session store holds afterwards. initTestCase starts the server once and seeds one regular
 * account and one administrator, which later tests sign in with. init then gives each test
 * function, and each data row, a fresh TestSession, so no token carries over between tests. Checks
 * that wait on the network use QTRY_* with a 10 s timeout; validation checks call the screen's
 * action directly and verify synchronously that nothing started.
 */
#include "app_window.h"
#include "await.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/auth/splash_screen.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/side_bar.h"
#include "server_process.h"
#include "services/cuenta_service.h"
#include "services/auth_service.h"
#include "services/user_service.h"
#include "test_session.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

// Start-up, sign-in and registration against the real backend.
class TestAuthScreens : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server;
    std::unique_ptr<TestSession> m_session;
    const QString m_email = QStringLiteral("ana.real@obranova.test");
    const QString m_password = QStringLiteral("secreto123");

    // Returns the text of the last SnackBar that findChildren finds under the window, or a null
    // string when the window shows none.
    static QString snackText(const AppWindow& w)
    {
        const QList<SnackBar*> bars = w.window->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.constLast()->text();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::install(*qApp);
        QString error;
        // A failure here aborts initTestCase, so every test function is skipped when the backend
        // cannot start.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        // Seeding uses its own local TestSession, which is gone when initTestCase returns; the
        // tests work only with the sessions made in init.
        TestSession setup(m_server.baseUrl());
        const SessionResult created = awaitResult(
            AuthService(setup.api.get()).registerAccount(QStringLiteral("Ana Real"), m_email, m_password));
        // The error text is read only when the result failed.
        QVERIFY2(created.ok(), created.ok() ? "" : qPrintable(created.error().text));
        QVERIFY(m_server.createAdmin(QStringLiteral("jefa@obranova.test"), QStringLiteral("Jefa"),
                                     QStringLiteral("admin1234")));
    }

    void init()
    {
        // failOnWarning applies to the current test function only, so it is set again in init for
        // each test and each data row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Icons: unknown icon")));
        m_session = std::make_unique<TestSession>(m_server.baseUrl());
    }

    // The rows show that whitespace-only input counts as empty, so the screen must trim before
    // checking.
    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("both empty") << QString() << QString();
        QTest::newRow("password blank") << QStringLiteral("ana@x.com") << QStringLiteral("   ");
        QTest::newRow("e-mail blank") << QStringLiteral("  ") << QStringLiteral("secreto");
    }
    void emptyFieldsSendNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        auto* login = new LoginScreen(m_session->context());
        AppWindow w(login);
        login->emailField()->setText(email);
        login->passwordField()->setText(password);
        // The action is called directly; the missing-field message must appear without a request
        // starting and without leaving the login screen.
        login->ingresar();
        QCOMPARE(snackText(w), QStringLiteral("Ingresá email y contraseña"));
        QVERIFY(!login->isSigningIn());
        QCOMPARE(w.stack->top(), login);
    }

    void wrongPasswordStaysWithFields()
    {
        auto* login = new LoginScreen(m_session->context());
        AppWindow w(login);
        login->emailField()->setText(m_email);
        login->passwordField()->setText(QStringLiteral("equivocada"));
        // Pressing Return in the password field starts sign-in just like ingresar, and isSigningIn
        // is already true right after the key press, so the request starts at once and is answered
        // later.
        QTest::keyClick(login->passwordField()->edit(), Qt::Key_Return);
        QVERIFY(login->isSigningIn());
        QTRY_VERIFY_WITH_TIMEOUT(!login->isSigningIn(), 10000);
        QCOMPARE(snackText(w), QStringLiteral("Email o contraseña incorrectos."));
        QCOMPARE(w.stack->top(), login);
        // After a refusal the typed e-mail stays in its field and no token is stored.
        QCOMPARE(login->emailField()->text(), m_email);
        QVERIFY(m_session->session->token().isEmpty());
    }

    void successStoresTheSessionAndOpensTheMainWindow()
    {
        auto* login = new LoginScreen(m_session->context());
        AppWindow w(login);
        // Both fields are padded with blanks, and sign-in is expected to succeed with the stored
        // e-mail unpadded.
        login->emailField()->setText(QStringLiteral("  ") + m_email + QStringLiteral(" "));
        login->passwordField()->setText(QStringLiteral(" ") + m_password + QStringLiteral("  ")); // sent trimmed
        login->ingresar();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreenV2*>(w.stack->top()), 10000);
        // A depth of 1 means the login screen was replaced by the home screen, not left underneath
        // it.
        QCOMPARE(w.stack->depth(), 1);
        // The server's token is expected to be exactly 64 lowercase hexadecimal characters.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(m_session->session->token()).hasMatch());
        QCOMPARE(m_session->session->email(), m_email);
        auto* home = qobject_cast<HomeScreenV2*>(w.stack->top());
        // The display name arrives after the home screen opens, hence the retrying compare.
        QTRY_COMPARE_WITH_TIMEOUT(home->displayName(), QStringLiteral("Ana Real"), 10000);
        QVERIFY(!home->sideBar()->showsAdminEntries());
    }

    void administratorSeesTheAdministrationEntries()
    {
        auto* login = new LoginScreen(m_session->context());
        AppWindow w(login);
        login->emailField()->setText(QStringLiteral("jefa@obranova.test"));
        login->passwordField()->setText(QStringLiteral("admin1234"));
        login->ingresar();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreenV2*>(w.stack->top()), 10000);
        auto* home = qobject_cast<HomeScreenV2*>(w.stack->top());
        // For the seeded administrator the side bar must come to show the administration entries,
        // which the regular account in the previous test never gets.
        QTRY_VERIFY_WITH_TIMEOUT(home->sideBar()->showsAdminEntries(), 10000);
    }

    void accountRecordsOfANewUser()
    {
        // Starts signed out, then registers a second account through the services alone, without
        // any screen.
        m_session->session->signOut();
        const SessionResult created
            = awaitResult(AuthService(m_session->api.get())
                              .registerAccount(QStringLiteral("Beto"), QStringLiteral("beto@obranova.test"),
                                               QStringLiteral("clave123")));
        QVERIFY(created.ok());
        // The value returned by registerAccount is stored as the session token, and the service
        // calls below authenticate with it.
        m_session->session->signIn(created.value(), QStringLiteral("beto@obranova.test"));
        const std::optional<QJsonObject> user = awaitResult(UserService(m_session->api.get()).me());
        QVERIFY(user);
        QCOMPARE(user->value(QLatin1String("email")).toString(), QStringLiteral("beto@obranova.test"));
        const AccountResult account = awaitResult(AccountService(m_session->api.get()).me());
        QVERIFY2(account.ok(), account.ok() ? "" : account.error().what());
        QCOMPARE(account.value().profile().name, QStringLiteral("Beto"));
        QCOMPARE(account.value().role(), QStringLiteral("user"));
        // A newly registered account has role "user" and no budgets yet.
        QCOMPARE(account.value().stats().budgetsTotal, 0);

        // Overwrites the stored token directly under SessionStore::TokenKey; both services are
        // then expected to fail, and the account service to give its session-expired message.
        m_session->session->setValue(QLatin1String(SessionStore::TokenKey), QString(64, QLatin1Char('0')));
        QVERIFY(!awaitResult(UserService(m_session->api.get()).me()));
        const AccountResult expired = awaitResult(AccountService(m_session->api.get()).me());
        QVERIFY(!expired.ok());
        QCOMPARE(expired.error().message(), QStringLiteral("La sesión venció. Ingresá nuevamente."));
    }

    // The second row shows that the password length is counted after trimming: "  12345  " trims
    // to five characters, one short of six.
    void registrationValidatesBeforeSending_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << QStringLiteral("  ") << QStringLiteral("clave123")
                                 << QStringLiteral("Completá nombre, email y contraseña");
        QTest::newRow("five characters plus blanks")
            << QStringLiteral("Caro") << QStringLiteral("  12345  ")
            << QStringLiteral("La contraseña debe tener al menos 6 caracteres");
    }
    void registrationValidatesBeforeSending()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto* screen = new RegisterScreen(m_session->context());
        AppWindow w(screen);
        screen->nameField()->setText(name);
        screen->emailField()->setText(QStringLiteral("caro@obranova.test"));
        screen->passwordField()->setText(password);
        // Validation failures must show the message without setting isLoading.
        screen->crearCuenta();
        QCOMPARE(snackText(w), message);
        QVERIFY(!screen->isLoading());
    }

    void registrationOpensTheMainWindow()
    {
        auto* login = new LoginScreen(m_session->context());
        AppWindow w(login);
        // abrirRegistro pushes the register screen above the login screen, so it is what the
        // stack's top returns.
        login->abrirRegistro();
        auto* screen = qobject_cast<RegisterScreen*>(w.stack->top());
        QVERIFY(screen);
        screen->nameField()->setText(QStringLiteral(" Dani "));
        // The trailing blank is expected to be gone from the e-mail the session stores.
        screen->emailField()->setText(QStringLiteral("dani@obranova.test "));
        screen->passwordField()->setText(QStringLiteral(" 123456 ")); // six characters once trimmed
        screen->crearCuenta();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreenV2*>(w.stack->top()), 10000);
        // After registering, both the register screen and the login screen left the stack and only
        // the home screen remains.
        QCOMPARE(w.stack->depth(), 1);
        QCOMPARE(m_session->session->email(), QStringLiteral("dani@obranova.test"));
        QVERIFY(!m_session->session->token().isEmpty());

        // The same e-mail again is refused with the server's own message.
        m_session->session->signOut();
        auto* again = new RegisterScreen(m_session->context());
        AppWindow w2(again);
        again->nameField()->setText(QStringLiteral("Dani"));
        again->emailField()->setText(QStringLiteral("dani@obranova.test"));
        again->passwordField()->setText(QStringLiteral("123456"));
        again->crearCuenta();
        QTRY_VERIFY_WITH_TIMEOUT(!again->isLoading(), 10000);
        QCOMPARE(w2.stack->top(), again);
        const QString refusal = snackText(w2);
        QVERIFY(!refusal.isEmpty());
        // A refusal that equals the generic connection error would mean the server's answer was
        // not used.
        QVERIFY2(refusal != QStringLiteral("Error de conexión con el servidor"), qPrintable(refusal));
        QVERIFY(m_session->session->token().isEmpty());
    }

    // Only a non-blank token leads home; "abc" goes home as well, so the splash checks only that a
    // token is present, not its shape or whether the server accepts it.
    void splashDecision_data()
    {
        QTest::addColumn<QString>("token"); // null: no token stored
        QTest::addColumn<bool>("home");
        QTest::newRow("no token") << QString() << false;
        QTest::newRow("empty token") << QStringLiteral("") << false;
        QTest::newRow("token of blanks") << QStringLiteral("   ") << false;
        QTest::newRow("token") << QStringLiteral("abc") << true;
    }
    void splashDecision()
    {
        QFETCH(QString, token);
        QFETCH(bool, home);
        // The "no token" row leaves the fresh store from init untouched instead of writing
        // anything.
        if (!token.isNull()) {
            m_session->session->setValue(QLatin1String(SessionStore::TokenKey), token);
        }
        // A 50 ms delay keeps the splash on screen long enough for the first check while staying
        // short for the test.
        auto* splash = new SplashScreen(m_session->context(), std::chrono::milliseconds(50));
        AppWindow w(splash);
        QCOMPARE(w.stack->top(), splash); // shown until the delay has passed
        // Uses QTRY_VERIFY's default timeout, far longer than the splash delay.
        QTRY_VERIFY(w.stack->top() != splash);
        QCOMPARE(w.stack->depth(), 1); // the splash left the stack
        QCOMPARE(qobject_cast<HomeScreenV2*>(w.stack->top()) != nullptr, home);
        QCOMPARE(qobject_cast<LoginScreen*>(w.stack->top()) != nullptr, !home);
    }
};

QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
