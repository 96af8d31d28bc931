// What the quote editor asks as the job is typed: presupuestos/sugerencias.php, for a
// technician with 10,000 quotes on a server of 100 such technicians (1,000,000 quotes).
// Target: under 20 ms at the median. Server time only (routing, session check, database
// and JSON; no network). SQLite always; PostgreSQL too when OBRANOVA_BENCH_POSTGRES names
// a database to fill (bench/server/sugerencias.sh runs both with a throw-away cluster).
// OBRANOVA_BENCH_QUOTES changes the quotes per user (default 10000).
//
// Besides the mean over the query mix (Time), each run reports the median single answer and
// its slow tail (answer_p50_ms, answer_p90_ms, answer_max_ms): a broad word matches thousands of
// one user's quotes and costs more than a precise job.

#include "app/server_app.h"
#include "store/database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using namespace obr;

// Number of technicians llenar writes. Only the first one is queried by the benchmark; the other
// 99 just make the tables larger. The total row count is this value times quotesPerUser().
constexpr int kUsuarios = 100;

// Reads OBRANOVA_BENCH_QUOTES and returns 10,000 when it is unset. atoi gives 0 for non-numeric
// text, and max then raises that (or any negative value) to 1. It is read both in llenar and in
// the log line, so the variable must not change during the run.
int quotesPerUser()
{
    const char* env = std::getenv("OBRANOVA_BENCH_QUOTES");
    return env ? std::max(1, std::atoi(env)) : 10'000;
}

// The word tables trabajo() combines: 8 actions, 20 objects, 7 places and 10 brands.
const char* const kAcciones[] = {"Cambio de",   "Instalación de", "Reparación de", "Service de",
                                 "Revisión de", "Reemplazo de",   "Limpieza de",   "Mantenimiento de"};
const char* const kObjetos[] = {"válvula de calefón",
                                "termocupla de calefón",
                                "split 3000 frigorías",
                                "bomba de agua",
                                "termotanque 80 litros",
                                "caldera mural",
                                "tablero eléctrico",
                                "disyuntor diferencial",
                                "canilla monocomando",
                                "cañería de gas",
                                "caño de desagüe",
                                "inodoro y mochila",
                                "extractor de cocina",
                                "anafe a gas",
                                "tanque de agua",
                                "portero eléctrico",
                                "luminarias LED",
                                "toma corrientes",
                                "calefactor tiro balanceado",
                                "presurizadora"};
const char* const kLugares[]
    = {"en cocina", "en baño", "en quincho", "en local comercial", "en departamento", "en lavadero", "en terraza"};
// The empty last brand gives jobs with no brand. Because the brand index is (i / 13) % 10, one
// block of 13 consecutive indices in every 130 has no brand.
const char* const kMarcas[] = {"Orbis", "Longvie", "Peisa", "Rheem", "Surrey", "BGH", "Ferrum", "Sica", "Rowa", ""};
// Each row's estado is picked as k % 5.
const char* const kEstados[] = {"Aceptado", "Finalizado", "Pendiente", "Rechazado", "En ejecución"};

// Builds a job text from an index, using a different divisor for each table. The action changes
// every index, the object every 7, the brand every 13 and the place every 131. Example: i = 20
// gives a = 4, o = 2, l = 0, m = 1, which is "Revisión de split 3000 frigorías en cocina Longvie".
std::string trabajo(int i)
{
    const int a = i % int(std::size(kAcciones));
    const int o = (i / 7) % int(std::size(kObjetos));
    const int l = (i / 131) % int(std::size(kLugares));
    const int m = (i / 13) % int(std::size(kMarcas));
    std::string t = std::string(kAcciones[a]) + " " + kObjetos[o] + " " + kLugares[l];
    // The empty brand adds nothing, so the text gets no trailing space.
    if (*kMarcas[m])
        t += std::string(" ") + kMarcas[m];
    return t;
}

// Builds a Request the way the HTTP layer would and passes it straight to the router, with no
// socket. The query goes into both the target and the parsed params. The JSON content type is set
// only when there is a body, and the Bearer header only when there is a token.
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

// One filled server per engine. dir is set only for SQLite, token belongs to the signed-in
// technician, and fillSeconds times the bulk writes only.
struct Servidor
{
    std::filesystem::path dir;
    std::unique_ptr<app::ServerApp> server;
    std::string token;
    double fillSeconds = 0;
};

