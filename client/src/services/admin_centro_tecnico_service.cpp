/*
 * Administration calls for the entities under centro-tecnico/admin/: listing, saving, deleting,
 * toggling and resolving, plus a file upload. Every call goes through enviar, which applies
 * conReglas' request rules, sends, and turns the raw answer into an ApiResult<T>. A status of 0
 * becomes a connection message, a success runs the given payload function over the body (and
 * optionally keeps the server's "message"), and any other answer builds its text from the body's
 * "error" and "error_id". The functions in the anonymous namespace are those payload extractors
 * and the value-to-text conversion they share.
 */
#include "services/admin_centro_tecnico_service.h"

#include "api/api_client.h"
#include "api/api_request.h"

#include <QJsonArray>

namespace {

QString rutaEntidad(const QString& entidad)
{
    // For example "categorias" gives "centro-tecnico/admin/categorias.php".
    return QStringLiteral("centro-tecnico/admin/") + entidad + QStringLiteral(".php");
}

// The text form of a JSON value, as the backend's members are shown.
QString texto(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers print without a decimal part, 7.0 as "7"; others keep up to 17 significant
        // digits, 2.5 as "2.5".
        if (d == double(qint64(d))) {
            return QString::number(qint64(d));
        }
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, undefined, arrays and objects all read as empty text.
    default:
        return {};
    }
}

ApiRequest conReglas(ApiRequest request)
{
    // The token goes out even when empty: the backend answers the refusal.
    request.rules.tokenRule = TokenRule::SendEmpty;
    // The request arrives by value, so these rules change only the copy that is returned.
    request.rules.sendAccept = true;
    request.rules.requireObjectBody = false;
    request.rules.lenientBody = true;
    return request;
}

QList<QJsonObject> lista(const QJsonObject& body)
{
    QList<QJsonObject> out;
    const QJsonValue data = body.value(QLatin1String("data"));
    // A missing or non-array "data" gives an empty list, and non-object items are skipped: [{...},
    // 3, {...}] yields two objects.
    if (data.isArray()) {
        for (const QJsonValue& item : data.toArray()) {
            if (item.isObject()) {
                out.append(item.toObject());
            }
        }
    }
    return out;
}

qint64 idDe(const QJsonObject& body)
{
    // A missing or unreadable "id" comes back as 0.
    return AdminCentroTecnicoService::asInt(body.value(QLatin1String("id")));
}

AdminCentroTecnicoService::Nada nada(const QJsonObject&)
{
    // Payload for actions whose answer carries nothing to keep.
    return {};
}

QJsonObject objetoData(const QJsonObject& body)
{
    // A missing or non-object "data" yields an empty object.
    return body.value(QLatin1String("data")).toObject();
}

} // namespace

AdminCentroTecnicoService::AdminCentroTecnicoService(ApiClient* api)
    : m_api(api)
{ }

qint64 AdminCentroTecnicoService::asInt(const QJsonValue& value)
{
    // Integral doubles are returned directly; anything else goes through its text form, so "42"
    // gives 42, while 3.5, true or an object give 0.
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == double(qint64(d))) {
            return qint64(d);
        }
    }
    bool ok = false;
    const qint64 parsed = texto(value).toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

QString AdminCentroTecnicoService::mensaje(const QJsonObject& body, int status, const QString& porDefecto)
{
    const QString error = texto(body.value(QLatin1String("error"))).trimmed();
    const QString errorId = texto(body.value(QLatin1String("error_id"))).trimmed();
    // Without an "error" text the default and status are used: status 500 with "No se pudo
    // guardar" gives "No se pudo guardar (500)."; with error "X" and error_id "7" the result is "X
    // (código 7)".
    if (error.isEmpty()) {
        return porDefecto + QStringLiteral(" (") + QString::number(status) + QStringLiteral(").");
    }
    if (!errorId.isEmpty()) {
        return error + QStringLiteral(" (código ") + errorId + QLatin1Char(')');
    }
    return error;
}

