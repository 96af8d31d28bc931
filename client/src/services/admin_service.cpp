/*
 * Wraps each back-office endpoint so the screens get a plain value back: an optional object, an
 * array, a bool or an AdminResult. Every routine builds an ApiRequest in the administration call
 * style, passes it through send, and maps the ApiResult in a continuation, so no failure escapes.
 * Routines that take a user or request id first check hasToken and the id, and answer at once with
 * a finished future from ready, without a request. The helpers in the anonymous namespace pick
 * texts and sub-values out of the answer body.
 */
#include "services/admin_service.h"

#include "api/api_client.h"
#include "api/json_readers.h"
#include "api/session_store.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPromise>

namespace {

// Used both when there is no session token and when the id passed in is not positive.
const QString kSesionVencida = QStringLiteral("La sesión venció. Volvé a iniciar sesión.");

// Wraps a value in an already-finished future, so early returns have the same type as the network
// paths and callers can chain .then either way.
template <typename T> QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// A missing or non-array key yields an empty array, so callers need not check the shape.
QJsonArray arrayOf(const ApiResult& r, const char* key)
{
    return r.body.value(QLatin1String(key)).toArray();
}

// Likewise a missing or non-object value becomes an empty object.
QJsonObject objectOf(const ApiResult& r, const char* key)
{
    return r.body.value(QLatin1String(key)).toObject();
}

// Null or absent keys give an empty string; anything else goes through JsonRead::text and is
// trimmed, so a whitespace-only message counts as empty.
QString textOf(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : JsonRead::text(v).trimmed();
}

// The text of a result record: the answer's `message`, else its `error`, else what the frame says
// (the style's text for a failed connection or an invalid body, or the routine's fallback).
QString messageOf(const ApiResult& r)
{
    // Only answers that came back, successful or Failed, have a body worth reading; every other
    // outcome goes straight to r.message.
    if (r.ok() || r.outcome == ApiResult::Outcome::Failed) {
        const QString message = textOf(r.body, "message");
        if (!message.isEmpty()) {
            return message;
        }
        const QString error = textOf(r.body, "error");
        if (!error.isEmpty()) {
            return error;
        }
    }
    return r.message;
}

// A failed list or status answer: the backend's `error`, else the routine's fallback.
QString errorOf(const ApiResult& r, const QString& fallback)
{
    // Connection failures and timeouts keep the frame's text; any other failure, including an
    // invalid body, reads `error` from the body and falls back when it is empty.
    if (r.outcome == ApiResult::Outcome::ConnectionFailed || r.outcome == ApiResult::Outcome::TimedOut) {
        return r.message;
    }
    const QString error = textOf(r.body, "error");
    return error.isEmpty() ? fallback : error;
}

} // namespace

AdminService::AdminService(ApiClient* api)
    : m_api(api)
{ }

bool AdminService::hasToken() const
{
    // True only with a session whose token is non-blank after trimming; a token of spaces counts
    // as signed out.
    return m_api->session() && !m_api->session()->token().trimmed().isEmpty();
}

QFuture<ApiResult> AdminService::send(const ApiRequest& request) const
{
    return m_api->send(request);
}

