// The month's income against the real server on loopback, for a seed-demo account of 500 quotes
// with their payments: one month (2 + 500 requests by design) and the evolution view (6 or 12
// months at once). Targets on the 2-core machine: one month under 250 ms, twelve under 1.5 s.
// The "requests" counter is what went out on the network per run; the second argument turns the
// sharing of identical in-flight GETs off (0) or on (1) to show what it saves.

#include "await.h"
#include "server_process.h"
#include "services/auth_service.h"
#include "services/ingresos_service.h"
#include "test_session.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

TestSession* g_session = nullptr;

void BM_Meses(benchmark::State& state)
{
    ApiClient* api = g_session->api.get();
    api->setCoalescing(state.range(1) != 0);
    const QDate hoy = QDate::currentDate();
    const int n = int(state.range(0));
    qint64 requests = 0;
    for (auto _ : state) {
        const qint64 before = api->networkRequests();
        QList<QFuture<IngresosResult>> meses;
        for (int i = 0; i < n; ++i) {
            const QDate mes = QDate(hoy.year(), hoy.month(), 1).addMonths(i - (n - 1));
            meses.append(IngresosService(api).obtenerMes(mes.year(), mes.month()));
        }
        const auto todos = awaitResult(QtFuture::whenAll(meses.begin(), meses.end()), 60000);
        for (const auto& m : todos) {
            if (m.resultCount() == 0 || !m.result().ok()) {
                state.SkipWithError("a month failed");
            }
        }
        requests = api->networkRequests() - before;
    }
    state.counters["requests"] = double(requests);
    api->setCoalescing(true);
}
BENCHMARK(BM_Meses)
    ->ArgNames({"months", "shared"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({6, 1})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("OBRANOVA_SERVER_BIN")) {
        qputenv("OBRANOVA_SERVER_BIN", OBRANOVA_SERVER_BIN_DEFAULT);
    }
    ServerProcess server;
    QString error;
    if (!server.start(&error) || !server.seedDemo(QStringLiteral("bench@obranova.test"), QStringLiteral("demo1234"), 500)) {
        std::fprintf(stderr, "the server could not be started and seeded: %s\n", qPrintable(error));
        return 1;
    }
    TestSession session(server.baseUrl());
    const SessionResult signedIn = awaitResult(
        AuthService(session.api.get()).login(QStringLiteral("bench@obranova.test"), QStringLiteral("demo1234")));
    if (!signedIn.ok()) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(signedIn.error().text));
        return 1;
    }
    session.session->signIn(signedIn.value(), QStringLiteral("bench@obranova.test"));
    g_session = &session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
