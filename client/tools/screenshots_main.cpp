// Renders the app's screens offscreen into PNG files, one per screen and window size.
// Development tool behind scripts/screenshots; it signs in against the server it is given.

#include "api/api_client.h"
#include "api/app_context.h"
#include "api/async.h"
#include "api/session_store.h"
#include "documentos/pdf_service.h"
#include "platform/print_share_dialog.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/auth/splash_screen.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/clientes/detalle_cliente_screen.h"
#include "screens/configuracion/configuracion_empresa_screen.h"
#include "screens/configuracion/logo_preview.h"
#include "screens/home/asistente_ia_screen.h"
#include "screens/home/dashboard_page.h"
#include "screens/home/home_screen_v2.h"
#include "screens/home/more_sheet.h"
#include "screens/presupuestos/detalle_presupuesto_screen.h"
#include "screens/presupuestos/filtros_presupuestos_card.h"
#include "screens/presupuestos/nuevo_presupuesto_screen.h"
#include "screens/presupuestos/presupuestos_screen.h"
#include "screenshots_cobros.h"
#include "services/auth_service.h"
#include "services/empresa_api_service.h"
#include "shooter.h"
#include "shots_admin.h"
#include "shots_admin_centro_tecnico.h"
#include "shots_agenda.h"
#include "shots_centro_tecnico.h"
#include "shots_cuenta.h"
#include "shots_ingresos.h"
#include "shots_soporte.h"
#include "widgets/navigation_stack.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {

// Waits for the login reply. On success, it stores the session in the context so later requests
// run as that user; on failure, it prints the server's message.
bool signIn(const AppContext& context, const QString& email, const QString& password)
{
    bool finished = false;
    bool ok = false;
    // guard is the callback's context object and exists only for the duration of this call.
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
    // If waitFor gives up before the reply arrives, ok stays false and the sign-in counts as
    // failed.
    waitFor([&] { return finished; });
    return ok;
}

void shootHome(Shooter& shot, const AppContext& context, const QString& name, bool wide)
{
    auto* home = new HomeScreenV2(context);
    bool dashboardLoaded = false;
    // The first shot waits for this signal rather than for a loading flag, so it shows the filled
    // dashboard.
    QObject::connect(home, &HomeScreenV2::dashboardLoaded, home, [&dashboardLoaded] { dashboardLoaded = true; });
    QWidget* root = shot.window(home);
    waitFor([&dashboardLoaded] { return dashboardLoaded; });
    shot.save(root, name);
    // Wide windows switch desktop pages for the extra shots, while narrow ones open the more sheet
    // instead.
    if (wide) {
        home->_selectDesktopPage(DashboardPage::Clientes);
        shot.save(root, name + QStringLiteral("-Clientes"));
        // The Developer page is shot only when the signed-in user is an admin.
        if (home->isAdmin()) {
            home->_selectDesktopPage(DashboardPage::Developer);
            shot.save(root, name + QStringLiteral("-Developer"));
        }
    } else {
        home->_showMore();
        shot.save(root, name + QStringLiteral("-MoreSheet"));
    }
    root->close();
}

