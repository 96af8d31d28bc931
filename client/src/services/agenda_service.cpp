/*
 * Talks to the reminders endpoints in the screen call style. Each request passes through
 * withRules, so the token is sent even when empty and POST bodies go as UTF-8 JSON. The list load
 * maps the `reminders` array into Reminder values, and listar reduces that result to a plain list.
 * The two writes hand the backend's object back through resultMap, which turns transport failures
 * into an object with `ok` false and an `error` text.
 */
#include "services/agenda_service.h"

#include "api/api_client.h"
#include "api/json_readers.h"

#include <QJsonArray>

namespace {

ApiRequest withRules(ApiRequest request)
{
    // SendEmpty makes the token go out even with no session, leaving the refusal to the backend.
    request.rules.tokenRule = TokenRule::SendEmpty;
    request.rules.postContentType = "application/json; charset=utf-8";
    return request;
}

// The answer of a write: the body as received, or why there is none.
QJsonObject resultMap(const ApiResult& result)
{
    using Outcome = ApiResult::Outcome;
    // Transport problems become a readable `error`; for example a timeout yields "Error de
    // conexión: no se pudo conectar con el servidor".
    if (result.outcome == Outcome::ConnectionFailed || result.outcome == Outcome::TimedOut
        || result.outcome == Outcome::InvalidBody) {
        const QString why = result.outcome == Outcome::InvalidBody
                                ? QStringLiteral("la respuesta del servidor no es JSON")
                                : QStringLiteral("no se pudo conectar con el servidor");
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("Error de conexión: ") + why}};
    }
    // Any other outcome, including an HTTP failure, passes through when the JSON is an object, so
    // the backend's own `ok` and `error` decide.
    if (!result.json.isObject()) {
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("Respuesta inválida del servidor")}};
    }
    return result.json.toObject();
}

} // namespace

ReminderService::ReminderService(ApiClient* api)
    : m_api(api)
{ }

QFuture<RemindersResult> ReminderService::listarDetallado(const QString& estado) const
{
    ApiRequest request = withRules(ApiRequest::get(CallStyle::Screen, QStringLiteral("reminders/list.php"))
                                       .withFallback(QStringLiteral("No se pudieron cargar los recordatorios")));
    request.addQuery(QStringLiteral("estado"), estado);
    return m_api->send(request).then([](const ApiResult& result) -> RemindersResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        const QJsonValue list = result.body.value(QLatin1String("reminders"));
        // A missing or null key is an empty agenda, not an error.
        if (list.isNull() || list.isUndefined()) {
            return QList<Reminder>{};
        }
        if (!list.isArray()) {
            return ErrorMessage{QStringLiteral("Respuesta inválida del servidor")};
        }
        QList<Reminder> reminders;
        // Taken once, so every reminder in one load is built against the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        for (const QJsonValue& item : list.toArray()) {
            // One non-object entry fails the whole load instead of being skipped.
            if (!item.isObject()) {
                return ErrorMessage{QStringLiteral("Respuesta inválida del servidor")};
            }
            reminders.append(Reminder::fromJson(item.toObject(), now));
        }
        return reminders;
    });
}

QFuture<QList<Reminder>> ReminderService::listar(const QString& estado) const
{
    return listarDetallado(estado).then([](const RemindersResult& result) {
        return result.ok() ? result.value() : QList<Reminder>{};
    });
}

QFuture<QJsonObject> ReminderService::guardar(const Reminder& reminder) const
{
    const ApiRequest request
        = withRules(ApiRequest::post(CallStyle::Screen, QStringLiteral("reminders/save.php"), reminder.toJson()));
    return m_api->send(request).then([](const ApiResult& result) { return resultMap(result); });
}

QFuture<QJsonObject> ReminderService::eliminar(qint64 id) const
{
    const ApiRequest request = withRules(ApiRequest::post(CallStyle::Screen, QStringLiteral("reminders/delete.php"),
                                                          QJsonObject{{QStringLiteral("id"), id}}));
    return m_api->send(request).then([](const ApiResult& result) { return resultMap(result); });
}
