#pragma once

struct AppContext;
struct Shooter;

// The back-office screens and the update dialog, signed in as an administrator, at the
// shooter's sizes and on both sides of the widths where their layouts change.
void shootAdmin(Shooter& shot, const AppContext& context);
