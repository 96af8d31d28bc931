#include "app/obranova_app.h"

#include "screens/auth/splash_screen.h"
#include "widgets/navigation_stack.h"
#include "widgets/responsive.h"
#include "widgets/theme.h"

#include <QVBoxLayout>

ObranovaApp::ObranovaApp(const AppContext& context, std::chrono::milliseconds splashDelay, QWidget* parent)
    : QWidget(parent)
    , m_stack(new NavigationStack(this))
{
    setObjectName(QStringLiteral("ObranovaApp"));
    setWindowTitle(QStringLiteral("Obranova"));
    // On a short screen (a laptop at 150 %) the minimum gives way to the screen, so the whole
    // window, the bottom bar included, stays on it; the pages scroll.
    setMinimumSize(fitToScreen(this, QSize(360, 560)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->push(new SplashScreen(context, splashDelay));
}