// The profile screen empty, then filled with a logo, at the window sizes that matter to it.
void shootConfiguracion(Shooter& shot, const AppContext& context, const QString& logoPath)
{
    // shoot overwrites shot.size, so the caller's size is saved here and restored at the end.
    const QSize original = shot.size;
    auto shoot = [&](const QString& name) {
        // The last two show the whole scrolled page.
        for (const QSize size : {QSize(1366, 800), QSize(420, 860), QSize(600, 900), QSize(599, 900),
                                 QSize(720, 900), QSize(719, 900), QSize(1366, 1800), QSize(420, 2900)}) {
            shot.size = size;
            auto* screen = new ConfiguracionEmpresaScreen(context);
            QWidget* root = shot.window(screen);
            // Both waits must pass: the profile has loaded, and either there is no logo reference
            // or its preview has left the Loading state.
            waitFor([screen] { return !screen->isLoading(); });
            waitFor([screen] { return screen->logoReference().isEmpty() || screen->logoPreview()->state()
                                          != LogoPreview::State::Loading; });
            shot.save(root, name);
            root->close();
        }
    };
    // This first pass shows whatever profile the account holds before the full one below is saved.
    shoot(QStringLiteral("ConfiguracionEmpresaScreen-empty"));

    EmpresaConfig empresa;
    empresa.nombreComercial = QStringLiteral("Climatización Frío Sur");
    empresa.responsable = QStringLiteral("Martín Gómez");
    empresa.matricula = QStringLiteral("MG-4471");
    empresa.telefono = QStringLiteral("11 4567-8901");
    empresa.whatsapp = QStringLiteral("+54 9 11 2233-4455");
    empresa.email = QStringLiteral("contacto@friosur.com.ar");
    empresa.direccion = QStringLiteral("Av. Siempre Viva 742, Lanús");
    empresa.web = QStringLiteral("friosur.com.ar");
    empresa.instagram = QStringLiteral("@friosur");
    // If the logo file can't be read, the profile is saved without a logo URL.
    QFile logo(logoPath);
    if (logo.open(QIODevice::ReadOnly)) {
        bool uploaded = false;
        QObject guard;
        whenDone(EmpresaApiService(context.api).subirLogo(logoPath, logo.readAll()), &guard,
                 [&](const LogoResult& result) {
                     uploaded = true;
                     // A failed upload still ends the wait and leaves logoUrl unset.
                     if (result.ok()) {
                         empresa.logoUrl = result.value();
                     }
                 });
        waitFor([&] { return uploaded; });
    }
    bool saved = false;
    QObject guard;
    // The save result is not checked; the second pass shows whatever the server then returns.
    whenDone(EmpresaApiService(context.api).guardar(empresa), &guard, [&](const auto&) { saved = true; });
    waitFor([&] { return saved; });
    shoot(QStringLiteral("ConfiguracionEmpresaScreen"));
    shot.size = original;
}

