#pragma once

#include <QFuture>
#include <QJsonValue>
#include <QVariantMap>

class ApiClient;

// The home page's figures. Never fails: any failure is the empty result.
class DashboardService
{
public:
    explicit DashboardService(ApiClient* api);

    // Exactly the fourteen keys, counts as integers and amounts as decimals.
    QFuture<QVariantMap> resumen() const;

    static QVariantMap vacio();
    // The answer as the statistics, or the empty result. Pure; for tests.
    static QVariantMap leer(int status, const QJsonValue& json);

private:
    ApiClient* m_api;
};
