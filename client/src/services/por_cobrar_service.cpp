/*
 * Builds the "Por cobrar" rows in two stages. The first stage is one request for the whole quote
 * list, which leerPresupuestos reads. The second is one payment listing for each collectable
 * quote; these run together and are joined with whenAll. A QPromise shared by the continuations
 * receives one result: either the error from the first stage or the sorted rows. Quotes whose
 * payment listing fails are dropped without a message, and PorCobrar::fila and ordenar turn the
 * rest into rows.
 */
#include "services/por_cobrar_service.h"

#include "api/api_client.h"
#include "api/json_readers.h"
#include "services/pagos_service.h"

#include <QJsonArray>
#include <QPromise>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace PorCobrarService {

namespace {

const QString kInvalida = u"Respuesta inválida del servidor."_s;

} // namespace

// Checks run in this order: the body must be an object; the status must be 2xx and `ok` must be
// true, otherwise the result is the backend's `error` or a fixed message; a missing or null list
// is empty; a list that is not an array, or a quote that throws TypeError, is invalid. Example:
// status 500 with {"ok":false} and no error gives "No se pudieron cargar los presupuestos".
Result<QList<Presupuesto>, ErrorMessage> leerPresupuestos(const QJsonValue& json, int status)
{
    if (!json.isObject()) {
        return ErrorMessage{kInvalida};
    }
    const QJsonObject body = json.toObject();
    // `ok` must be the JSON boolean true; a value of 1 or "true" does not pass this comparison.
    if (status < 200 || status > 299 || body.value("ok"_L1) != QJsonValue(true)) {
        const QJsonValue error = body.value("error"_L1);
        if (error.isUndefined() || error.isNull()) {
            return ErrorMessage{u"No se pudieron cargar los presupuestos"_s};
        }
        return ErrorMessage{JsonRead::text(error)};
    }
    const QJsonValue lista = body.value("presupuestos"_L1);
    if (lista.isNull() || lista.isUndefined()) {
        return QList<Presupuesto>();
    }
    if (!lista.isArray()) {
        return ErrorMessage{kInvalida};
    }
    QList<Presupuesto> presupuestos;
    try {
        for (const QJsonValue& item : lista.toArray()) {
            if (item.isObject()) {
                presupuestos.append(Presupuesto::fromApiMap(item.toObject()));
            }
        }
    } catch (const JsonRead::TypeError&) {
        return ErrorMessage{kInvalida};
    }
    return presupuestos;
}

QFuture<PendientesResult> cargar(ApiClient* api)
{
    // Held in a shared_ptr because copies of it live in nested continuations that outlast this
    // function. start() runs before the future is handed out.
    auto promesa = std::make_shared<QPromise<PendientesResult>>();
    promesa->start();
    const QFuture<PendientesResult> future = promesa->future();
    // Adds the single result and finishes. Each path below calls it exactly once.
    auto terminar = [promesa](const PendientesResult& r) {
        promesa->addResult(r);
        promesa->finish();
    };

    // The same request as the income's quote list, so the two share it when they run together.
    ApiRequest request = ApiRequest::get(CallStyle::Service, u"presupuestos/list.php"_s);
    request.rules.tokenMissingMessage = u"Sesión vencida. Volvé a iniciar sesión."_s;
    request.rules.lenientBody = true;
    api->send(request).then([api, terminar](const ApiResult& result) {
        // Only a request that was not sent, or got no HTTP status, fails here. Any answered status
        // goes on to leerPresupuestos, which judges the status itself.
        if (!result.sent || result.status == 0) {
            terminar(ErrorMessage{result.message});
            return;
        }
        const auto leidos = leerPresupuestos(result.json, result.status);
        if (!leidos.ok()) {
            terminar(leidos.error());
            return;
        }
        QList<Presupuesto> cobrables;
        QList<QFuture<PagosResult>> listados;
        for (const Presupuesto& p : leidos.value()) {
            if (PorCobrar::sePuedeCobrar(p)) {
                cobrables.append(p);
                // cobrables and listados grow together, so index i refers to the same quote in
                // both lists when the listings are joined.
                listados.append(PagosService(api).listar(p.id));
            }
        }
        // With nothing to collect, whenAll is skipped and the promise finishes at once with an
        // empty list.
        if (listados.isEmpty()) {
            terminar(QList<PorCobrar::Pendiente>());
            return;
        }
        QtFuture::whenAll(listados.begin(), listados.end())
            .then([cobrables, terminar](const QList<QFuture<PagosResult>>& hechos) {
                QList<PorCobrar::Pendiente> filas;
                for (qsizetype i = 0; i < hechos.size(); ++i) {
                    // A listing future with no result, or with a failed result, gives no row for
                    // its quote.
                    if (hechos[i].resultCount() == 0 || !hechos[i].result().ok()) {
                        continue;
                    }
                    // fila may return nothing for a quote; only the rows it returns are kept.
                    if (const auto fila = PorCobrar::fila(cobrables[i], hechos[i].result().value())) {
                        filas.append(*fila);
                    }
                }
                PorCobrar::ordenar(filas);
                terminar(filas);
            });
    });
    return future;
}

} // namespace PorCobrarService
