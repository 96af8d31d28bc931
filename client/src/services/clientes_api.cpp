/*
 * Wraps the three client endpoints as futures. Each function builds one ApiRequest, hands it to
 * ApiClient::send and maps the ApiResult to a Result in a continuation. listar turns the
 * `clientes` array into Cliente models. guardar and eliminar pass the reply body through unread,
 * and no state is kept between calls.
 */
#include "services/clientes_api.h"

#include "api/api_client.h"
#include "api/json_readers.h"

namespace ClientesApi {

QFuture<ClientesResult> listar(ApiClient* api, Sesion sesion)
{
    ApiRequest request = ApiRequest::get(CallStyle::Screen, QStringLiteral("clientes/list.php"))
                             .withFallback(QStringLiteral("No se pudieron cargar los clientes"));
    // Only EnviarIgual changes the token rule; Requerida keeps whatever rule ApiRequest::get set.
    if (sesion == Sesion::EnviarIgual) {
        request.rules.tokenRule = TokenRule::SendEmpty;
    }
    return api->send(request).then([](const ApiResult& result) -> ClientesResult {
        // An `error` that is not text makes the reply unreadable, like a malformed record.
        const QJsonValue error = result.body.value(QLatin1String("error"));
        // This check runs before the plain failure check, so a non-text `error` is never shown as
        // result.message. A null or missing `error` falls through to the normal message.
        if (!result.ok() && !error.isUndefined() && !error.isNull() && !error.isString()) {
            return ErrorMessage{QStringLiteral("Error de conexión con el servidor")};
        }
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        // listFromApi throws JsonRead::TypeError on a badly typed record, so one bad client turns
        // the whole list into the connection message rather than a partial list.
        try {
            return Cliente::listFromApi(result.body.value(QLatin1String("clientes")));
        } catch (const JsonRead::TypeError&) {
            return ErrorMessage{QStringLiteral("Error de conexión con el servidor")};
        }
    });
}

QFuture<EscrituraResult> guardar(ApiClient* api, const Cliente& cliente, bool update)
{
    const ApiRequest request
        = ApiRequest::post(CallStyle::Screen, QStringLiteral("clientes/save.php"), cliente.toSaveJson(update))
              .withFallback(update ? QStringLiteral("No se pudo actualizar el cliente")
                                   : QStringLiteral("No se pudo guardar el cliente"));
    return api->send(request).then([](const ApiResult& result) -> EscrituraResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        // On success the whole reply body is returned for the caller to read; nothing here checks
        // its content.
        return result.body;
    });
}

QFuture<EscrituraResult> eliminar(ApiClient* api, const QString& id)
{
    ApiRequest request = ApiRequest::post(CallStyle::Screen, QStringLiteral("clientes/delete.php"),
                                          QJsonObject{{QStringLiteral("id"), id}})
                             .withFallback(QStringLiteral("No se pudo eliminar el cliente"));
    // Deleting always uses SendEmpty, whatever the session, unlike listar, where the caller
    // chooses the rule.
    request.rules.tokenRule = TokenRule::SendEmpty;
    return api->send(request).then([](const ApiResult& result) -> EscrituraResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        return result.body;
    });
}

} // namespace ClientesApi
