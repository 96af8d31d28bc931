/*
 * Maps each call style to its rules. Starting from a default CallStyleRules, it sets the headers,
 * how strictly status and body are judged, the time-out and the messages that evaluate shows.
 */
#include "api/call_style.h"

using namespace std::chrono_literals;

CallStyleRules CallStyleRules::forStyle(CallStyle style)
{
    CallStyleRules r;
    switch (style) {
    // Screen calls lack requireSuccessStatus, so a body with ok:true succeeds whatever the HTTP
    // status.
    case CallStyle::Screen:
        r.tokenMissingMessage = QStringLiteral("Sesión vencida. Volvé a iniciar sesión.");
        r.connectionMessage = QStringLiteral("Error de conexión con el servidor");
        // A body that is not JSON surfaces on screens as a connection problem.
        r.invalidBodyMessage = r.connectionMessage;
        break;
    case CallStyle::Service:
        r.sendAccept = true;
        r.requireSuccessStatus = true;
        r.tokenMissingMessage = QStringLiteral("Sesión vencida.");
        r.connectionMessage = QStringLiteral("Error de conexión con el servidor");
        r.invalidBodyMessage = QStringLiteral("Respuesta inválida del servidor.");
        break;
    case CallStyle::Administration:
        r.postContentType = "application/json; charset=utf-8";
        r.requireSuccessStatus = true;
        r.lenientBody = true;
        // Leniently decoded, but an answer that is not a JSON object is said to be one.
        r.requireObjectBody = true;
        r.tokenMissingMessage = QStringLiteral("La sesión venció. Volvé a iniciar sesión.");
        r.connectionMessage = QStringLiteral("No se pudo conectar con el servidor.");
        r.invalidBodyMessage = QStringLiteral("El servidor devolvió una respuesta inválida.");
        break;
    case CallStyle::Account:
        r.sendAccept = true;
        r.requireSuccessStatus = true;
        r.lenientBody = true;
        // The call gets twenty seconds before the timer aborts it, scaled by the client's time-out
        // factor.
        r.timeout = 20s;
        r.trimErrorText = true;
        r.tokenMissingMessage = QStringLiteral("La sesión no es válida. Ingresá nuevamente.");
        r.connectionMessage = QStringLiteral("No se pudo conectar con el servidor.");
        // This message makes evaluate report HTTP 401 as Unauthorized for account calls.
        r.unauthorizedMessage = QStringLiteral("La sesión venció. Ingresá nuevamente.");
        // Used when a 2xx answer carries neither ok:true nor an error text.
        r.okMissingMessage = QStringLiteral("La respuesta del servidor no es válida.");
        break;
    case CallStyle::Support:
        r.sendAccept = true;
        r.postContentType = "application/json; charset=utf-8";
        r.requireSuccessStatus = true;
        r.requireObjectBody = true;
        r.tokenMissingMessage = QStringLiteral("Sesión vencida.");
        r.connectionMessage = QStringLiteral("Error de conexión con el servidor");
        r.invalidBodyMessage = QStringLiteral("Respuesta inválida del servidor.");
        break;
    case CallStyle::Open:
        // No Authorization header is sent, and a missing token never stops the call.
        r.tokenRule = TokenRule::None;
        r.connectionMessage = QStringLiteral("Error de conexión con el servidor");
        r.invalidBodyMessage = r.connectionMessage;
        break;
    }
    return r;
}
