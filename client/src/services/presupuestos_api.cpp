/*
 * Wraps the quote endpoints in screen call style. Each function builds an ApiRequest, sends it
 * through ApiClient and turns the ApiResult into a Result whose error is the text the screen
 * shows. Reads decode quotes with Presupuesto's JSON readers and sort them newest first through
 * ListaPresupuestos; a TypeError while decoding becomes ConnectionError. Writes share escribir and
 * return the backend's answer body. The collected amount is summed from the payments listing and
 * reads as zero on any problem.
 */
#include "services/presupuestos_api.h"

#include "api/api_client.h"
#include "api/json_readers.h"
#include "presupuestos/lista_presupuestos.h"

#include <QJsonArray>
#include <cmath>

namespace PresupuestosApi {

namespace {

// Used for decoding failures as well as for network ones.
const QString ConnectionError = QStringLiteral("Error de conexión con el servidor");

// On success the whole answer body is returned, so callers can read whatever the backend answered
// to the write.
QFuture<EscrituraResult> escribir(ApiClient* api, const QString& path, const QJsonObject& body, const QString& fallback)
{
    return api->send(ApiRequest::post(CallStyle::Screen, path, body).withFallback(fallback))
        .then([](const ApiResult& result) -> EscrituraResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            return result.body;
        });
}

} // namespace

// listFromApi decodes the list in one piece, so a single quote that throws TypeError fails the
// whole load.
QFuture<PresupuestosResult> listar(ApiClient* api)
{
    const ApiRequest request = ApiRequest::get(CallStyle::Screen, QStringLiteral("presupuestos/list.php"))
                                   .withFallback(QStringLiteral("No se pudieron cargar los presupuestos"));
    return api->send(request).then([](const ApiResult& result) -> PresupuestosResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        try {
            return ListaPresupuestos::ordenarRecientes(
                Presupuesto::listFromApi(result.body.value(QLatin1String("presupuestos"))));
        } catch (const JsonRead::TypeError&) {
            return ErrorMessage{ConnectionError};
        }
    });
}

// Uses the same endpoint as listar and filters on the client side. Each quote's trimmed clienteId
// is compared with the argument, which is trimmed once in the capture. A blank argument matches
// only quotes whose client id is blank.
QFuture<PresupuestosResult> listarDeCliente(ApiClient* api, const QString& clienteId)
{
    ApiRequest request = ApiRequest::get(CallStyle::Screen, QStringLiteral("presupuestos/list.php"));
    // Anything but a JSON object is an invalid answer here, reported as a connection problem.
    request.rules.requireObjectBody = true;
    return api->send(request).then([clienteId = clienteId.trimmed()](const ApiResult& result) -> PresupuestosResult {
        // When the outcome is Failed, the backend's `error` text is used, or the client-detail
        // message if that text is empty. Other results that are not ok fall through to
        // result.message below.
        if (result.outcome == ApiResult::Outcome::Failed) {
            const QString error = JsonRead::text(result.body.value(QLatin1String("error")));
            return ErrorMessage{error.isEmpty() ? QStringLiteral("No se pudieron cargar los presupuestos del cliente")
                                                : error};
        }
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        QList<Presupuesto> propios;
        try {
            const QJsonValue list = result.body.value(QLatin1String("presupuestos"));
            // A missing list, or one that is not an array, reads as empty rather than as an error.
            const QJsonArray array = list.isArray() ? list.toArray() : QJsonArray();
            for (const QJsonValue& item : array) {
                if (!item.isObject()) {
                    continue;
                }
                Presupuesto p = Presupuesto::fromApiMap(item.toObject());
                if (p.clienteId.trimmed() == clienteId) {
                    propios.append(std::move(p));
                }
            }
        } catch (const JsonRead::TypeError&) {
            return ErrorMessage{ConnectionError};
        }
        return ListaPresupuestos::ordenarRecientes(std::move(propios));
    });
}

QFuture<EscrituraResult> guardar(ApiClient* api, const Presupuesto& presupuesto)
{
    return escribir(api, QStringLiteral("presupuestos/save.php"), presupuesto.toSaveJson(),
                    QStringLiteral("No se pudo guardar el presupuesto"));
}

// Uses the same endpoint as guardar, but the body comes from toEstadoJson with the new estado.
QFuture<EscrituraResult> cambiarEstado(ApiClient* api, const Presupuesto& presupuesto, const QString& estado)
{
    return escribir(api, QStringLiteral("presupuestos/save.php"), presupuesto.toEstadoJson(estado),
                    QStringLiteral("No se pudo actualizar el estado"));
}

QFuture<EscrituraResult> eliminar(ApiClient* api, const QString& id)
{
    return escribir(api, QStringLiteral("presupuestos/delete.php"), QJsonObject{{QStringLiteral("id"), id}},
                    QStringLiteral("No se pudo eliminar el presupuesto"));
}

// If `pagos` is an array, adds up each object element's first amount found under monto, importe,
// amount or valor, and skips elements that are not objects. Otherwise it takes the first key
// present among total_cobrado, cobrado and total_pagado. Example: one payment with monto, one with
// importe and one string element sum the first two amounts.
Dinero leerCobrado(const QJsonObject& body)
{
    // The first key present wins, whatever its value reads as. When none of the keys is present
    // the result is Dinero().
    auto primero = [](const QJsonObject& object, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const auto it = object.constFind(QLatin1String(key));
            if (it != object.constEnd()) {
                return Dinero::leerJson(*it);
            }
        }
        return Dinero();
    };
    const QJsonValue pagos = body.value(QLatin1String("pagos"));
    if (!pagos.isArray()) {
        return primero(body, {"total_cobrado", "cobrado", "total_pagado"});
    }
    Dinero total;
    try {
        for (const QJsonValue& pago : pagos.toArray()) {
            if (pago.isObject()) {
                total += primero(pago.toObject(), {"monto", "importe", "amount", "valor"});
            }
        }
    } catch (const Dinero::Desborde&) {
        return Dinero();
    }
    return total;
}

// No fallback message is set, because every failure becomes Dinero() here.
QFuture<Dinero> cobrado(ApiClient* api, const QString& presupuestoId)
{
    ApiRequest request = ApiRequest::get(CallStyle::Screen, QStringLiteral("presupuestos/pagos/list.php"));
    request.addQuery(QStringLiteral("presupuesto_id"), presupuestoId);
    return api->send(request).then(
        [](const ApiResult& result) { return result.ok() ? leerCobrado(result.body) : Dinero(); });
}

} // namespace PresupuestosApi
