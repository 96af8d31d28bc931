#pragma once

struct AppContext;
struct Shooter;

// The library administration: the hub, the catalogue and resource lists with their forms, and
// the review of contributions, signed in as an administrator.
void shootAdminCentroTecnico(Shooter& shot, const AppContext& context);
