#include "screens/auth/session_flow.h"

#include "api/app_context.h"
#include "screens/auth/login_screen.h"
#include "screens/home/home_screen_v2.h"
#include "widgets/navigation_stack.h"

namespace {

// The window's own stack: on a wide window a screen may sit in a page's stack inside it.
NavigationStack* outermost(QWidget* from)
{
    NavigationStack* root = NavigationStack::of(from);
    while (NavigationStack* outer = root ? NavigationStack::of(root) : nullptr) {
        root = outer;
    }
    return root;
}

} // namespace

namespace SessionFlow {

void signedIn(QWidget* from, const AppContext& context)
{
    if (NavigationStack* stack = outermost(from)) {
        stack->resetTo(new HomeScreenV2(context));
    }
}

void signedOut(QWidget* from, const AppContext& context)
{
    if (NavigationStack* stack = outermost(from)) {
        stack->resetTo(new LoginScreen(context));
    }
}

} // namespace SessionFlow
