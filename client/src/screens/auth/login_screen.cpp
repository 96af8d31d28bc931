/*
 * Builds the sign-in screen from a brand panel, a compact brand and the form card, which AuthFrame
 * lays out. ingresar checks the fields and calls the auth service. On success it stores the
 * session and hands over to SessionFlow, which builds whatever comes next. setSigningIn shows the
 * busy button and locks both links while the request runs. The two links push the registration or
 * recovery screen onto the enclosing navigation stack.
 */
#include "screens/auth/login_screen.h"

#include "api/async.h"
#include "api/session_store.h"
#include "screens/auth/brand_panel.h"
#include "screens/auth/compact_brand.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/auth/session_flow.h"
#include "services/auth_service.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/navigation_stack.h"
#include "widgets/responsive.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Uses the same breakpoint and width as the registration screen, so both screens lay out alike.
LoginScreen::LoginScreen(const AppContext& context, QWidget* parent)
    : AuthFrame(Breakpoints::AuthTwoColumns, 1080, parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("LoginScreen"));
    // Each feature row here has an icon name, a heading and a line of text; the registration
    // screen leaves the third value empty.
    auto* brand = new BrandPanel(QStringLiteral("description"), 102,
                                 {
                                     {QStringLiteral("request_quote"), QStringLiteral("Presupuestos profesionales"),
                                      QStringLiteral("Creá, organizá y compartí trabajos en minutos.")},
                                     {QStringLiteral("groups"), QStringLiteral("Clientes y agenda"),
                                      QStringLiteral("Toda tu gestión técnica en un solo lugar.")},
                                     {QStringLiteral("auto_awesome"), QStringLiteral("Herramientas inteligentes"),
                                      QStringLiteral("Más velocidad y mejor presentación para tu trabajo.")},
                                 });
    setParts(brand, new CompactBrand(QStringLiteral("description"), 84), buildCard());
}

QWidget* LoginScreen::buildCard()
{
    auto* card = new Card(nullptr, 32);
    card->setObjectName(QStringLiteral("loginCard"));
    QVBoxLayout* body = card->body();
    body->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Bienvenido"), card);
    title->setProperty("role", QStringLiteral("title"));
    body->addWidget(title);
    body->addSpacing(6);
    auto* subtitle = new QLabel(QStringLiteral("Ingresá tus datos para continuar."), card);
    subtitle->setProperty("role", QStringLiteral("subtitle"));
    body->addWidget(subtitle);
    body->addSpacing(26);

    m_email = new TextField(QStringLiteral("Email"), QStringLiteral("email"), card);
    m_email->setObjectName(QStringLiteral("emailField"));
    setFocusProxy(m_email->edit()); // the first field has the focus when the screen shows
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    body->addWidget(m_email);
    body->addSpacing(16);

    m_password = new TextField(QStringLiteral("Contraseña"), QStringLiteral("lock"), card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->makePassword();
    body->addWidget(m_password);
    body->addSpacing(6);

    // The next action of the e-mail moves on to the password; Enter there signs in.
    connect(m_email->edit(), &QLineEdit::returnPressed, this, [this] { m_password->edit()->setFocus(); });
    connect(m_password->edit(), &QLineEdit::returnPressed, this, [this] {
        // Enter is ignored while a request runs, so repeated Enter presses start only one sign-in.
        if (!m_signingIn) {
            ingresar();
        }
    });

    m_forgot = Buttons::text(QStringLiteral("¿Olvidaste tu contraseña?"), card);
    m_forgot->setObjectName(QStringLiteral("forgotLink"));
    // The recovery and registration links only push a new screen; the typed values stay here for
    // when the user comes back.
    connect(m_forgot, &QPushButton::clicked, this, &LoginScreen::abrirRecuperacion);
    body->addWidget(m_forgot, 0, Qt::AlignRight);
    body->addSpacing(14);

    m_submit = new PrimaryButton(QStringLiteral("INGRESAR"), QStringLiteral("login"), card);
    m_submit->setObjectName(QStringLiteral("loginButton"));
    connect(m_submit, &QPushButton::clicked, this, &LoginScreen::ingresar);
    body->addWidget(m_submit);
    body->addSpacing(22);

    auto* dividerRow = new QHBoxLayout;
    dividerRow->setSpacing(12);
    // Each call makes a new frame, because the row needs two separate dividers around the caption,
    // both stretched by factor 1.
    auto line = [card] {
        auto* f = new QFrame(card);
        f->setProperty("divider", true);
        return f;
    };
    dividerRow->addWidget(line(), 1);
    auto* dividerText = new QLabel(QStringLiteral("¿Todavía no tenés cuenta?"), card);
    dividerText->setProperty("role", QStringLiteral("caption"));
    dividerRow->addWidget(dividerText);
    dividerRow->addWidget(line(), 1);
    body->addLayout(dividerRow);
    body->addSpacing(18);

    m_register = Buttons::outlined(QStringLiteral("CREAR CUENTA NUEVA"), QStringLiteral("person_add"), card);
    m_register->setObjectName(QStringLiteral("registerButton"));
    m_register->setMinimumHeight(48);
    connect(m_register, &QPushButton::clicked, this, &LoginScreen::abrirRegistro);
    body->addWidget(m_register);
    body->addSpacing(20);

    auto* version = new QLabel(QStringLiteral("Beta 1.0"), card);
    version->setProperty("role", QStringLiteral("caption"));
    version->setAlignment(Qt::AlignCenter);
    body->addWidget(version);
    return card;
}

void LoginScreen::ingresar()
{
    // Both values are trimmed first, so an entry of only spaces counts as empty and never reaches
    // the service.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Ingresá email y contraseña"), SnackBar::Kind::Error);
        return;
    }
    setSigningIn(true);
    // The e-mail is captured by value, so the session records exactly what was sent even if the
    // field is edited meanwhile.
    whenDone(AuthService(m_context.api).login(email, password), this, [this, email](const SessionResult& result) {
        // The busy state ends before either branch, so after a failure the form is usable again
        // for another try.
        setSigningIn(false);
        if (!result.ok()) {
            SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
            return;
        }
        // The session is stored before SessionFlow replaces every screen of the outer stack with
        // the main window.
        m_context.session->signIn(result.value(), email);
        SessionFlow::signedIn(this, m_context);
    });
}

void LoginScreen::abrirRegistro()
{
    // Does nothing when the screen is not inside a NavigationStack.
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->push(new RegisterScreen(m_context));
    }
}

void LoginScreen::abrirRecuperacion()
{
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->push(new ForgotPasswordScreen(m_context));
    }
}

// Only the two links are locked here; the e-mail and password fields stay enabled, unlike on the
// registration screen.
void LoginScreen::setSigningIn(bool running)
{
    m_signingIn = running;
    m_submit->setBusy(running, QStringLiteral("INGRESANDO..."));
    m_forgot->setEnabled(!running);
    m_register->setEnabled(!running);
}
