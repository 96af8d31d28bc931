#include "child_server.h"
#include "server_fixture.h"
#include "store/database.h"
#include "util/log.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sodium.h>
#include <sstream>
#include <sys/wait.h>

namespace obr::test {
namespace {

// One scrape, checked line by line against the text exposition format: every line is a
// comment or `name{labels} value`, every sample belongs to a family declared by a TYPE line
// before it, and no family is declared twice.
struct Scrape
{
    std::map<std::string, double> samples; // "name{labels}" exactly as written -> value
    std::map<std::string, std::string> types; // family -> type
    std::vector<std::string> problems;

    double value(const std::string& series) const
    {
        auto it = samples.find(series);
        return it == samples.end() ? 0 : it->second;
    }
    bool has(const std::string& series) const { return samples.contains(series); }
};

Scrape parseExposition(const std::string& text)
{
    static const std::regex comment(R"(^# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) (.+)$)");
    static const std::regex sample(
        R"re(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*"(?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*")*\})? (NaN|[+-]Inf|[-+]?[0-9]+(?:\.[0-9]*)?(?:[eE][-+]?[0-9]+)?)$)re");
    Scrape s;
    std::istringstream lines(text);
    std::string line;
    if (text.empty() || text.back() != '\n')
        s.problems.push_back("the exposition does not end with a line feed");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, comment)) {
            if (m[1] == "TYPE") {
                if (s.types.contains(m[2]))
                    s.problems.push_back("family declared twice: " + m[2].str());
                s.types[m[2]] = m[3];
            }
            continue;
        }
        if (!std::regex_match(line, m, sample)) {
            s.problems.push_back("not a sample: " + line);
            continue;
        }
        std::string family = m[1];
        for (const char* suffix : {"_bucket", "_sum", "_count"}) {
            const std::string base = family.substr(0, family.size() - std::min(family.size(), std::strlen(suffix)));
            if (family.ends_with(suffix) && s.types.contains(base) && s.types[base] == "histogram")
                family = base;
        }
        if (!s.types.contains(family))
            s.problems.push_back("sample of an undeclared family: " + line);
        const std::string v = m[3];
        s.samples[m[1].str() + m[2].str()] = v == "+Inf" ? INFINITY : v == "-Inf" ? -INFINITY : std::stod(v);
    }
    return s;
}

std::string requests(const std::string& route, int code)
{
    return "obranova_http_requests_total{route=\"" + route + "\",code=\"" + std::to_string(code) + "\"}";
}

class HealthTest : public ServerTest
{
};

TEST_P(HealthTest, AnswersWithoutSessionNeverCachedAndOnlyToReads)
{
    auto r = get("/healthz");
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body, (nlohmann::json{{"ok", true}, {"status", "ok"}}));
    EXPECT_EQ(r.headers.find("Cache-Control")->second, "no-store");
    EXPECT_EQ(r.headers.find("Content-Type")->second, "application/json");

    // A balancer may check with HEAD: the same status, no body.
    httplib::Client client("127.0.0.1", m_app->port());
    auto head = client.Head("/healthz");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());

    // A token, even a made-up one, changes nothing: the check never looks at it.
    EXPECT_EQ(get("/healthz", "no-es-un-token").status, 200);
    auto write = post("/healthz", nlohmann::json::object());
    EXPECT_EQ(write.status, 405);
    EXPECT_EQ(write.body["ok"], false);
}

INSTANTIATE_TEST_SUITE_P(Backends, HealthTest, ::testing::ValuesIn(availableBackends()), backendName);

// A PostgreSQL database of its own, so the test can shut it to new and existing connections
// without touching the cluster the other tests share.
class OwnPostgresDatabase
{
public:
    OwnPostgresDatabase()
    {
        m_base = std::getenv("OBRANOVA_TEST_POSTGRES");
        m_name = "hz" + std::to_string(randombytes_uniform(1u << 30));
        admin([&](store::Connection& c) { c.script("CREATE DATABASE " + m_name); });
        const auto query = m_base.find('?');
        const auto slash = m_base.rfind('/', query);
        m_spec = m_base.substr(0, slash + 1) + m_name + (query == std::string::npos ? "" : m_base.substr(query));
    }
    ~OwnPostgresDatabase()
    {
        try {
            admin([&](store::Connection& c) { c.script("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"); });
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop the test database: " << e.what();
        }
    }
    const std::string& spec() const { return m_spec; }

