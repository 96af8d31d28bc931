#pragma once

class QWidget;
struct AppContext;

// What follows the start or the end of a session. The screens that start or end one (sign-in,
// registration, the splash with a kept session, the main window, "Mi Cuenta") only report it; the
// app alone builds the screen that comes next (app/session_flow.cpp), so none of them constructs
// another and the main window and the sign-in screen do not depend on each other.
namespace SessionFlow {

// The main window replaces every screen of the window's outermost stack: nothing to go back to.
void signedIn(QWidget* from, const AppContext& context);
// The sign-in screen replaces every screen of the window's outermost stack.
void signedOut(QWidget* from, const AppContext& context);

} // namespace SessionFlow
