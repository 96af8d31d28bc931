#pragma once

#include "http/router.h"
#include "store/database.h"

#include <string>

namespace obr::auth {

inline constexpr std::int64_t kSessionIdleSeconds = 30LL * 24 * 3600;

// Creates a session for the user and returns the token to hand to the client.
std::string createSession(store::Connection& c, std::int64_t userId);

// Resolves "Authorization: Bearer <token>" into the signed-in user. Refuses a
// missing, unknown or expired token (401) and a suspended account (403).
http::AuthUser authenticate(http::RequestContext& ctx);

std::string bearerToken(const http::Request& req);

namespace messages {
inline constexpr const char* kMissingToken = "Falta el token de sesión. Iniciá sesión nuevamente.";
inline constexpr const char* kExpired = "La sesión venció. Volvé a iniciar sesión.";
inline constexpr const char* kSuspended = "Tu cuenta está suspendida. Comunicate con soporte para más información.";
} // namespace messages

} // namespace obr::auth