    // No new connections, and every open one ended: to the server, the database is gone.
    void cutOff()
    {
        admin([&](store::Connection& c) {
            c.script("ALTER DATABASE " + m_name + " ALLOW_CONNECTIONS false");
            // Waits until each has ended (the signal alone returns at once).
            c.query("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = ?", {m_name});
        });
    }
    void reopen()
    {
        admin([&](store::Connection& c) { c.script("ALTER DATABASE " + m_name + " ALLOW_CONNECTIONS true"); });
    }

private:
    template <class F> void admin(F&& f)
    {
        // Outside a transaction: CREATE and DROP DATABASE refuse to run inside one.
        store::Database::open(m_base)->read(std::forward<F>(f));
    }

    std::string m_base;
    std::string m_name;
    std::string m_spec;
};

TEST(HealthPostgres, SaysUnavailableWhileTheDatabaseIsGoneAndRecovers)
{
    const char* pg = std::getenv("OBRANOVA_TEST_POSTGRES");
    if (!pg || !*pg)
        GTEST_SKIP() << "OBRANOVA_TEST_POSTGRES is not set";
    util::setQuiet(true);
    auto logged = std::make_shared<std::vector<std::string>>();
    auto logMutex = std::make_shared<std::mutex>();
    util::setLogSink([logged, logMutex](const std::string& line) {
        std::lock_guard lock(*logMutex);
        logged->push_back(line);
    });
    OwnPostgresDatabase database;
    {
        app::ServerConfig config;
        config.port = 0;
        config.threads = 4;
        config.metrics.enabled = true;
        app::ServerApp server(config, store::Database::open(database.spec()));
        ASSERT_TRUE(server.bind());
        std::thread serving([&] { server.run(); });
        // Stopped however the block is left, a failed assertion included.
        struct Stop
        {
            app::ServerApp& server;
            std::thread& serving;
            ~Stop()
            {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!server.running() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                server.stop();
                serving.join();
            }
        } stop{server, serving};
        const int port = server.port();
        httplib::Client client("127.0.0.1", port);

        auto up = client.Get("/healthz");
        ASSERT_TRUE(up);
        EXPECT_EQ(up->status, 200) << up->body;
        // The pool holds as many connections as it keeps (threads + 2), all of them about to
        // go stale.
        std::function<void(int)> nest = [&](int depth) {
            if (depth > 0)
                server.db().read([&](store::Connection& c) {
                    c.queryOne("SELECT 1");
                    nest(depth - 1);
                });
        };
        nest(6);
        ASSERT_EQ(server.db().openConnections(), 6u);

        database.cutOff();
        // The metrics still answer, and say the database is down.
        auto scrape = client.Get("/metrics");
        ASSERT_TRUE(scrape);
        EXPECT_EQ(scrape->status, 200);
        const auto metrics = parseExposition(scrape->body);
        EXPECT_TRUE(metrics.problems.empty()) << testing::PrintToString(metrics.problems);
        EXPECT_EQ(metrics.value("obranova_database_up"), 0);
        EXPECT_FALSE(metrics.has("obranova_mail_outbox_messages{status=\"pending\"}"));

        auto down = client.Get("/healthz");
        ASSERT_TRUE(down);
        EXPECT_EQ(down->status, 503) << down->body;
        const auto body = nlohmann::json::parse(down->body, nullptr, false);
        EXPECT_EQ(
            body,
            (nlohmann::json{{"ok", false}, {"status", "unavailable"}, {"error", "La base de datos no responde."}}));
        EXPECT_EQ(down->get_header_value("Cache-Control"), "no-store");

        database.reopen();
        auto again = client.Get("/healthz");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 200) << again->body;

        // Ended again while idle, with nothing emptying the pool this time: an ordinary
        // request is not lent one of the six ended connections but reaches the database on
        // a fresh one, so a database restart costs it no error.
        nest(6);
        ASSERT_EQ(server.db().openConnections(), 6u);
        database.cutOff();
        database.reopen();
        auto signIn
            = client.Post("/login.php", R"({"email":"nadie@example.com","password":"otra-clave"})", "application/json");
        ASSERT_TRUE(signIn);
        EXPECT_EQ(signIn->status, 401) << signIn->body;
        EXPECT_EQ(server.db().openConnections(), 1u);
    }
    util::setLogSink(nullptr);
    bool explained = false;
    for (const auto& line : *logged)
        explained = explained || line.find("health check:") != std::string::npos;
    EXPECT_TRUE(explained) << "the reason for a failed check belongs in the log";
}

class MetricsTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override { config.metrics.enabled = true; }

    Scrape scrape()
    {
        auto r = get("/metrics");
        EXPECT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(r.headers.find("Content-Type")->second, "text/plain; version=0.0.4; charset=utf-8");
        EXPECT_EQ(r.headers.find("Cache-Control")->second, "no-store");
        auto s = parseExposition(r.raw);
        EXPECT_TRUE(s.problems.empty()) << testing::PrintToString(s.problems) << "\n" << r.raw;
        return s;
    }
};

TEST_P(MetricsTest, CountsRequestsByRouteAndStatusWithBoundedLabels)
{
    const std::string token = registerUser("Ana", "ana@example.com");
    const auto before = scrape();
    EXPECT_EQ(before.types.at("obranova_http_requests_total"), "counter");
    EXPECT_EQ(before.types.at("obranova_http_request_duration_seconds"), "histogram");
    EXPECT_GT(before.value("process_start_time_seconds"), 1.7e9);
    EXPECT_EQ(before.value("obranova_database_up"), 1);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get("/healthz").status, 200);
    EXPECT_EQ(post("/clientes/save.php", {{"nombre", "Juan"}}, token).status, 200);
    EXPECT_EQ(get("/clientes/list.php").status, 401);
    // Unknown paths, each different: one series for all of them.
    for (const char* path : {"/no-existe", "/otra/cosa.php", "/x/123456"})
        get(path);
    // A path under a prefix route is counted under the prefix, not under itself.
    get("/files/logo/123456");

    const auto after = scrape();
    EXPECT_EQ(after.value(requests("/healthz", 200)) - before.value(requests("/healthz", 200)), 3);
    EXPECT_EQ(after.value(requests("/clientes/save.php", 200)) - before.value(requests("/clientes/save.php", 200)), 1);
    EXPECT_EQ(after.value(requests("/clientes/list.php", 401)), 1);
    EXPECT_GE(after.value(requests("(other)", 404)), 3);
    for (const auto& [series, _] : after.samples) {
        EXPECT_EQ(series.find("no-existe"), std::string::npos) << series;
        EXPECT_EQ(series.find("otra/cosa"), std::string::npos) << series;
        EXPECT_EQ(series.find("123456"), std::string::npos) << series;
        EXPECT_EQ(series.find("x/"), std::string::npos) << series;
    }
    bool underPrefix = false;
    for (const auto& [series, value] : after.samples)
        underPrefix = underPrefix || (series.starts_with("obranova_http_requests_total{route=\"/files/") && value > 0);
    EXPECT_TRUE(underPrefix);
    // The scrape that produced `before` is counted by the time of the next one.
    EXPECT_GE(after.value(requests("/metrics", 200)), 1);

    // The histogram: cumulative buckets, "+Inf" equal to the count, a sum in seconds.
    const std::string h = "obranova_http_request_duration_seconds";
    const std::string route = "route=\"/healthz\"";
    double previous = 0;
    for (const char* le : {"0.001", "0.005", "0.01", "0.1", "1", "10", "+Inf"}) {
        const std::string series = h + "_bucket{" + route + ",le=\"" + le + "\"}";
        ASSERT_TRUE(after.has(series)) << series;
        EXPECT_GE(after.value(series), previous) << series;
        previous = after.value(series);
    }
    EXPECT_EQ(previous, after.value(h + "_count{" + route + "}"));
    EXPECT_GE(after.value(h + "_count{" + route + "}"), 3);
    EXPECT_GT(after.value(h + "_sum{" + route + "}"), 0);
    EXPECT_LT(after.value(h + "_sum{" + route + "}"), 60);
    // The scrape in progress is the one request in flight.
    EXPECT_EQ(after.value("obranova_http_requests_in_flight"), 1);
}

TEST_P(MetricsTest, CountsSignInFailuresAndReadsTheOutboxWhenScraped)
{
    registerUser("Ana", "ana@example.com");
    const auto before = scrape();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(post("/login.php", {{"email", "ana@example.com"}, {"password", "equivocada"}}).status, 401);
    EXPECT_EQ(post("/login.php", {{"email", "nadie@example.com"}, {"password", "equivocada"}}).status, 401);
    EXPECT_EQ(post("/login.php", {{"email", "ana@example.com"}, {"password", "secreto1"}}).status, 200);
    // Without an SMTP server the reset mail waits in the outbox.
    EXPECT_EQ(post("/auth/forgot_password.php", {{"email", "ana@example.com"}}).status, 200);

    const auto after = scrape();
    EXPECT_EQ(after.value("obranova_signin_failures_total") - before.value("obranova_signin_failures_total"), 3);
    EXPECT_EQ(after.value(requests("/login.php", 401)) - before.value(requests("/login.php", 401)), 3);
    const std::string pending = "obranova_mail_outbox_messages{status=\"pending\"}";
    ASSERT_TRUE(before.has(pending));
    EXPECT_EQ(after.value(pending) - before.value(pending), 1);
    EXPECT_EQ(after.types.at("obranova_mail_outbox_messages"), "gauge");
}

