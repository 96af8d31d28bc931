/*
 * Fetches the dashboard statistics and normalises them to a fixed map of seven counts and seven
 * money amounts, keyed by the names in kCounts and kAmounts. Every failure path produces the same
 * zero map from vacio(), whether it is no session, a bad status or a malformed body, so resumen
 * never reports an error.
 */
#include "services/dashboard_service.h"

#include "api/api_client.h"
#include "api/json_readers.h"
#include "api/session_store.h"
#include "dinero/dinero.h"

#include <QJsonObject>
#include <array>

namespace {

constexpr std::array kCounts = {"clientes", "presupuestos", "pendientes", "aceptados",
                                "rechazados", "en_ejecucion", "finalizados"};
constexpr std::array kAmounts = {"ingresos_total",     "total_presupuestado", "monto_aceptados",
                                 "monto_finalizados",  "monto_pendientes",    "monto_en_ejecucion",
                                 "monto_rechazados"};

} // namespace

DashboardService::DashboardService(ApiClient* api)
    : m_api(api)
{ }

QVariantMap DashboardService::vacio()
{
    // Counts are qint64 zero and amounts a default Dinero, so the empty map has the same keys and
    // value types as a successful read.
    QVariantMap map;
    for (const char* key : kCounts) {
        map.insert(QLatin1String(key), qint64(0));
    }
    for (const char* key : kAmounts) {
        map.insert(QLatin1String(key), QVariant::fromValue(Dinero()));
    }
    return map;
}

QVariantMap DashboardService::leer(int status, const QJsonValue& json)
{
    const QJsonObject body = json.toObject();
    const QJsonValue stats = body.value(QLatin1String("stats"));
    // Anything outside 200–299 is rejected. So is a non-object body, an `ok` that is not exactly
    // the boolean true (the text "true" or the number 1 fail), or a `stats` that is not an object.
    if (status < 200 || status > 299 || !json.isObject() || body.value(QLatin1String("ok")) != QJsonValue(true)
        || !stats.isObject()) {
        return vacio();
    }
    const QJsonObject s = stats.toObject();
    QVariantMap map;
    for (const char* key : kCounts) {
        map.insert(QLatin1String(key), JsonRead::integer(s.value(QLatin1String(key))));
    }
    for (const char* key : kAmounts) {
        map.insert(QLatin1String(key), QVariant::fromValue(Dinero::leerJson(s.value(QLatin1String(key)))));
    }
    return map;
}

QFuture<QVariantMap> DashboardService::resumen() const
{
    // A missing session or a blank token returns a ready future at once, and no request is sent.
    if (!m_api->session() || m_api->session()->token().trimmed().isEmpty()) {
        return QtFuture::makeReadyFuture(vacio());
    }
    const ApiRequest request = ApiRequest::get(CallStyle::Service, QStringLiteral("dashboard/stats.php"));
    return m_api->send(request).then([](const ApiResult& result) { return leer(result.status, result.json); });
}
