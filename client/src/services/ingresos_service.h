#pragma once

#include "api/result.h"

#include <QFuture>
#include <QJsonValue>
#include <QVariantMap>

class ApiClient;

// The month summary (income, costs, profit, margin and their comparison with the month before),
// or the message to show.
using IngresosResult = Result<QVariantMap, ErrorMessage>;

// What the technician really earned in a month: the backend's monthly statistics, corrected on
// the client from the quotes and the payments recorded against each. Stateless; nothing is cached.
class IngresosService
{
public:
    explicit IngresosService(ApiClient* api);

    // `month` is 1-12.
    QFuture<IngresosResult> obtenerMes(int year, int month) const;

    // The statistics answer as the summary to start from, or why it cannot be one. Pure; for tests.
    static IngresosResult leerEstadisticas(int status, const QJsonValue& json);

private:
    ApiClient* m_api;
};
