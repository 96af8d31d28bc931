#pragma once

#include "api/result.h"
#include "models/cliente.h"
#include "services/presupuestos_api.h"

#include <QFuture>
#include <QList>

class ApiClient;

using ClientesResult = Result<QList<Cliente>, ErrorMessage>;

// The client endpoints as the client screens and the quote editor call them.
namespace ClientesApi {

// The quote editor checks the session first; the client list sends even without a token and
// shows whatever the backend says.
enum class Sesion { Requerida, EnviarIgual };

// Every client in the order received. One malformed client fails the whole list.
QFuture<ClientesResult> listar(ApiClient* api, Sesion sesion);
// Creates (update false) or updates the client; the fields are sent trimmed.
QFuture<EscrituraResult> guardar(ApiClient* api, const Cliente& cliente, bool update);
QFuture<EscrituraResult> eliminar(ApiClient* api, const QString& id);

} // namespace ClientesApi
