/*
 * Builds AccountStats from six keys of the stats object. The brace list is positional, so its
 * order must follow the struct's members; reordering either silently swaps values.
 */
#include "models/cuenta_estadisticas.h"

#include "models/cuenta_lectura.h"

AccountStats AccountStats::fromJson(const QJsonObject& json)
{
    return AccountStats{
        AccountRead::integer(json.value(QLatin1String("clients_total"))),
        AccountRead::integer(json.value(QLatin1String("budgets_total"))),
        AccountRead::integer(json.value(QLatin1String("pending"))),
        AccountRead::integer(json.value(QLatin1String("accepted"))),
        Dinero::leerJson(json.value(QLatin1String("accepted_amount"))),
        AccountRead::decimal(json.value(QLatin1String("acceptance_rate"))),
    };
}
