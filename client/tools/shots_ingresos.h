#pragma once

struct AppContext;
struct Shooter;

// "Ganancias" with its evolution at six and twelve months, and "Por cobrar" with its dialog, on the
// seeded account; both again with the server out of reach.
void shootIngresos(Shooter& shot, const AppContext& context);
