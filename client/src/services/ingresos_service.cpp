/*
 * Builds a month's income summary in three chained stages. dashboard/ingresos.php gives the
 * backend's statistics, presupuestos/list.php gives the quotes, and one payment listing per quote
 * gives what was actually collected. A single shared QPromise is created up front. Every path ends
 * by adding one result and finishing it, so the returned future resolves when whichever branch
 * runs last is done. The arithmetic itself lives in IngresosAritmetica; this code only orders the
 * requests and decides when the correction applies.
 */
#include "services/ingresos_service.h"

#include "api/api_client.h"
#include "api/json_readers.h"
#include "ingresos/ingresos_aritmetica.h"
#include "services/pagos_service.h"

#include <QJsonArray>
#include <QPromise>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Promesa = std::shared_ptr<QPromise<IngresosResult>>;

// Token, Accept and a 2xx status are required, but no time limit and no 401 rule of its own:
// the answer's own `error` is what the user reads.
ApiRequest pedido(const QString& path)
{
    ApiRequest request = ApiRequest::get(CallStyle::Account, path);
    // A zero duration replaces the Account style's time limit.
    request.rules.timeout = std::chrono::milliseconds(0);
    request.rules.unauthorizedMessage.clear();
    return request;
}

void terminar(const Promesa& promesa, QVariantMap resumen, int year, int month,
              const std::optional<IngresosAritmetica::CobrosReales>& cobros, const QJsonArray& presupuestos)
{
    // corregir runs only when cobros holds payment data, while completar always runs. A Dinero
    // overflow in either replaces the summary with the overflow message, and finish() runs on both
    // paths.
    try {
        if (cobros) {
            IngresosAritmetica::corregir(resumen, year, month, *cobros, presupuestos);
        }
        IngresosAritmetica::completar(resumen);
        promesa->addResult(IngresosResult(resumen));
    } catch (const Dinero::Desborde&) {
        promesa->addResult(IngresosResult(ErrorMessage{Dinero::mensajeDesborde()}));
    }
    promesa->finish();
}

// One payment listing per quote, all in flight together; a quote whose listing fails adds nothing.
void corregirConCobros(ApiClient* api, const Promesa& promesa, const QVariantMap& resumen, int year, int month,
                       const QJsonArray& presupuestos)
{
    QList<QJsonObject> conId;
    QList<QFuture<PagosResult>> listados;
    for (const QJsonValue& element : presupuestos) {
        if (!element.isObject()) {
            continue;
        }
        // Non-object quotes and blank ids are skipped together, so conId and listados stay
        // index-aligned: listados[i] lists the payments of conId[i].
        const QString id = JsonRead::text(element.toObject().value("id"_L1)).trimmed();
        if (id.isEmpty()) {
            continue;
        }
        conId.append(element.toObject());
        listados.append(PagosService(api).listar(id));
    }
    if (listados.isEmpty()) {
        // With no usable quote, an empty CobrosReales is passed rather than nullopt, so corregir
        // still runs and sees zero payments instead of being skipped.
        terminar(promesa, resumen, year, month, IngresosAritmetica::CobrosReales(), presupuestos);
        return;
    }
    QtFuture::whenAll(listados.begin(), listados.end())
        .then([promesa, resumen, year, month, presupuestos, conId](const QList<QFuture<PagosResult>>& hechos) {
            IngresosAritmetica::CobrosReales cobros;
            // Summed in list order once all are in, so the order of arrival never changes a figure.
            try {
                for (qsizetype i = 0; i < hechos.size(); ++i) {
                    // A listing counts only if it produced a result and that result is ok. For
                    // example, with three quotes whose second listing fails, only the first and
                    // third are summed.
                    if (hechos[i].resultCount() > 0 && hechos[i].result().ok()) {
                        cobros.sumar(conId[i], hechos[i].result().value());
                    }
                }
            } catch (const Dinero::Desborde&) {
                // An overflow while summing ends the call here, before terminar, so the promise is
                // still finished only once.
                promesa->addResult(IngresosResult(ErrorMessage{Dinero::mensajeDesborde()}));
                promesa->finish();
                return;
            }
            terminar(promesa, resumen, year, month, cobros, presupuestos);
        });
}

} // namespace

IngresosService::IngresosService(ApiClient* api)
    : m_api(api)
{ }

IngresosResult IngresosService::leerEstadisticas(int status, const QJsonValue& json)
{
    const bool hayCuerpo = json.isObject();
    const QJsonObject body = json.toObject();
    // `error` is read only from an object body; any other body leaves it empty.
    const QString error = hayCuerpo ? JsonRead::text(body.value("error"_L1)) : QString();
    if (status < 200 || status > 299) {
        // For example, status 500 with an `error` of "  " gives the generic load message, because
        // the trimmed text is empty. The ok check below uses error untrimmed.
        const QString texto = error.trimmed();
        return ErrorMessage{texto.isEmpty() ? u"No se pudieron cargar los ingresos."_s : texto};
    }
    if (!hayCuerpo || body.value("ok"_L1) != QJsonValue(true)) {
        return ErrorMessage{error.isEmpty() ? u"La respuesta del servidor no es válida."_s : error};
    }
    const QJsonValue stats = body.value("stats"_L1);
    if (!stats.isObject()) {
        return ErrorMessage{u"La respuesta no contiene estadísticas."_s};
    }
    // The stats object becomes the starting summary as received, and the payment correction later
    // edits this map.
    return stats.toObject().toVariantMap();
}

QFuture<IngresosResult> IngresosService::obtenerMes(int year, int month) const
{
    // The promise is started and its future taken before any request, so the caller holds a future
    // while results arrive through nested continuations.
    auto promesa = std::make_shared<QPromise<IngresosResult>>();
    promesa->start();
    const QFuture<IngresosResult> future = promesa->future();

    ApiRequest request = pedido(u"dashboard/ingresos.php"_s);
    request.addQuery(u"year"_s, QString::number(year));
    request.addQuery(u"month"_s, QString::number(month));
    ApiClient* api = m_api;
    api->send(request).then([api, promesa, year, month](const ApiResult& result) {
        // No token, or no answer at all: the frame's own message.
        if (!result.sent || result.status == 0) {
            promesa->addResult(IngresosResult(ErrorMessage{result.message}));
            promesa->finish();
            return;
        }
        const IngresosResult estadisticas = leerEstadisticas(result.status, result.json);
        if (!estadisticas.ok()) {
            promesa->addResult(estadisticas);
            promesa->finish();
            return;
        }
        // The summary is copied into each later continuation, so the correction works on its own
        // map.
        const QVariantMap resumen = estadisticas.value();
        // The correction from the quotes never fails the call: without them the backend's figures stand.
        api->send(pedido(u"presupuestos/list.php"_s))
            .then([api, promesa, resumen, year, month](const ApiResult& lista) {
                const QJsonValue presupuestos = lista.body.value("presupuestos"_L1);
                // A failed quote list, or a `presupuestos` of the wrong type, finishes with
                // nullopt, which skips corregir. A null or missing value reads as an empty array
                // through toArray().
                if (!lista.ok() || !(presupuestos.isArray() || presupuestos.isNull() || presupuestos.isUndefined())) {
                    terminar(promesa, resumen, year, month, std::nullopt, {});
                    return;
                }
                corregirConCobros(api, promesa, resumen, year, month, presupuestos.toArray());
            });
    });
    return future;
}