// Sample quote PDFs: one page with and without logo and WhatsApp, and a long one.
void writeQuotePdfs(const QString& dir, const QString& logoPath)
{
    Presupuesto p;
    p.id = QStringLiteral("1234567");
    p.numero = QStringLiteral("15");
    p.clienteNombre = QStringLiteral("Ana López");
    p.trabajo = QStringLiteral("Instalación de equipo split de 3000 frigorías en la oficina principal.\n"
                               "Incluye cañería de cobre de 3/8\" con aislación, soporte reforzado y prueba de"
                               " hermeticidad.\n\nRetiro del equipo anterior y limpieza final del área de trabajo.");
    p.observaciones = QStringLiteral("Garantía de 6 meses sobre la mano de obra. Validez sujeta a disponibilidad.");
    // A total with cents.
    p.total = Dinero::centavos(123456750);
    p.estado = QStringLiteral("En ejecución");
    p.fecha = QDateTime(QDate(2025, 3, 14), QTime(10, 0));
    EmpresaConfig e;
    e.nombreComercial = QStringLiteral("Climatización Frío Sur");
    e.responsable = QStringLiteral("Martín Gómez");
    e.matricula = QStringLiteral("Mat. N° 4471 · Gasista matriculado");
    e.telefono = QStringLiteral("11 4567-8901");
    e.whatsapp = QStringLiteral("+54 9 11 2233-4455");
    e.email = QStringLiteral("contacto@friosur.com.ar");
    e.direccion = QStringLiteral("Av. Siempre Viva 742, Lanús");
    e.web = QStringLiteral("friosur.com.ar");
    e.instagram = QStringLiteral("@friosur");
    QImage logo(logoPath);

    // Each call builds one PDF and prints its path. A file that can't be opened is skipped without
    // a message.
    auto write = [&](const QString& name, const Presupuesto& q, const EmpresaConfig& c, const QImage& l) {
        QFile file(QDir(dir).filePath(name + QStringLiteral(".pdf")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(PdfService::construirPdf(q, c, l));
            std::printf("%s\n", qPrintable(file.fileName()));
        }
    };
    write(QStringLiteral("quote-logo-whatsapp"), p, e, logo);
    // plain differs from e only by its cleared WhatsApp number.
    EmpresaConfig plain = e;
    plain.whatsapp.clear();
    write(QStringLiteral("quote-nologo-nowhatsapp"), p, plain, QImage());
    // A default-constructed profile and a null image give the unconfigured sample.
    write(QStringLiteral("quote-unconfigured"), p, EmpresaConfig{}, QImage());
    QStringList lines;
    // Builds 420 numbered lines, with a blank line at every multiple of 23 (23, 46, …), for the
    // long job text.
    for (int i = 1; i <= 420; ++i) {
        lines << (i % 23 == 0 ? QString()
                              : QStringLiteral("%1. Revisión de la instalación de gas de la oficina, prueba de"
                                               " hermeticidad y ajuste de conexiones en el tramo %1.")
                                    .arg(i));
    }
    Presupuesto longQuote = p;
    longQuote.trabajo = lines.join(QLatin1Char('\n'));
    write(QStringLiteral("quote-long-logo-whatsapp"), longQuote, e, logo);
    write(QStringLiteral("quote-long-nologo-nowhatsapp"), longQuote, plain, QImage());
}


// The quote and client screens on a seeded account, at the two window sizes and on both sides
// of every width at which their layouts change.
void shootQuotesAndClients(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    const QList<QSize> sizes{QSize(1366, 800), QSize(420, 860)};
    // each runs shoot at the two main sizes first, then at the extra sizes given, setting
    // shot.size before every call.
    auto each = [&](const QList<QSize>& extra, const std::function<void()>& shoot) {
        for (const QSize size : sizes + extra) {
            shot.size = size;
            shoot();
        }
    };

    // The list, and what it opens.
    QList<Presupuesto> quotes;
    // Pairs such as 700/699 and 640/639 put one shot on each side of a width.
    each({QSize(700, 900), QSize(699, 900), QSize(640, 900), QSize(639, 900), QSize(620, 900), QSize(619, 900)}, [&] {
        auto* screen = new PresupuestosScreen(context);
        QWidget* root = shot.window(screen);
        waitFor([screen] { return screen->vista() != PresupuestosScreen::Vista::Cargando; });
        // quotes keeps the list from the last pass. It is used to pick the detail sample and to
        // count each client's quotes.
        quotes = screen->lista().presupuestos();
        shot.save(root, QStringLiteral("PresupuestosScreen"));
        // The filter, search and order shots are taken only at the two main sizes.
        if (shot.size == sizes.first() || shot.size == sizes.last()) {
            screen->setEstadoFiltro(QStringLiteral("Aceptado"));
            screen->filtros()->searchField()->setText(QStringLiteral("instal"));
            shot.save(root, QStringLiteral("PresupuestosScreen-filtered"));
            screen->filtros()->searchField()->setText(QStringLiteral("zzzz"));
            shot.save(root, QStringLiteral("PresupuestosScreen-noresults"));
            // Filters are cleared before the order sheet opens, so it shows over the unfiltered
            // list.
            screen->limpiarFiltros();
            screen->mostrarOrden();
            shot.save(root, QStringLiteral("PresupuestosScreen-orden"));
        }
        root->close();
    });
    // An empty list counts one failure and skips all remaining quote and client shots.
    if (quotes.isEmpty()) {
        std::fprintf(stderr, "no quotes to show: was the account seeded?\n");
        ++shot.failures;
        shot.size = original;
        return;
    }
    // A quote with costs and remarks shows the most.
    Presupuesto sample = quotes.first();
    // Falls back to the first quote when none has positive costs, remarks and a positive total
    // together.
    for (const Presupuesto& p : quotes) {
        if (p.totalCostos().esPositivo() && !p.observaciones.isEmpty() && p.total.esPositivo()) {
            sample = p;
            break;
        }
    }

    each({QSize(900, 900), QSize(899, 900), QSize(700, 900), QSize(699, 900)}, [&] {
        auto* screen = new DetallePresupuestoScreen(context, sample);
        QWidget* root = shot.window(screen);
        // The detail screen is considered ready once its payments have loaded.
        waitFor([screen] { return !screen->isLoadingCobros(); });
        shot.save(root, QStringLiteral("DetallePresupuestoScreen"));
        if (shot.size == sizes.first() || shot.size == sizes.last()) {
            screen->mostrarOpcionesEnvio();
            shot.save(root, QStringLiteral("DetallePresupuestoScreen-enviar"));
            // The send options, status change and delete confirmation each get a fresh screen. The
            // status and delete shots are saved without any loading wait.
            root->close();
            screen = new DetallePresupuestoScreen(context, sample);
            root = shot.window(screen);
            screen->cambiarEstado();
            shot.save(root, QStringLiteral("DetallePresupuestoScreen-estado"));
            root->close();
            screen = new DetallePresupuestoScreen(context, sample);
            root = shot.window(screen);
            screen->confirmarEliminarPresupuesto();
            shot.save(root, QStringLiteral("DetallePresupuestoScreen-eliminar"));
        }
        root->close();
    });

    // The form is shot at the two main sizes only, first as a new quote and then editing the
    // sample.
    each({}, [&] {
        auto* fresh = new NuevoPresupuestoScreen(context);
        QWidget* root = shot.window(fresh);
        waitFor([fresh] { return fresh->vista() != NuevoPresupuestoScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("NuevoPresupuestoScreen"));
        root->close();
        auto* edit = new NuevoPresupuestoScreen(context, sample);
        root = shot.window(edit);
        waitFor([edit] { return edit->vista() != NuevoPresupuestoScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("NuevoPresupuestoScreen-edit"));
        // The whole form, scrolled: the private costs and the preview.
        root->resize(shot.size.width(), 1700);
        shot.save(root, QStringLiteral("NuevoPresupuestoScreen-edit-full"));
        root->close();
    });

    // Clients: the list, its menu, the forms and the detail.
    QList<Cliente> clients;
    each({QSize(720, 900), QSize(719, 900), QSize(620, 900), QSize(619, 900)}, [&] {
        auto* screen = new ClientesScreen(context);
        QWidget* root = shot.window(screen);
        waitFor([screen] { return screen->vista() != ClientesScreen::Vista::Cargando; });
        clients = screen->lista().clientes();
        shot.save(root, QStringLiteral("ClientesScreen"));
        if (shot.size == sizes.first() || shot.size == sizes.last()) {
            // Both the menu and the delete confirmation act on the first client in the list.
            screen->mostrarMenu(0);
            shot.save(root, QStringLiteral("ClientesScreen-menu"));
            root->close();
            screen = new ClientesScreen(context);
            root = shot.window(screen);
            waitFor([screen] { return screen->vista() != ClientesScreen::Vista::Cargando; });
            screen->confirmarEliminar(0);
            shot.save(root, QStringLiteral("ClientesScreen-eliminar"));
        }
        root->close();
    });
    // With no clients, one failure is counted and the detail and form shots are skipped.
    if (clients.isEmpty()) {
        ++shot.failures;
        shot.size = original;
        return;
    }
    // The client with the most quotes makes the fullest detail.
    Cliente busiest = clients.first();
    // most starts at -1, so the first client is taken even with zero quotes. A later client
    // replaces it only with strictly more, so ties keep the earlier one.
    int most = -1;
    for (const Cliente& c : std::as_const(clients)) {
        const int n = int(std::count_if(quotes.cbegin(), quotes.cend(),
                                        [&](const Presupuesto& p) { return p.clienteId.trimmed() == c.id.trimmed(); }));
        if (n > most) {
            most = n;
            busiest = c;
        }
    }
    each({QSize(900, 900), QSize(899, 900), QSize(700, 900), QSize(699, 900), QSize(560, 900), QSize(559, 900)}, [&] {
        auto* screen = new DetalleClienteScreen(context, busiest);
        QWidget* root = shot.window(screen);
        waitFor([screen] { return !screen->isLoading(); });
        shot.save(root, QStringLiteral("DetalleClienteScreen"));
        root->close();
    });
    each({QSize(720, 900), QSize(700, 900)}, [&] {
        // The add and edit forms are saved right after opening, with no loading wait.
        QWidget* root = shot.window(new AgregarClienteScreen(context));
        shot.save(root, QStringLiteral("AgregarClienteScreen"));
        root->close();
        root = shot.window(new EditarClienteScreen(context, busiest));
        shot.save(root, QStringLiteral("EditarClienteScreen"));
        root->close();
    });
    shot.size = original;
}

// A fresh account: the empty states.
void shootEmptyLists(Shooter& shot, const AppContext& context)
{
    const QSize original = shot.size;
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        auto* quotes = new PresupuestosScreen(context);
        QWidget* root = shot.window(quotes);
        waitFor([quotes] { return quotes->vista() != PresupuestosScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("PresupuestosScreen-empty"));
        root->close();
        auto* clients = new ClientesScreen(context);
        root = shot.window(clients);
        waitFor([clients] { return clients->vista() != ClientesScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("ClientesScreen-empty"));
        root->close();
        auto* editor = new NuevoPresupuestoScreen(context);
        root = shot.window(editor);
        waitFor([editor] { return editor->vista() != NuevoPresupuestoScreen::Vista::Cargando; });
        shot.save(root, QStringLiteral("NuevoPresupuestoScreen-noclients"));
        root->close();
    }
    shot.size = original;
}

} // namespace

int main(int argc, char* argv[])
{
    // The theme is installed before any widget is built, so every screen renders with the app's
    // fonts and palette.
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
    // QCommandLineParser::process handles --help and bad options itself and exits the program.
    parser.process(app);

    const QString out = parser.value(QStringLiteral("out"));
    // mkpath also succeeds for a directory that already exists. Exit code 2 marks a usage error,
    // as distinct from 1 for failed shots.
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "--out DIR is required\n");
        return 2;
    }
    // Sessions are stored in a settings file inside a temporary directory, which QTemporaryDir
    // removes when it goes out of scope.
    QTemporaryDir settingsDir;
    SessionStore session(settingsDir.filePath(QStringLiteral("settings.ini")));
    ApiClient api(QUrl(parser.value(QStringLiteral("base-url"))), &session);
    const AppContext context{&api, &session};

    Shooter shot{out, {}};
    for (const QSize size : {QSize(1366, 800), QSize(420, 860)}) {
        shot.size = size;
        // Width 900 separates wide from narrow here: 1366 is wide and 420 is not.
        const bool wide = size.width() >= 900;
        // Signing out at the start of each pass makes the splash, login and register screens
        // appear signed out.
        session.signOut();

        QWidget* root = shot.window(new SplashScreen(context, std::chrono::hours(1)));
        shot.save(root, QStringLiteral("SplashScreen"));
        root->close();

        auto* login = new LoginScreen(context);
        root = shot.window(login);
        shot.save(root, QStringLiteral("LoginScreen"));
        login->emailField()->setText(QStringLiteral("demo@obranova.test"));
        // A wrong password is submitted on purpose to capture the sign-in error state.
        login->passwordField()->setText(QStringLiteral("incorrecta"));
        login->ingresar();
        waitFor([login] { return !login->isSigningIn(); });
        shot.save(root, QStringLiteral("LoginScreen-error"));
        root->close();

        root = shot.window(new RegisterScreen(context));
        shot.save(root, QStringLiteral("RegisterScreen"));
        root->close();

        // A failed sign-in skips that home shot and counts one failure. The admin pass runs only
        // when --admin-email is given.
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

        // shootCuenta runs under whichever session is active after the admin block.
        shootCuenta(shot, context);

        root = shot.window(new AsistenteIaScreen);
        shot.save(root, QStringLiteral("AsistenteIaScreen"));
        root->close();
    }
    // The company profile and the quote PDF.
    const QString logoPath = QDir(out).filePath(QStringLiteral("sample-logo.png"));
    {
        // Generates a two-circle logo file for the profile and PDF samples, so the tool needs no
        // image of its own.
        QImage logo(240, 240, QImage::Format_ARGB32_Premultiplied);
        logo.fill(Qt::transparent);
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The outer circle uses the brand blue given for Theme::seed.
        painter.setBrush(QColor(0x0B, 0x3D, 0x91));
        painter.drawEllipse(QRectF(8, 8, 224, 224));
        painter.setBrush(QColor(0x38, 0xBD, 0xF8));
        painter.drawEllipse(QRectF(58, 58, 124, 124));
        painter.end();
        logo.save(logoPath);
    }
    // Both PDF writers load the logo from logoPath, so it has to be saved first.
    writeQuotePdfs(out, logoPath);
    ScreenshotsCobros::writePdfs(out, logoPath);
    {
        // The print and share dialog opens on a quote PDF written above. If that file can't be
        // read, this shot is skipped.
        QFile sample(QDir(out).filePath(QStringLiteral("quote-logo-whatsapp.pdf")));
        if (sample.open(QIODevice::ReadOnly)) {
            // This size stays in effect for the later groups, which restore it after changing it.
            shot.size = QSize(860, 900);
            auto* dialog = new PrintShareDialog(QStringLiteral("presupuesto_Climatizaci_n_Fr_o_Sur_Ana_L_pez.pdf"),
                                                sample.readAll());
            dialog->resize(shot.size);
            dialog->show();
            shot.save(dialog, QStringLiteral("PrintShareDialog"));
            // The dialog has no parent, so it is deleted here explicitly.
            delete dialog;
        }
    }
    // Each group signs in afresh, so its screens start from a new session.
    session.signOut();
    if (signIn(context, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))) {
        shootConfiguracion(shot, context, logoPath);
    } else {
        ++shot.failures;
    }
    // Quotes and clients on the seeded account, then the empty states of a fresh one.
    session.signOut();
    if (signIn(context, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))) {
        shootQuotesAndClients(shot, context);
        // The hooks forward to shot, so the payments module uses the same windows, output files
        // and size, and shot.size is restored afterwards.
        const QSize original = shot.size;
        // The module's return value adds to the failure count.
        shot.failures += ScreenshotsCobros::shoot(
            {[&](QWidget* screen) { return shot.window(screen); },
             [&](QWidget* root, const QString& name) { shot.save(root, name); },
             [&](const QSize& size) { shot.size = size; }},
            context);
        shot.size = original;
    } else {
        ++shot.failures;
    }
    session.signOut();
    if (signIn(context, parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")))) {
        shootCentroTecnico(shot, context);
        shootAgenda(shot, context);
        shootIngresos(shot, context);
        shootSoporteUsuario(shot, context);
    } else {
        ++shot.failures;
    }
    // The empty-list and admin groups run on the admin account only, and only when --admin-email
    // is given.
    if (parser.isSet(QStringLiteral("admin-email"))) {
        session.signOut();
        if (signIn(context, parser.value(QStringLiteral("admin-email")),
                   parser.value(QStringLiteral("admin-password")))) {
            shootEmptyLists(shot, context);
            shootAdminCentroTecnico(shot, context);
            shootSoporteAdmin(shot, context);
            shootAdmin(shot, context);
        } else {
            ++shot.failures;
        }
    }
    // Any failed sign-in or failed shot group makes the exit code 1.
    return shot.failures == 0 ? 0 : 1;
}
