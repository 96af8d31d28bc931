// The two lists the month's income reads for every month it shows, at a technician's scale: a
// seed-demo account of 500 quotes with their payments. Server time only (routing, session check,
// database and JSON; no network). Target: well under a millisecond each.

#include "app/seed_demo.h"
#include "app/server_app.h"
#include "store/database.h"
#include "util/log.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {

using namespace obr;

// One seeded account reused by both benchmarks: the temporary directory holding its database, the
// in-process server, the login token and the ids of its quotes.
struct Cuenta
{
    std::filesystem::path dir;
    std::unique_ptr<app::ServerApp> server;
    std::string token;
    std::vector<std::int64_t> quotes;
};

// Builds a request the way the HTTP layer would: target is the path plus "?query", and params are
// parsed from the query. The JSON content type is added only when there is a body, and the bearer
// header only when a token is given. The request then goes straight to the router, so no socket is
// involved.
http::Response dispatch(app::ServerApp& server, const std::string& method, const std::string& path,
                        const std::string& query, const std::string& body, const std::string& token)
{
    http::Request req;
    req.method = method;
    req.path = path;
    req.target = path + (query.empty() ? "" : "?" + query);
    http::parseQuery(query, req.params);
    req.body = body;
    req.remote_addr = "127.0.0.1";
    req.headers.emplace("Host", "127.0.0.1");
    if (!body.empty())
        req.headers.emplace("Content-Type", "application/json");
    if (!token.empty())
        req.headers.emplace("Authorization", "Bearer " + token);
    http::Response res;
    server.router().dispatch(req, res);
    return res;
}

Cuenta& cuenta()
{
    // A function-local static, so the account is created only on the first call from either
    // benchmark and shared afterwards. The directory name includes the process id, so concurrent
    // runs do not share a database.
    static Cuenta c = [] {
        Cuenta c;
        c.dir = std::filesystem::temp_directory_path() / ("obranova-ingresos-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(c.dir);
        app::ServerConfig config;
        config.port = 0;
        // Port 0 is set in the config. Requests reach the server only through dispatch, never over
        // the network.
        c.server = std::make_unique<app::ServerApp>(config, store::Database::open((c.dir / "bench.db").string()));
        const nlohmann::json alta{{"name", "Martín Gómez"}, {"email", "bench@obranova.test"}, {"password", "demo1234"}};
        dispatch(*c.server, "POST", "/register.php", "", alta.dump(), "");
        const auto login = dispatch(*c.server, "POST", "/login.php", "",
                                    nlohmann::json{{"email", "bench@obranova.test"}, {"password", "demo1234"}}.dump(), "");
        // If the login answer has no "token" field the token stays empty. In that case later
        // requests carry no Authorization header.
        c.token = nlohmann::json::parse(login.body).value("token", "");
        // The user id is looked up by e-mail, because the register answer is not read.
        const auto userId = c.server->db().read([](store::Connection& conn) {
            return conn.queryOne("SELECT id FROM users WHERE email = ?", {std::string("bench@obranova.test")})->integer(0);
        });
        app::SeedOptions options;
        options.quotes = 500;
        // Seeds 500 quotes with their payments for that user. The following query then collects
        // every quote id of the account for the per-quote benchmark.
        app::seedDemo(c.server->db(), userId, options);
        c.server->db().read([&](store::Connection& conn) {
            for (const auto& row : conn.query("SELECT id FROM presupuestos WHERE user_id = ?", {userId}))
                c.quotes.push_back(row.integer(0));
            return 0;
        });
        return c;
    }();
    return c;
}

// What the income and "Por cobrar" ask once per month shown: every quote of the account.
void BM_ListaPresupuestos(benchmark::State& state)
{
    Cuenta& c = cuenta();
    for (auto _ : state) {
        const auto res = dispatch(*c.server, "GET", "/presupuestos/list.php", "", "", c.token);
        // A non-200 status marks the run as failed, but the loop keeps going until the state ends.
        if (res.status != 200)
            state.SkipWithError("the quote list failed");
        benchmark::DoNotOptimize(res.shared.get());
    }
    state.SetLabel(std::to_string(c.quotes.size()) + " quotes");
}
BENCHMARK(BM_ListaPresupuestos)->Unit(benchmark::kMicrosecond);

// What they ask once per quote: its payments, one quote after another.
void BM_PagosDeUnPresupuesto(benchmark::State& state)
{
    Cuenta& c = cuenta();
    std::size_t i = 0;
    for (auto _ : state) {
        // Walks the quote ids in order and wraps around. With 500 ids, iteration 500 asks for the
        // first quote again.
        const auto id = c.quotes[i++ % c.quotes.size()];
        const auto res = dispatch(*c.server, "GET", "/presupuestos/pagos/list.php",
                                  "presupuesto_id=" + std::to_string(id), "", c.token);
        if (res.status != 200)
            state.SkipWithError("a payment listing failed");
        benchmark::DoNotOptimize(res.body.data());
    }
}
BENCHMARK(BM_PagosDeUnPresupuesto)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // cuenta() returns the already-built account, and its whole directory, database included, is
    // deleted. Any error lands in ec instead of throwing.
    std::filesystem::remove_all(cuenta().dir, ec);
    return 0;
}
