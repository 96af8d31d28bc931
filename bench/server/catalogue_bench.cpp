// The technical library at scale: 50,000 models, 200,000 resources and 100,000 error codes.
// Importing the models and codes from CSV must take under a minute; one search (what
// buscar.php runs, three ranked groups of 20) must answer under 15 ms at the median.
// SQLite always; PostgreSQL too when OBRANOVA_BENCH_POSTGRES names a database to fill
// (bench/server/catalogue.sh runs both with a throw-away cluster).
//
// On a loaded machine the wall time mostly measures the wait for a core. So each search
// also reports the CPU it took: on SQLite the benchmark's own CPU column; on PostgreSQL
// `server_cpu_ms`, the CPU of the server process that answered (read from /proc, so
// the cluster must run on this machine). Besides the mean over the query mix (the Time column),
// each run reports the median single search and its slow tail (search_p50_ms, search_p90_ms,
// search_max_ms, wall time): a few broad words that match thousands of rows cost far more than
// the typical search, and the mean hides which is which.

#include "api/centro_tecnico.h"
#include "app/catalogue_writer.h"
#include "store/database.h"
#include "store/migrations.h"
#include "util/log.h"
#include "util/time.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace obr;

constexpr int kModelos = 50'000;
constexpr int kRecursosPorModelo = 4;
constexpr int kCodigosPorModelo = 2;

const char* const kCategorias[] = {"Calderas",       "Termotanques", "Calefones", "Aires acondicionados",
                                   "Bombas de agua", "Electricidad", "Cocinas",   "Estufas"};
const char* const kSeries[] = {"Nova",   "Fénix", "Brisa", "Delta",   "Aurora",  "Zenit",
                               "Cóndor", "Pampa", "Andes", "Litoral", "Austral", "Boreal"};
const char* const kProblemas[]
    = {"Falta de encendido", "Sobretemperatura",     "Falla de tiraje", "Baja presión de agua",
       "Sensor abierto",     "Ventilador bloqueado", "Llama inestable", "Error de comunicación"};
const char* const kTipos[] = {"manual", "ficha_tecnica", "despiece", "video"};

// models and error codes as the import reads them: 400 brands, one row per model
std::string catalogueCsv()
{
    std::ostringstream csv;
    csv << "categoria,marca,modelo,tipo_equipo,combustible,anios,codigos_error\n";
    for (int i = 0; i < kModelos; ++i) {
        const char* categoria = kCategorias[i % std::size(kCategorias)];
        csv << categoria << ",Marca " << (i % 400) << "," << kSeries[i % std::size(kSeries)] << ' ' << (i / 12) << ' '
            << (i % 7 == 0 ? "Condens" : "Plus") << ",Equipo " << categoria << ",Gas natural," << (1990 + i % 30)
            << "-,";
        for (int k = 0; k < kCodigosPorModelo; ++k)
            csv << (k ? " | " : "") << (k ? 'F' : 'E') << (i % 40) << ": "
                << kProblemas[(i + k) % std::size(kProblemas)];
        csv << '\n';
    }
    return csv.str();
}

// Four resources per model, written by the database itself: the per-row triggers still
// index every one of them.
void addResources(store::Database& db)
{
    db.write([](store::Connection& c) {
        const auto now = util::nowSeconds();
        for (int k = 0; k < kRecursosPorModelo; ++k) {
            const std::string titulo = k == 0 ? "Manual de instalación " : "Documento ";
            c.execute("INSERT INTO ct_recursos (modelo_id, tipo, titulo, descripcion, archivo_url, created_at, "
                      "updated_at) SELECT id, ?, ? || nombre, 'Documentación técnica del equipo', '/files/x.pdf', ?, ? "
                      "FROM ct_modelos ORDER BY id",
                      {std::string(kTipos[k]), titulo, now, now});
        }
    });
}

struct Catalogue
{
    std::unique_ptr<store::Database> db;
    double importSeconds = 0;
};

Catalogue& catalogue(const std::string& engine)
{
    static std::map<std::string, Catalogue> built;
    auto it = built.find(engine);
    if (it != built.end())
        return it->second;
    Catalogue& cat = built[engine];
    std::string spec;
    if (engine == "sqlite") {
        const auto dir = std::filesystem::temp_directory_path() / "obranova-bench-catalogue";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        spec = (dir / "catalogue.db").string();
    } else {
        spec = std::getenv("OBRANOVA_BENCH_POSTGRES");
    }
    cat.db = store::Database::open(spec);
    store::migrate(*cat.db);
    std::istringstream csv(catalogueCsv());
    const auto start = std::chrono::steady_clock::now();
    const auto summary = app::importCatalogue(*cat.db, csv);
    cat.importSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    addResources(*cat.db);
    cat.db->write([](store::Connection& c) { c.script("ANALYZE"); });
    std::fprintf(stderr, "%s: imported %d models and %d error codes in %.1f s\n", engine.c_str(), summary.rows,
                 summary.codigos, cat.importSeconds);
    return cat;
}

// What technicians type: a model, a code with its model, a brand and a type, a prefix.
const char* const kQueries[]
    = {"nova 120", "e12", "fenix 33 e7", "marca 17 manual", "calef", "condens 4000", "baja presion", "aurora plus f3"};

// User plus system CPU of a process, in milliseconds; -1 when it cannot be read.
double processCpuMs(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // Fields 3.. after the name; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14)
            ticks += std::stod(field);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void buscar(benchmark::State& state, const std::string& engine)
{
    Catalogue& cat = catalogue(engine);
    state.counters["import_s"] = cat.importSeconds;
    // The one pooled connection the searches below lease, and its server process.
    const long backend = engine == "postgres"
        ? long(cat.db->read([](store::Connection& c) { return c.queryOne("SELECT pg_backend_pid()")->integer(0); }))
        : 0;
    const double cpuBefore = backend ? processCpuMs(backend) : 0;
    std::size_t i = 0;
    std::size_t hits = 0;
    std::vector<double> each; // every search's own time, for the median search and the slow tail
    each.reserve(state.max_iterations);
    for (auto _ : state) {
        const std::string q = kQueries[i++ % std::size(kQueries)];
        const auto start = std::chrono::steady_clock::now();
        auto data = cat.db->read(
            [&](store::Connection& c) { return api::ct::search(c, cat.db->dialect(), q, 20, "http://localhost"); });
        each.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        hits += data["modelos"].size() + data["recursos"].size() + data["codigos_error"].size();
    }
    state.counters["hits_per_search"] = double(hits) / double(state.iterations());
    if (!each.empty()) {
        std::sort(each.begin(), each.end());
        state.counters["search_p50_ms"] = each[each.size() / 2];
        state.counters["search_p90_ms"] = each[each.size() * 9 / 10];
        state.counters["search_max_ms"] = each.back();
    }
    if (backend)
        state.counters["server_cpu_ms"] = (processCpuMs(backend) - cpuBefore) / double(state.iterations());
}

void BM_BuscarSqlite(benchmark::State& state)
{
    buscar(state, "sqlite");
}
BENCHMARK(BM_BuscarSqlite)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly();

void BM_BuscarPostgres(benchmark::State& state)
{
    if (!std::getenv("OBRANOVA_BENCH_POSTGRES")) {
        state.SkipWithError("OBRANOVA_BENCH_POSTGRES is not set");
        return;
    }
    buscar(state, "postgres");
}
BENCHMARK(BM_BuscarPostgres)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

BENCHMARK_MAIN();
