/*
 * Shows the logo, the name, the tagline and a spinner over the glow backdrop. Once shown, it waits
 * m_delay and lets iniciar route the app. iniciar reads the stored token and asks SessionFlow for
 * the main window when there is one, and for sign-in otherwise.
 */
#include "screens/auth/splash_screen.h"

#include "api/session_store.h"
#include "screens/auth/logo_mark.h"
#include "screens/auth/session_flow.h"
#include "widgets/navigation_stack.h"
#include "widgets/spinner.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

SplashScreen::SplashScreen(const AppContext& context, std::chrono::milliseconds delay, QWidget* parent)
    : GlowBackground(parent)
    , m_context(context)
    , m_delay(delay)
{
    setObjectName(QStringLiteral("SplashScreen"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    // Stretch 3 above and 4 below keeps the block slightly above the centre.
    column->addStretch(3);
    column->addWidget(new LogoMark(QStringLiteral("description"), 104, this), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto* name = new QLabel(QStringLiteral("Obranova"), this);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 40px; font-weight: 800;"));
    column->addWidget(name);
    column->addSpacing(8);
    auto* tagline = new QLabel(QStringLiteral("El asistente inteligente del técnico"), this);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setProperty("role", QStringLiteral("subtitle"));
    column->addWidget(tagline);
    column->addSpacing(44);
    column->addWidget(new Spinner(30, this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* preparing = new QLabel(QStringLiteral("Preparando tu espacio de trabajo..."), this);
    preparing->setAlignment(Qt::AlignCenter);
    preparing->setProperty("role", QStringLiteral("caption"));
    column->addWidget(preparing);
    column->addStretch(4);
}

void SplashScreen::showEvent(QShowEvent* event)
{
    GlowBackground::showEvent(event);
    // showEvent runs on every show; the flag makes the timer start only the first time.
    if (m_started) {
        return;
    }
    m_started = true;
    // The timer belongs to this screen: if the splash goes away first, nothing happens.
    QTimer::singleShot(m_delay, this, &SplashScreen::iniciar);
}

void SplashScreen::iniciar()
{
    const QString token = m_context.session->token();
    NavigationStack* stack = NavigationStack::of(this);
    // Acts only while the splash is on top of a navigation stack. If another screen was pushed
    // over it, or it is in no stack, the decision is dropped.
    if (!stack || stack->top() != this) {
        return;
    }
    // The token is not checked here: an expired one shows up as the error of the first call.
    if (!token.trimmed().isEmpty()) {
        // A token of only spaces counts as none and leads to sign-in.
        SessionFlow::signedIn(this, m_context);
    } else {
        SessionFlow::signedOut(this, m_context);
    }
}