// 100 users, the first signed in through the real endpoints, the others written directly;
// every one with the same number of quotes, written 500 rows per statement.
void llenar(Servidor& s)
{
    // The first technician is registered and logged in through the real endpoints, so its token
    // comes from the server's own session code. Neither status is checked; a login answer without
    // a token leaves token empty, and requests then go without Authorization.
    const nlohmann::json alta{{"name", "Martín Gómez"}, {"email", "bench@obranova.test"}, {"password", "demo1234"}};
    dispatch(*s.server, "POST", "/register.php", "", alta.dump(), "");
    const auto login = dispatch(*s.server, "POST", "/login.php", "",
                                nlohmann::json{{"email", "bench@obranova.test"}, {"password", "demo1234"}}.dump(), "");
    s.token = nlohmann::json::parse(login.body).value("token", "");
    auto& db = s.server->db();
    // The timer starts after login, so fill_s covers only the direct inserts and ANALYZE.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::int64_t> users;
    // users[0] is the registered technician, found by e-mail. The other 99 are inserted with
    // email_key equal to the e-mail, a placeholder hash and created_at 1.
    db.write([&](store::Connection& c) {
        users.push_back(
            c.queryOne("SELECT id FROM users WHERE email = ?", {std::string("bench@obranova.test")})->integer(0));
        for (int u = 1; u < kUsuarios; ++u) {
            const std::string email = "otro" + std::to_string(u) + "@obranova.test";
            users.push_back(c.queryOne("INSERT INTO users (name, email, email_key, password_hash, created_at) "
                                       "VALUES (?, ?, ?, 'x', 1) RETURNING id",
                                       {std::string("Técnico ") + std::to_string(u), email, email})
                                ->integer(0));
        }
    });
    const int porUsuario = quotesPerUser();
    constexpr int kLote = 500;
    const std::int64_t hoy = std::time(nullptr);
    // Each user's quotes go through their own db.write call.
    for (std::size_t u = 0; u < users.size(); ++u) {
        db.write([&](store::Connection& c) {
            // Multi-row statements of up to kLote rows, with the last one shorter. For example,
            // 1,200 quotes become statements of 500, 500 and 200 rows.
            for (int base = 0; base < porUsuario; base += kLote) {
                std::string sql = "INSERT INTO presupuestos (user_id, numero, cliente_nombre, trabajo, materiales, "
                                  "total_cents, costo_materiales_cents, estado, created_at, updated_at) VALUES ";
                store::Params params;
                for (int i = base; i < std::min(base + kLote, porUsuario); ++i) {
                    // Shifting k by 17 per user makes user 1's row 0 (k = 17) "Instalación de
                    // split 3000 frigorías en cocina Longvie" where user 0's row 0 starts with
                    // "Cambio de válvula de calefón".
                    const int k = i + int(u) * 17; // each user words their jobs a little differently
                    // Only the first tuple of a statement is written without a leading comma.
                    sql += i == base ? "(?, ?, 'Cliente', ?, ?, ?, ?, ?, ?, ?)"
                                     : ", (?, ?, 'Cliente', ?, ?, ?, ?, ?, ?, ?)";
                    // Dates step back one day per row and repeat every 900 rows. created_at and
                    // updated_at are equal.
                    const std::int64_t fecha = hoy - std::int64_t(i % 900) * 86400;
                    // These nine values must follow the nine placeholders in order. numero is
                    // 1-based per user. total_cents runs from 5,000,000 to 29,000,000 and costo
                    // from 1,000,000 to 2,200,000.
                    params.insert(params.end(),
                                  {users[u], std::int64_t(i + 1), trabajo(k),
                                   std::string(kObjetos[(k / 3) % std::size(kObjetos)]) + ", teflón, cinta",
                                   std::int64_t(5'000'000 + (k % 97) * 250'000),
                                   std::int64_t(1'000'000 + (k % 13) * 100'000),
                                   std::string(kEstados[k % std::size(kEstados)]), fecha, fecha});
                }
                c.execute(sql, params);
            }
        });
    }
    // ANALYZE runs after all rows exist, so both engines plan the timed queries with statistics
    // for the full tables.
    db.write([](store::Connection& c) { c.script("ANALYZE"); });
    s.fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds and fills each engine's server once and caches it in a static map. Later repetitions and
// benchmarks reuse it without refilling.
Servidor& servidor(const std::string& engine)
{
    static std::map<std::string, Servidor> built;
    auto it = built.find(engine);
    if (it != built.end())
        return it->second;
    // The map entry is created before filling; std::map keeps this reference valid as other
    // entries are added.
    Servidor& s = built[engine];
    std::string spec;
    if (engine == "sqlite") {
        // The directory is named by process id, which is the same path main removes at the end.
        s.dir = std::filesystem::temp_directory_path() / ("obranova-sugerencias-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(s.dir);
        spec = (s.dir / "bench.db").string();
    } else {
        // Reached only from BM_SugerenciasPostgres, which checks first that the variable is set.
        spec = std::getenv("OBRANOVA_BENCH_POSTGRES");
    }
    app::ServerConfig config;
    config.port = 0;
    s.server = std::make_unique<app::ServerApp>(config, store::Database::open(spec));
    llenar(s);
    std::fprintf(stderr, "%s: %d users x %d quotes written in %.1f s\n", engine.c_str(), kUsuarios, quotesPerUser(),
                 s.fillSeconds);
    return s;
}

// What technicians type: a whole job, two words in any order, a brand, a broad word, a half word.
const char* const kTextos[]
    = {"cambio de válvula de calefón",     "calefon valvula",       "instalación split 3000",
       "bomba de agua presurizadora",      "service caldera peisa", "termotanque",
       "reparacion de disyuntor en local", "cañería de ga",         "limpieza tanque de agua en terraza",
       "canilla monocomando ferrum"};

// Percent-encodes every byte that isalnum rejects, each byte on its own. Under the default C
// locale that includes spaces and every byte of an accented letter. For example, "calefon valvula"
// becomes "calefon%20valvula".
std::string encoded(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if (std::isalnum(ch)) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

// Cycles through the ten texts, so 200 iterations ask each one 20 times. Only the dispatch call is
// timed; building the query and parsing the answer are not.
void sugerencias(benchmark::State& state, const std::string& engine)
{
    Servidor& s = servidor(engine);
    state.counters["fill_s"] = s.fillSeconds;
    std::size_t i = 0;
    std::size_t parecidos = 0;
    std::vector<double> each;
    // max_iterations is 200 here, so push_back never reallocates inside the loop.
    each.reserve(state.max_iterations);
    for (auto _ : state) {
        const std::string q = "q=" + encoded(kTextos[i++ % std::size(kTextos)]) + "&limit=5";
        const auto start = std::chrono::steady_clock::now();
        const auto res = dispatch(*s.server, "GET", "/presupuestos/sugerencias.php", q, "", s.token);
        each.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // A non-200 answer stops the run with an error; its time is already in each.
        if (res.status != 200) {
            state.SkipWithError("sugerencias.php failed");
            break;
        }
        // Adds up resumen.cantidad for the won_similar_per_answer average.
        parecidos += nlohmann::json::parse(res.body)["resumen"]["cantidad"].get<std::size_t>();
    }
    state.counters["won_similar_per_answer"]
        = double(parecidos) / double(std::max<std::int64_t>(1, state.iterations()));
    if (!each.empty()) {
        std::sort(each.begin(), each.end());
        // Nearest-rank picks from the sorted times: with 200 answers, p50 is each[100], p90 is
        // each[180] and max is each[199].
        state.counters["answer_p50_ms"] = each[each.size() / 2];
        state.counters["answer_p90_ms"] = each[each.size() * 9 / 10];
        state.counters["answer_max_ms"] = each.back();
    }
}

void BM_SugerenciasSqlite(benchmark::State& state)
{
    sugerencias(state, "sqlite");
}
// Each of the five repetitions runs exactly 200 queries, and only the aggregates over the
// repetitions are reported.
BENCHMARK(BM_SugerenciasSqlite)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly();

void BM_SugerenciasPostgres(benchmark::State& state)
{
    // Skips PostgreSQL before servidor can build anything when no database is named.
    if (!std::getenv("OBRANOVA_BENCH_POSTGRES")) {
        state.SkipWithError("OBRANOVA_BENCH_POSTGRES is not set");
        return;
    }
    sugerencias(state, "postgres");
}
BENCHMARK(BM_SugerenciasPostgres)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

// The SQLite temporary directory is removed after every benchmark has run. The error_code overload
// keeps a missing directory from throwing.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("obranova-sugerencias-bench-" + std::to_string(::getpid())), ec);
    return 0;
}
