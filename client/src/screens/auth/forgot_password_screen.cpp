/*
 * Screen for requesting a password reset link, built on AuthFrame with its own breakpoint and a
 * 980 px cap. The brand panel lists three steps whose icons are numbers, so they show as numbered
 * badges. setParts comes last, after the card is built. enviar checks the email and starts the
 * request, and setSending locks the form until the answer arrives. An accepted answer pops the
 * screen off the navigation stack.
 */
#include "screens/auth/forgot_password_screen.h"

#include "api/async.h"
#include "screens/auth/brand_panel.h"
#include "screens/auth/compact_brand.h"
#include "services/auth_service.h"
#include "widgets/back_button.h"
#include "widgets/buttons.h"
#include "widgets/card.h"
#include "widgets/icons.h"
#include "widgets/navigation_stack.h"
#include "widgets/responsive.h"
#include "widgets/snack_bar.h"
#include "widgets/text_field.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

ForgotPasswordScreen::ForgotPasswordScreen(const AppContext& context, QWidget* parent)
    : AuthFrame(Breakpoints::RecoveryTwoColumns, 980, parent)
    , m_context(context)
{
    setObjectName(u"ForgotPasswordScreen"_s);
    auto* brand = new BrandPanel(u"lock_reset"_s, 102,
                                 {
                                     {u"1"_s, u"Ingresá el email de tu cuenta."_s, {}},
                                     {u"2"_s, u"Abrí el enlace que recibirás."_s, {}},
                                     {u"3"_s, u"Creá una nueva contraseña."_s, {}},
                                 },
                                 {u"Recuperá tu acceso"_s,
                                  u"Te enviaremos un enlace seguro para que puedas crear una nueva contraseña."_s});
    setParts(brand,
             new CompactBrand(u"lock_reset"_s, 84, u"Recuperá tu acceso"_s,
                              u"Te enviaremos un enlace seguro a tu email."_s),
             buildCard());
}

QWidget* ForgotPasswordScreen::buildCard()
{
    // Created without a parent; setParts reparents it into the frame.
    auto* card = new Card(nullptr, 32);
    card->setObjectName(u"recoveryCard"_s);
    QVBoxLayout* body = card->body();
    body->setSpacing(0);

    auto* title = new QLabel(u"¿Olvidaste tu contraseña?"_s, card);
    title->setProperty("role", u"title"_s);
    title->setWordWrap(true);
    body->addWidget(title);
    body->addSpacing(6);
    auto* subtitle = new QLabel(u"Ingresá tu email y te enviaremos un enlace para restablecerla."_s, card);
    subtitle->setProperty("role", u"subtitle"_s);
    subtitle->setWordWrap(true);
    body->addWidget(subtitle);
    body->addSpacing(24);

    m_email = new TextField(u"Email"_s, u"email"_s, card);
    m_email->setObjectName(u"emailField"_s);
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    setFocusProxy(m_email->edit()); // the first field has the focus when the screen shows
    connect(m_email->edit(), &QLineEdit::returnPressed, this, [this] {
        // Pressing Return checks m_sending, so a second request isn't started while one is in
        // flight.
        if (!m_sending) {
            enviar();
        }
    });
    body->addWidget(m_email);
    body->addSpacing(22);

    m_send = new PrimaryButton(u"ENVIAR ENLACE"_s, u"send"_s, card);
    m_send->setObjectName(u"sendButton"_s);
    connect(m_send, &QPushButton::clicked, this, &ForgotPasswordScreen::enviar);
    body->addWidget(m_send);
    body->addSpacing(10);

    m_back = Buttons::text(u"Volver al inicio de sesión"_s, card);
    m_back->setObjectName(u"backToLogin"_s);
    m_back->setIcon(Icons::icon(u"arrow_back"_s, Theme::main().accent));
    popOnClick(m_back, this);
    body->addWidget(m_back, 0, Qt::AlignHCenter);
    body->addSpacing(14);

    auto* note = new QHBoxLayout;
    note->setSpacing(10);
    note->addWidget(Icons::label(u"shield"_s, 18, Theme::main().textSecondary, card), 0, Qt::AlignTop);
    auto* noteText
        = new QLabel(u"Por seguridad, el mensaje será el mismo aunque el email no esté registrado."_s, card);
    noteText->setProperty("role", u"caption"_s);
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    body->addLayout(note);
    return card;
}

void ForgotPasswordScreen::enviar()
{
    const QString email = m_email->text().trimmed();
    // Only an empty address or one without '@' is rejected here; for example "  a@b  " is trimmed
    // to "a@b" and sent.
    if (email.isEmpty() || !email.contains(u'@')) {
        SnackBar::show(this, u"Ingresá un email válido"_s, SnackBar::Kind::Error);
        return;
    }
    // Controls are locked before the request starts, so the email can't change while it is
    // pending.
    setSending(true);
    whenDone(AuthService(m_context.api).requestPasswordReset(email), this, [this](const ResetLinkAnswer& answer) {
        // The service's message is shown whatever the outcome; only the snack bar kind depends on
        // acceptance.
        SnackBar::show(this, answer.message, answer.accepted ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        // The form is unlocked before a possible pop, so a rejected request leaves it usable.
        setSending(false);
        if (answer.accepted) {
            // When the screen is not in a navigation stack, it simply stays after success.
            if (NavigationStack* stack = NavigationStack::of(this)) {
                stack->pop();
            }
        }
    });
}

void ForgotPasswordScreen::setSending(bool sending)
{
    m_sending = sending;
    // Puts the send button in its busy state with the "sending" label; the back button and email
    // field follow the same flag.
    m_send->setBusy(sending, u"ENVIANDO..."_s);
    m_back->setEnabled(!sending);
    m_email->setEnabled(!sending);
}
