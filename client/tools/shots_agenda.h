#pragma once

struct AppContext;
struct Shooter;

// The agenda, its form and its failure state, at a wide and a narrow width.
void shootAgenda(Shooter& shot, const AppContext& context);
