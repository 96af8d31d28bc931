#pragma once

struct AppContext;
struct Shooter;

// Every screen of the technical library, in its states, at the shooter's sizes.
void shootCentroTecnico(Shooter& shot, const AppContext& context);
