/*
 * Sends a quote's payment requests through ApiClient in service call style and turns each
 * ApiResult into a Result. The listing reads the `pagos` key into PagoPresupuesto records. Both
 * writes go through one helper that reduces success to true. Each call carries its own fallback
 * message.
 */
#include "services/pagos_service.h"

#include "api/api_client.h"
#include "services/lista_registros.h"


using namespace Qt::Literals::StringLiterals;

namespace {

// Any failed ApiResult becomes its message. On success the answer body is ignored and only true
// comes back.
QFuture<PagoEscrituraResult> escribir(ApiClient* api, const QString& path, const QJsonObject& body,
                                      const QString& fallback)
{
    return api->send(ApiRequest::post(CallStyle::Service, path, body).withFallback(fallback))
        .then([](const ApiResult& result) -> PagoEscrituraResult {
            if (!result.ok()) {
                return ErrorMessage{result.message};
            }
            return true;
        });
}

} // namespace

PagosService::PagosService(ApiClient* api)
    : m_api(api)
{ }

QFuture<PagosResult> PagosService::listar(const QString& presupuestoId) const
{
    ApiRequest request = ApiRequest::get(CallStyle::Service, u"presupuestos/pagos/list.php"_s)
                             .withFallback(u"No se pudieron cargar los pagos."_s);
    request.addQuery(u"presupuesto_id"_s, presupuestoId);
    return m_api->send(request).then([](const ApiResult& result) -> PagosResult {
        if (!result.ok()) {
            return ErrorMessage{result.message};
        }
        // now is read once per answer, so every payment in the list is read against the same
        // moment.
        const QDateTime now = QDateTime::currentDateTime();
        return leerRegistros<PagoPresupuesto>(result.body, "pagos",
                                              [&](const QJsonObject& json) { return PagoPresupuesto::fromJson(json, now); });
    });
}

QFuture<PagoEscrituraResult> PagosService::registrar(const QString& concepto, const QDate& fecha,
                                                     const QString& medioPago, const QString& observaciones,
                                                     const QString& presupuestoId, Dinero monto) const
{
    // Formats the date as zero-padded year-month-day; for example, year 7, month 3, day 5 gives
    // "0007-03-05".
    const QString dia = u"%1-%2-%3"_s.arg(fecha.year(), 4, 10, QLatin1Char('0'))
                            .arg(fecha.month(), 2, 10, QLatin1Char('0'))
                            .arg(fecha.day(), 2, 10, QLatin1Char('0'));
    // The amount is sent as Dinero::aJson gives it. No receipt number is sent.
    const QJsonObject body{{u"presupuesto_id"_s, presupuestoId}, {u"monto"_s, monto.aJson()},
                           {u"fecha"_s, dia},                    {u"medio_pago"_s, medioPago},
                           {u"concepto"_s, concepto},            {u"observaciones"_s, observaciones}};
    return escribir(m_api, u"presupuestos/pagos/save.php"_s, body, u"No se pudo registrar el pago."_s);
}

// The id goes in the JSON body as a number.
QFuture<PagoEscrituraResult> PagosService::eliminar(qint64 id) const
{
    return escribir(m_api, u"presupuestos/pagos/delete.php"_s, QJsonObject{{u"id"_s, id}},
                    u"No se pudo eliminar el pago."_s);
}
