#pragma once

struct AppContext;
struct Shooter;

// The support screens at both sizes: the user's side (list, new ticket, conversations, the
// failed list) with the user signed in, support's side (inbox, conversation) with an
// administrator signed in.
void shootSoporteUsuario(Shooter& shot, const AppContext& context);
void shootSoporteAdmin(Shooter& shot, const AppContext& context);