template <typename T>
QFuture<AdminCentroTecnicoService::ApiResult<T>>
AdminCentroTecnicoService::enviar(const ApiRequest& request, const QString& porDefecto, const QString& prefijoError,
                                  bool conMensaje, T (*payload)(const QJsonObject&)) const
{
    // The lambda runs after enviar returns, so it captures by value the prefix, default text, flag
    // and payload function it needs.
    return m_api->send(conReglas(request)).then([=](const ::ApiResult& raw) {
        ApiResult<T> result;
        if (raw.status == 0) {
            // Nothing came back: the network layer's own words.
            result.message = prefijoError + raw.transportError;
            // ok stays false and statusCode is left unset here, so callers see only the message.
            return result;
        }
        result.statusCode = raw.status;
        if (raw.ok()) {
            result.ok = true;
            // The payload is extracted from the whole body only for a successful answer.
            result.data = payload(raw.body);
            const QJsonValue message = raw.body.value(QLatin1String("message"));
            // The server's "message" is kept only when the call asks for it and it is present and
            // not null; listar passes false.
            if (conMensaje && !message.isUndefined() && !message.isNull()) {
                result.message = texto(message);
            }
            return result;
        }
        result.message = mensaje(raw.body, raw.status, porDefecto);
        return result;
    });
}

QFuture<AdminApiLista> AdminCentroTecnicoService::listar(const QString& entidad) const
{
    return enviar<QList<QJsonObject>>(ApiRequest::get(CallStyle::Administration, rutaEntidad(entidad)),
                                      QStringLiteral("No se pudieron cargar los datos"),
                                      QStringLiteral("Error de conexión: "), false, &lista);
}

QFuture<AdminApiGuardar> AdminCentroTecnicoService::guardar(const QString& entidad, const QJsonObject& campos) const
{
    QJsonObject body = campos;
    // The action key goes into a copy of the fields and replaces any "action" the caller put
    // there.
    body.insert(QStringLiteral("action"), QStringLiteral("save"));
    return enviar<qint64>(ApiRequest::post(CallStyle::Administration, rutaEntidad(entidad), body),
                          QStringLiteral("No se pudo guardar"), QStringLiteral("Error de conexión: "), true, &idDe);
}

QFuture<AdminApiGuardar> AdminCentroTecnicoService::guardarCategoria(const QJsonObject& campos) const
{
    return guardar(QStringLiteral("categorias"), campos);
}

QFuture<AdminApiAccion> AdminCentroTecnicoService::accion(const QString& entidad, const QJsonObject& body,
                                                          const QString& porDefecto) const
{
    return enviar<Nada>(ApiRequest::post(CallStyle::Administration, rutaEntidad(entidad), body), porDefecto,
                        QStringLiteral("Error de conexión: "), true, &nada);
}

QFuture<AdminApiAccion> AdminCentroTecnicoService::eliminar(const QString& entidad, qint64 id) const
{
    // Deleting is the shared action call with the body {"action": "delete", "id": id}.
    return accion(entidad, {{QStringLiteral("action"), QStringLiteral("delete")}, {QStringLiteral("id"), id}},
                  QStringLiteral("No se pudo eliminar"));
}

QFuture<AdminApiAccion> AdminCentroTecnicoService::eliminarCategoria(qint64 id) const
{
    return eliminar(QStringLiteral("categorias"), id);
}

QFuture<AdminApiAccion> AdminCentroTecnicoService::cambiarEstadoCategoria(bool activo, qint64 id) const
{
    return accion(QStringLiteral("categorias"),
                  {{QStringLiteral("action"), QStringLiteral("toggle")},
                   {QStringLiteral("id"), id},
                   {QStringLiteral("activo"), activo}},
                  QStringLiteral("No se pudo cambiar el estado"));
}

QFuture<AdminApiAccion> AdminCentroTecnicoService::resolverAporte(bool aprobar, qint64 id, const QString& motivo) const
{
    // The reason is trimmed and sent for both approval and rejection; the default error text
    // follows the chosen outcome.
    return accion(QStringLiteral("aportes"),
                  {{QStringLiteral("action"), aprobar ? QStringLiteral("approve") : QStringLiteral("reject")},
                   {QStringLiteral("id"), id},
                   {QStringLiteral("motivo"), motivo.trimmed()}},
                  aprobar ? QStringLiteral("No se pudo aprobar") : QStringLiteral("No se pudo rechazar"));
}

QFuture<AdminApiArchivo> AdminCentroTecnicoService::subirArchivo(const ArchivoElegido& archivo) const
{
    ApiRequest request
        = ApiRequest::multipart(CallStyle::Administration, UploadRule::resource(), archivo.nombre, archivo.bytes);
    // The upload uses the connection prefix for uploads, and on success its payload is the
    // answer's "data" object.
    return enviar<QJsonObject>(request, QStringLiteral("No se pudo subir el archivo"),
                               QStringLiteral("Error al subir el archivo: "), true, &objetoData);
}
