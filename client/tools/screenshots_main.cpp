// Renders the app's screens offscreen into PNG files, one per screen and window size.
// Development tool behind scripts/screenshots; it signs in against the server it is given.

#include "api/api_client.h"
#include "api/async.h"
#include "api/session_store.h"
#include "app/app_context.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/auth/splash_screen.h"
#include "screens/home/dashboard_page.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/more_sheet.h"
#include "screens/ia/asistente_ia_screen.h"
#include "services/auth_service.h"
#include "widgets/navigation_stack.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {

void settle(int ms = 150)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

struct Shooter
{
    QString dir;
    QSize size;
    int failures = 0;

    // A window with a root navigation stack, as the app has.
    QWidget* window(QWidget* screen, NavigationStack** stackOut = nullptr) const
    {
        auto* root = new QWidget;
        root->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* stack = new NavigationStack(root);
        layout->addWidget(stack);
        stack->push(screen);
        root->resize(size);
        root->show();
        if (stackOut) {
            *stackOut = stack;
        }
        return root;
    }

    void save(QWidget* root, const QString& name)
    {
        settle();
        const QString file
            = QDir(dir).filePath(QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
        if (!root->grab().save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
            return;
        }
        std::printf("%s\n", qPrintable(file));
    }
};

bool signIn(const AppContext& context, const QString& email, const QString& password)
{
    bool finished = false;
    bool ok = false;
    QObject guard;
    whenDone(AuthService(context.api).login(email, password), &guard, [&](const SessionResult& result) {
        finished = true;
        ok = result.ok();
        if (ok) {
            context.session->signIn(result.value(), email);
        } else {
            std::fprintf(stderr, "sign-in of %s failed: %s\n", qPrintable(email), qPrintable(result.error().text));
        }
    });
    waitFor([&] { return finished; });
    return ok;
}

void shootHome(Shooter& shot, const AppContext& context, const QString& name, bool wide)
{
    auto* home = new HomeScreenV2(context);
    QWidget* root = shot.window(home);
    waitFor([home] { return home->hasLoadedAccount(); });
    shot.save(root, name);
    if (wide) {
        home->_selectDesktopPage(DashboardPage::Clientes);
        shot.save(root, name + QStringLiteral("-Clientes"));
    } else {
        home->_showMore();
        shot.save(root, name + QStringLiteral("-MoreSheet"));
    }
    root->close();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Theme::install(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Directory for the PNG files."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("base-url"), QStringLiteral("Backend base URL."), QStringLiteral("url")});
    parser.addOption({QStringLiteral("email"), QStringLiteral("Demo user e-mail."), QStringLiteral("email")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Demo user password."), QStringLiteral("password")});
    parser.addOption({QStringLiteral("admin-email"), QStringLiteral("Administrator e-mail."), QStringLiteral("email")});
    parser.addOption(
        {QStringLiteral("admin-password"), QStringLiteral("Administrator password."), QStringLiteral("password")});
    parser.process(app);

    const QString out = parser.value(QStringLiteral("out"));
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "--out DIR is required\n");
        return 2;
    }
    QTemporaryDir settingsDir;
    SessionStore session(settingsDir.filePath(QStringLiteral("settings.ini")));
    ApiClient api(QUrl(parser.value(QStringLiteral("base-url"))), &session);
    const AppContext context{&api, &session};

    Shooter shot{out, {}};
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        const bool wide = size.width() >= 900;
        session.signOut();

        QWidget* root = shot.window(new SplashScreen(context, std::chrono::hours(1)));
        shot.save(root, QStringLiteral("SplashScreen"));
        root->close();

        auto* login = new LoginScreen(context);
        root = shot.window(login);
        shot.save(root, QStringLiteral("LoginScreen"));
        login->emailField()->setText(QStringLiteral("demo@obranova.test"));
        login->passwordField()->setText(QStringLiteral("incorrecta"));
        login->ingresar();
        waitFor([login] { return !login->isSigningIn(); });
        shot.save(root, QStringLiteral("LoginScreen-error"));
        root->close();

        root = shot.window(new RegisterScreen(context));
        shot.save(root, QStringLiteral("RegisterScreen"));
        root->close();

        if (signIn(context, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))) {
            shootHome(shot, context, QStringLiteral("HomeScreenV2"), wide);
        } else {
            ++shot.failures;
        }
        if (parser.isSet(QStringLiteral("admin-email"))) {
            session.signOut();
            if (signIn(context, parser.value(QStringLiteral("admin-email")),
                       parser.value(QStringLiteral("admin-password")))) {
                shootHome(shot, context, QStringLiteral("HomeScreenV2-admin"), wide);
            } else {
                ++shot.failures;
            }
        }

        root = shot.window(new AsistenteIaScreen);
        shot.save(root, QStringLiteral("AsistenteIaScreen"));
        root->close();
    }
    return shot.failures == 0 ? 0 : 1;
}
