#pragma once

#include "store/database.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace obr::http {
class RequestContext;
}

namespace obr::api::activity {

// Modules the activity screen filters by.
inline constexpr const char* kUsuarios = "usuarios";
inline constexpr const char* kSeguridad = "seguridad";
inline constexpr const char* kPresupuestos = "presupuestos";
inline constexpr const char* kClientes = "clientes";
inline constexpr const char* kCentroTecnico = "centro_tecnico";
inline constexpr const char* kAdministracion = "administracion";

struct Event
{
    Event(std::string type, std::string label, std::string module, nlohmann::json details = nlohmann::json::object())
        : type(std::move(type))
        , label(std::move(label))
        , module(std::move(module))
        , details(std::move(details))
    { }
    Event& by(std::int64_t id)
    {
        actor = id;
        return *this;
    }
    Event& about(std::int64_t id)
    {
        subject = id;
        return *this;
    }
    Event& asAdmin()
    {
        byAdmin = true;
        return *this;
    }

    std::string type; // "login", "user_suspended", "budget_created", …
    std::string label; // the title the screen shows
    std::string module;
    // Event-specific keys the screen reads (reason, title, request_id, numero, cliente,
    // from, to, nombre). Never a password, token or message body.
    nlohmann::json details;
    std::optional<std::int64_t> actor; // none: the system
    std::optional<std::int64_t> subject; // whom it concerned, when not the actor
    std::string address; // the client's address
    bool byAdmin = false; // done as an administrator
};

// Writes one entry inside the caller's transaction, so it exists exactly when the
// change it tells of does. Names and e-mails are copied from the accounts as they are now.
void record(store::Connection& c, const Event& event);

// The same, with the request's address and, unless the event names one, the signed-in user as the actor.
void record(store::Connection& c, const http::RequestContext& ctx, Event event);

} // namespace obr::api::activity