INSTANTIATE_TEST_SUITE_P(Backends, MetricsTest, ::testing::ValuesIn(availableBackends()), backendName);

class MetricsOffTest : public ServerTest
{
};

TEST_P(MetricsOffTest, IsNotServedUnlessAskedFor)
{
    auto r = get("/metrics");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body["ok"], false);
    EXPECT_EQ(m_app->metricsPort(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, MetricsOffTest, ::testing::ValuesIn(availableBackends()), backendName);

class MetricsListenerTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override
    {
        config.metrics.host = "127.0.0.1";
        config.metrics.port = 0;
    }
};

TEST_P(MetricsListenerTest, ServesOnlyOnItsOwnAddress)
{
    ASSERT_GT(m_app->metricsPort(), 0);
    ASSERT_NE(m_app->metricsPort(), m_app->port());
    EXPECT_EQ(get("/metrics").status, 404);
    EXPECT_EQ(get("/healthz").status, 200);

    httplib::Client monitor("127.0.0.1", m_app->metricsPort());
    auto r = monitor.Get("/metrics");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    const auto s = parseExposition(r->body);
    EXPECT_TRUE(s.problems.empty()) << testing::PrintToString(s.problems);
    // It counts the main listener's requests, and the refused /metrics there too.
    EXPECT_EQ(s.value(requests("/healthz", 200)), 1);
    EXPECT_EQ(s.value(requests("(other)", 404)), 1);
    // Nothing else is answered there: the API stays on the main address.
    auto api = monitor.Get("/healthz");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 404);
    auto write = monitor.Post("/metrics", "", "text/plain");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->status, 405);
}

INSTANTIATE_TEST_SUITE_P(Backends, MetricsListenerTest, ::testing::ValuesIn(availableBackends()), backendName);

// The server command: flags and environment decide where /metrics is served, and a wrong
// value stops it before it serves anything.
TEST(MetricsCommandLine, FlagsAndEnvironmentChooseWhereMetricsAreServed)
{
    ScratchDatabase database("sqlite");
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        int mainStatus; // of GET /metrics on the main address
        bool separate;
    };
    const std::vector<Case> cases = {
        {"default", {}, {}, 404, false},
        {"--metrics", {"--metrics"}, {}, 200, false},
        {"OBRANOVA_METRICS=1", {}, {"OBRANOVA_METRICS=1"}, 200, false},
        {"OBRANOVA_METRICS=0", {}, {"OBRANOVA_METRICS=0"}, 404, false},
        {"--metrics-listen", {"--metrics-listen", "127.0.0.1:0"}, {}, 404, true},
        {"OBRANOVA_METRICS_LISTEN", {"--metrics"}, {"OBRANOVA_METRICS_LISTEN=127.0.0.1:0"}, 404, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnedServer server(database.spec(), c.args, c.environment);
        ASSERT_GT(server.port(), 0);
        auto main = httplib::Client("127.0.0.1", server.port()).Get("/metrics");
        ASSERT_TRUE(main);
        EXPECT_EQ(main->status, c.mainStatus);
        EXPECT_EQ(server.metricsPort() > 0, c.separate);
        if (server.metricsPort() > 0) {
            auto own = httplib::Client("127.0.0.1", server.metricsPort()).Get("/metrics");
            ASSERT_TRUE(own);
            EXPECT_EQ(own->status, 200);
            EXPECT_TRUE(parseExposition(own->body).problems.empty()) << own->body;
        }
        EXPECT_EQ(server.stop(), 0);
    }

    const struct
    {
        std::string command;
        std::string message;
    } refused[] = {
        {std::string("OBRANOVA_METRICS=quizas '") + OBRANOVA_SERVER_BIN + "' serve --listen 127.0.0.1:0",
         "OBRANOVA_METRICS debe ser 1 o 0"},
        {std::string("'") + OBRANOVA_SERVER_BIN + "' serve --listen 127.0.0.1:0 --metrics-listen 8080",
         "Dirección de métricas inválida: 8080"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.command);
        FILE* pipe = popen((r.command + " --database '" + database.spec() + "' 2>&1 </dev/null").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe))
            output += buf;
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), 2) << output;
        EXPECT_NE(output.find(r.message), std::string::npos) << output;
    }
}

} // namespace
} // namespace obr::test