QFuture<std::optional<QJsonObject>> AdminService::stats() const
{
    return send(ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/stats.php")))
        .then([](const ApiResult& r) -> std::optional<QJsonObject> {
            // A missing or non-object `stats` is treated like a failure, so callers get nullopt
            // rather than an empty object.
            if (!r.ok() || !r.body.value(QLatin1String("stats")).isObject()) {
                return std::nullopt;
            }
            return objectOf(r, "stats");
        });
}

QFuture<QJsonArray> AdminService::usuarios() const
{
    // Any failure collapses to an empty array, which looks the same as a backend with no users.
    return send(ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/users.php")))
        .then([](const ApiResult& r) { return r.ok() ? arrayOf(r, "users") : QJsonArray(); });
}

QFuture<AdminResult> AdminService::detalleUsuario(qint64 userId) const
{
    // Checked before sending: a signed-out session or a non-positive id returns the session
    // message without a request.
    if (!hasToken() || userId <= 0) {
        return ready(AdminResult{false, kSesionVencida, {}});
    }
    ApiRequest request = ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/user_detail.php"));
    request.addQuery(QStringLiteral("user_id"), QString::number(userId));
    return send(request).then([](const ApiResult& r) {
        if (!r.ok()) {
            return AdminResult{false, errorOf(r, QStringLiteral("No se pudo cargar la ficha del usuario.")), {}};
        }
        // Rebuilds the payload from these three keys only; absent ones come back as an empty
        // object or array, not as missing keys.
        QJsonObject data;
        data.insert(QStringLiteral("user"), objectOf(r, "user"));
        data.insert(QStringLiteral("summary"), objectOf(r, "summary"));
        data.insert(QStringLiteral("activity"), arrayOf(r, "activity"));
        return AdminResult{true, {}, data};
    });
}

QFuture<bool> AdminService::actualizarEstadoUsuario(const QString& reason, bool suspend, qint64 userId) const
{
    if (!hasToken() || userId <= 0) {
        return ready(false);
    }
    QJsonObject body;
    body.insert(QStringLiteral("user_id"), userId);
    body.insert(QStringLiteral("action"), suspend ? QStringLiteral("suspend") : QStringLiteral("reactivate"));
    // The reason travels only with a suspension, trimmed; a reactivation sends an empty string.
    body.insert(QStringLiteral("reason"), suspend ? reason.trimmed() : QString());
    return send(ApiRequest::post(CallStyle::Administration, QStringLiteral("admin/update_user_status.php"), body))
        .then([](const ApiResult& r) {
            // The status and the compact body go to debug output on every answer, success or not;
            // the routine itself only reports r.ok().
            qDebug().noquote() << QStringLiteral("STATUS SUSPENSIÓN: ") + QString::number(r.status);
            qDebug().noquote() << QStringLiteral("RESPUESTA SUSPENSIÓN: ")
                    + QString::fromUtf8(QJsonDocument(r.body).toJson(QJsonDocument::Compact));
            return r.ok();
        });
}

QFuture<std::optional<QJsonObject>> AdminService::systemSettings() const
{
    return send(ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/system_settings.php")))
        .then([](const ApiResult& r) -> std::optional<QJsonObject> {
            if (!r.ok() || !r.body.value(QLatin1String("settings")).isObject()) {
                return std::nullopt;
            }
            return objectOf(r, "settings");
        });
}

QFuture<AdminResult> AdminService::guardarSystemSettings(const QJsonObject& settings) const
{
    ApiRequest request = ApiRequest::post(CallStyle::Administration, QStringLiteral("admin/system_settings.php"),
                                          settings);
    request.withFallback(QStringLiteral("No se pudo guardar la configuración."));
    return send(request).then([](const ApiResult& r) {
        QJsonObject data;
        // Copies the body's `settings` as is; QJsonObject::insert drops an undefined value, so an
        // answer without it leaves `data` without the key.
        data.insert(QStringLiteral("settings"), r.body.value(QLatin1String("settings")));
        // ok and message are independent: a success may still carry the backend's `message` text
        // for display.
        return AdminResult{r.ok(), messageOf(r), data};
    });
}

QFuture<bool> AdminService::betaRegistroHabilitado() const
{
    // On a successful answer only a literal JSON true counts as open; a string, or a number such
    // as 1, reads as closed.
    return send(ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/beta_settings.php")))
        .then([](const ApiResult& r) {
            // When it cannot tell, registrations count as open.
            return r.ok() ? r.body.value(QLatin1String("allow_register")) == QJsonValue(true) : true;
        });
}

QFuture<bool> AdminService::actualizarRegistroBeta(bool allow) const
{
    QJsonObject body;
    body.insert(QStringLiteral("allow_register"), allow);
    return send(ApiRequest::post(CallStyle::Administration, QStringLiteral("admin/beta_settings.php"), body))
        .then([allow](const ApiResult& r) {
            // Stored only when the backend echoes what was sent.
            return r.ok() && r.body.value(QLatin1String("allow_register")) == QJsonValue(allow);
        });
}

QFuture<AdminResult> AdminService::actividad(const QString& search, const QString& module) const
{
    // Builds the failure shape with empty `items` and `stats`, so the screen can read the same
    // keys whatever happened.
    const auto empty = [](const QString& message) {
        QJsonObject data;
        data.insert(QStringLiteral("items"), QJsonArray());
        data.insert(QStringLiteral("stats"), QJsonObject());
        return AdminResult{false, message, data};
    };
    if (!hasToken()) {
        // Without a token the message is empty, not the session text, and no request is made.
        return ready(empty({}));
    }
    ApiRequest request = ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/activity.php"));
    // The module always goes, even "all"; the search only when there is one.
    request.query.addQueryItem(QStringLiteral("module"), module);
    request.addQuery(QStringLiteral("search"), search.trimmed());
    request.addQuery(QStringLiteral("limit"), QString::number(ActividadLimit));
    return send(request).then([empty](const ApiResult& r) {
        if (!r.ok()) {
            return empty(errorOf(r, QStringLiteral("No se pudo cargar la actividad.")));
        }
        QJsonObject data;
        data.insert(QStringLiteral("items"), arrayOf(r, "items"));
        data.insert(QStringLiteral("stats"), objectOf(r, "stats"));
        return AdminResult{true, {}, data};
    });
}

QFuture<AdminResult> AdminService::alertas() const
{
    // The failure shape mirrors the success one: empty items, an empty summary and support_ready
    // false.
    const auto empty = [](const QString& message) {
        QJsonObject data;
        data.insert(QStringLiteral("items"), QJsonArray());
        data.insert(QStringLiteral("summary"), QJsonObject());
        data.insert(QStringLiteral("support_ready"), false);
        return AdminResult{false, message, data};
    };
    if (!hasToken()) {
        return ready(empty({}));
    }
    return send(ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/alerts.php")))
        .then([empty](const ApiResult& r) {
            if (!r.ok()) {
                return empty(errorOf(r, QStringLiteral("No se pudieron cargar las alertas.")));
            }
            const QJsonObject raw = objectOf(r, "summary");
            QJsonObject summary;
            // Normalises the three counters through JsonRead::integer; any other key in the raw
            // summary is dropped.
            for (const char* key : {"pending", "critical", "warning"}) {
                summary.insert(QLatin1String(key), JsonRead::integer(raw.value(QLatin1String(key))));
            }
            QJsonObject data;
            data.insert(QStringLiteral("items"), arrayOf(r, "items"));
            data.insert(QStringLiteral("summary"), summary);
            data.insert(QStringLiteral("support_ready"), r.body.value(QLatin1String("support_ready")) == QJsonValue(true));
            return AdminResult{true, {}, data};
        });
}

QFuture<QJsonArray> AdminService::solicitudesEliminacion() const
{
    // A failure reads the same as no pending requests.
    return send(ApiRequest::get(CallStyle::Administration, QStringLiteral("admin/account_deletion_requests.php")))
        .then([](const ApiResult& r) { return r.ok() ? arrayOf(r, "requests") : QJsonArray(); });
}

QFuture<AdminResult> AdminService::procesarEliminacionCuenta(qint64 requestId) const
{
    // Same guard as detalleUsuario: the session text also covers a non-positive id.
    if (!hasToken() || requestId <= 0) {
        return ready(AdminResult{false, kSesionVencida, {}});
    }
    QJsonObject body;
    body.insert(QStringLiteral("request_id"), requestId);
    ApiRequest request
        = ApiRequest::post(CallStyle::Administration, QStringLiteral("admin/process_account_deletion.php"), body);
    request.withFallback(QStringLiteral("No se pudo procesar la eliminación."));
    return send(request).then([](const ApiResult& r) {
        QJsonObject data;
        // As with the settings, an answer without `deleted_tables` leaves that key out of data.
        data.insert(QStringLiteral("deleted_tables"), r.body.value(QLatin1String("deleted_tables")));
        return AdminResult{r.ok(), messageOf(r), data};
    });
}
