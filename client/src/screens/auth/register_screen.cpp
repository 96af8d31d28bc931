/*
 * Builds the registration screen like the sign-in one: a brand panel, a compact brand and a form
 * card given to AuthFrame. crearCuenta checks the three fields and the password length, then calls
 * the auth service. On success it stores the session and lets SessionFlow open the main window.
 * setLoading locks the whole form while the request runs.
 */
#include "screens/auth/register_screen.h"

#include "api/async.h"
#include "api/session_store.h"
#include "screens/auth/brand_panel.h"
#include "screens/auth/compact_brand.h"
#include "screens/auth/session_flow.h"
#include "services/auth_service.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/responsive.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"

#include <QLabel>
#include <QVBoxLayout>

RegisterScreen::RegisterScreen(const AppContext& context, QWidget* parent)
    : AuthFrame(Breakpoints::AuthTwoColumns, 1080, parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("RegisterScreen"));
    // These feature rows leave their description empty; only an icon and a heading are shown.
    auto* brand = new BrandPanel(QStringLiteral("person_add"), 102,
                                 {
                                     {QStringLiteral("event_note"), QStringLiteral("Agenda integrada"), {}},
                                     {QStringLiteral("menu_book"), QStringLiteral("Centro Técnico"), {}},
                                     {QStringLiteral("auto_awesome"), QStringLiteral("IA próximamente"), {}},
                                 });
    setParts(brand, new CompactBrand(QStringLiteral("person_add"), 84), buildCard());
}

QWidget* RegisterScreen::buildCard()
{
    auto* card = new Card(nullptr, 32);
    card->setObjectName(QStringLiteral("registerCard"));
    QVBoxLayout* body = card->body();
    body->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Crear mi cuenta"), card);
    title->setProperty("role", QStringLiteral("title"));
    body->addWidget(title);
    body->addSpacing(6);
    auto* subtitle = new QLabel(QStringLiteral("Completá tus datos y empezá a organizar tu trabajo."), card);
    subtitle->setProperty("role", QStringLiteral("subtitle"));
    subtitle->setWordWrap(true);
    body->addWidget(subtitle);
    body->addSpacing(24);

    m_name = new TextField(QStringLiteral("Nombre"), QStringLiteral("person"), card);
    setFocusProxy(m_name->edit()); // the first field has the focus when the screen shows
    m_name->setObjectName(QStringLiteral("nameField"));
    body->addWidget(m_name);
    body->addSpacing(14);
    m_email = new TextField(QStringLiteral("Email"), QStringLiteral("email"), card);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    body->addWidget(m_email);
    body->addSpacing(14);
    m_password = new TextField(QStringLiteral("Contraseña"), QStringLiteral("lock"), card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->makePassword();
    body->addWidget(m_password);
    body->addSpacing(24);

    // Enter moves from name to e-mail to password.
    connect(m_name->edit(), &QLineEdit::returnPressed, this, [this] { m_email->edit()->setFocus(); });
    connect(m_email->edit(), &QLineEdit::returnPressed, this, [this] { m_password->edit()->setFocus(); });
    // On the password field Enter submits, unless a request is already running.
    connect(m_password->edit(), &QLineEdit::returnPressed, this, [this] {
        if (!m_loading) {
            crearCuenta();
        }
    });

    m_submit = new PrimaryButton(QStringLiteral("CREAR MI CUENTA"), QStringLiteral("person_add"), card);
    m_submit->setObjectName(QStringLiteral("createButton"));
    connect(m_submit, &QPushButton::clicked, this, &RegisterScreen::crearCuenta);
    body->addWidget(m_submit);
    body->addSpacing(10);

    m_back = Buttons::text(QStringLiteral("¿Ya tenés cuenta? Iniciar sesión"), card);
    m_back->setObjectName(QStringLiteral("backToLogin"));
    // The back link is wired through popOnClick; this screen was pushed by the sign-in screen.
    popOnClick(m_back, this);
    body->addWidget(m_back, 0, Qt::AlignHCenter);
    body->addSpacing(14);

    auto* note = new QLabel(QStringLiteral("Al registrarte aceptás los Términos y la Política de Privacidad."), card);
    note->setProperty("role", QStringLiteral("caption"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    body->addWidget(note);
    return card;
}

void RegisterScreen::crearCuenta()
{
    const QString name = m_name->text().trimmed();
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text().trimmed();
    // All three values are trimmed, so entries of only spaces count as missing.
    if (name.isEmpty() || email.isEmpty() || password.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Completá nombre, email y contraseña"), SnackBar::Kind::Error);
        return;
    }
    // The length is counted after trimming: "  abc12  " becomes "abc12", which has 5 characters
    // and is refused.
    if (password.size() < 6) {
        SnackBar::show(this, QStringLiteral("La contraseña debe tener al menos 6 caracteres"), SnackBar::Kind::Error);
        return;
    }
    setLoading(true);
    whenDone(AuthService(m_context.api).registerAccount(name, email, password), this,
             [this, email](const SessionResult& result) {
                 // Loading ends first in both branches, so after a failure the user can correct
                 // the form and try again.
                 setLoading(false);
                 if (!result.ok()) {
                     SnackBar::show(this, result.error().text, SnackBar::Kind::Error);
                     return;
                 }
                 // The session is stored before SessionFlow replaces the screens, so the next
                 // screen finds the user signed in.
                 m_context.session->signIn(result.value(), email);
                 SessionFlow::signedIn(this, m_context);
             });
}

void RegisterScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_submit->setBusy(loading, QStringLiteral("CREANDO CUENTA..."));
    m_back->setEnabled(!loading);
    // Unlike sign-in, the input fields are disabled too, so their values cannot change while the
    // account is being created.
    for (TextField* field : {m_name, m_email, m_password}) {
        field->setEnabled(!loading);
    }
}
