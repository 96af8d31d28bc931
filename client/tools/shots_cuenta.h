#pragma once

struct AppContext;
struct Shooter;

// Password recovery and "Mi Cuenta" with its dialogs, at the shooter's sizes. Signs a throw-away
// account up (a long unbroken name and e-mail) so the demo account is left as it was.
void shootCuenta(Shooter& shot, const AppContext& context);
