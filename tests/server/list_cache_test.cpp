/*
 * Checks the per-user list cache through the HTTP API. Lists are read, repeated from the cache,
 * then changed through several endpoints, and each next list must show the change. A per-user data
 * version in the database rises once per accepted write. This keeps caches of separate servers
 * sharing one database in step. LongListTest shrinks the in-memory answer limit so a long list is
 * spooled to a file, and both the plain and the gzip forms are compared in each path.
 */
#include "server_fixture.h"
#include "store/database.h"

namespace obr::test {
namespace {

class ListCacheTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override
    {
        // Only LongListTest sets this flag, so only its server gets the 16 KiB limit.
        if (m_smallAnswers)
            config.maxAnswerInMemory = 16 * 1024;
    }

    std::string newClient(const std::string& token, const std::string& nombre)
    {
        auto r = post("/clientes/save.php", {{"nombre", nombre}, {"localidad", "Quilmes"}}, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        // A failed save has no id and yields "0".
        return std::to_string(r.body.value("id", 0));
    }

    std::string newQuote(const std::string& token, const std::string& clientId, double total)
    {
        auto r = post("/presupuestos/save.php",
                      {{"cliente_id", clientId}, {"trabajo", "Cambio de calefón"}, {"total", total}}, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return std::to_string(r.body.value("id", 0));
    }

    std::vector<std::string> clientNames(const std::string& token)
    {
        std::vector<std::string> names;
        const auto list = get("/clientes/list.php", token);
        for (const auto& c : list.body["clientes"])
            names.push_back(c["nombre"]);
        return names;
    }

    bool m_smallAnswers = false;
};

TEST_P(ListCacheTest, AWriteThroughAnyEndpointIsInTheNextList)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto juan = newClient(token, "Juan");
    EXPECT_EQ(clientNames(token), std::vector<std::string>{"Juan"});
    // The second identical read must come from the cache, and the entry count below confirms that
    // it holds at least one answer.
    EXPECT_EQ(clientNames(token), std::vector<std::string>{"Juan"}); // from the cache
    EXPECT_GE(m_app->router().listCache().entries(), 1u);

    newClient(token, "Marta");
    EXPECT_EQ(clientNames(token), (std::vector<std::string>{"Juan", "Marta"}));
    // Saving with an existing id edits that client, and the new name must be in the very next list
    // rather than a cached older answer.
    ASSERT_EQ(post("/clientes/save.php", {{"id", juan}, {"nombre", "Juan Carlos"}}, token).status, 200);
    EXPECT_EQ(clientNames(token), (std::vector<std::string>{"Juan Carlos", "Marta"}));

    // A write through one endpoint changes what another list shows: deleting the
    // client unlinks its quotes.
    newQuote(token, juan, 1000);
    auto quotes = get("/presupuestos/list.php", token).body["presupuestos"];
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0]["cliente_id"], juan);
    ASSERT_EQ(post("/clientes/delete.php", {{"id", juan}}, token).status, 200);
    quotes = get("/presupuestos/list.php", token).body["presupuestos"];
    ASSERT_EQ(quotes.size(), 1u);
    // The quote survives the deletion, but its client link reads back as an empty string.
    EXPECT_EQ(quotes[0]["cliente_id"], "");
    EXPECT_EQ(clientNames(token), std::vector<std::string>{"Marta"});

    // Any writing endpoint bumps the version, even one that touches no listed table.
    auto version = [&] {
        return m_app->db().read([](store::Connection& c) {
            // Reads the version row of user 1, Ana being the only user registered in this test.
            return c.queryOne("SELECT version FROM user_data_versions WHERE user_id = 1")->integer(0);
        });
    };
    const auto before = version();
    ASSERT_EQ(post("/empresa/save.php", {{"nombre_comercial", "Frío Sur"}}, token).status, 200);
    // Saving the company profile touches no listed table, yet the version still rises by exactly
    // one.
    EXPECT_EQ(version(), before + 1);
    // Reads do not.
    get("/clientes/list.php", token);
    get("/empresa/get.php", token);
    EXPECT_EQ(version(), before + 1);
    // A refused write changes nothing and bumps nothing.
    EXPECT_EQ(post("/clientes/save.php", {{"nombre", ""}}, token).status, 400);
    // The empty name is refused with 400, and the version stays where the last accepted write left
    // it.
    EXPECT_EQ(version(), before + 1);
}

TEST_P(ListCacheTest, TwoUsersNeverShareAnEntry)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    // Same number of writes each: both users are at the same data version.
    newClient(ana, "Cliente de Ana");
    newClient(beto, "Cliente de Beto");
    for (int i = 0; i < 3; ++i) {
        // Both users now sit at the same version, so repeated reads would expose any answer shared
        // between them.
        EXPECT_EQ(clientNames(ana), std::vector<std::string>{"Cliente de Ana"});
        EXPECT_EQ(clientNames(beto), std::vector<std::string>{"Cliente de Beto"});
    }
    newQuote(ana, "", 1);
    EXPECT_EQ(get("/presupuestos/list.php", ana).body["presupuestos"].size(), 1u);
    EXPECT_EQ(get("/presupuestos/list.php", beto).body["presupuestos"].size(), 0u);
    // An empty token gets 401 even though answers for this list are already cached.
    EXPECT_EQ(get("/presupuestos/list.php", "").status, 401);
}

TEST_P(ListCacheTest, CompressedAndPlainFormsMatch)
{
    const auto token = registerUser("Ana", "ana@example.com");
    for (int i = 0; i < 50; ++i)
        newClient(token, "Cliente número " + std::to_string(i));
    const auto plain = get("/clientes/list.php", token);
    httplib::Client client("127.0.0.1", m_app->port());
    auto gz = client.Get("/clientes/list.php", {{"Accept-Encoding", "gzip"}, {"Authorization", "Bearer " + token}});
    ASSERT_TRUE(gz);
    EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip");
    // The gzip answer must carry the same JSON text as the plain one, byte for byte.
    EXPECT_EQ(gz->body, plain.raw);
}

class LongListTest : public ListCacheTest
{
protected:
    void SetUp() override
    {
        // Set before ServerTest::SetUp runs, so that configure sees it when the server is set up.
        m_smallAnswers = true;
        ListCacheTest::SetUp();
    }
};

// A list larger than an answer may take in memory goes through a temporary file,
// in both forms, and reads the same.
TEST_P(LongListTest, ALongListIsSpooledAndReadsTheSame)
{
    const auto token = registerUser("Ana", "ana@example.com");
    for (int i = 0; i < 120; ++i)
        newClient(token, "Cliente con un nombre bastante largo " + std::to_string(i));
    const auto plain = get("/clientes/list.php", token);
    ASSERT_EQ(plain.status, 200);
    // 120 long names push the plain answer past the 16 KiB limit set in configure.
    ASSERT_GT(plain.raw.size(), 16u * 1024);
    EXPECT_EQ(plain.body["clientes"].size(), 120u);
    EXPECT_EQ(m_app->router().listCache().entries(), 0u); // too long for memory
    EXPECT_EQ(m_app->router().spoolCache().entries(), 1u); // kept in its file
    httplib::Client client("127.0.0.1", m_app->port());
    auto gz = client.Get("/clientes/list.php", {{"Accept-Encoding", "gzip"}, {"Authorization", "Bearer " + token}});
    ASSERT_TRUE(gz);
    EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(gz->body, plain.raw);
    // The gzip form is spooled to a file of its own, so the count rises to 2.
    EXPECT_EQ(m_app->router().spoolCache().entries(), 2u);
    // The next write is in the next list, long or not.
    newClient(token, "Uno más");
    // The write makes both spooled answers stale, and the next list shows 121 clients.
    EXPECT_EQ(get("/clientes/list.php", token).body["clientes"].size(), 121u);
}

// Two servers on one database: each caches, and a write through one is in the
// other's next list (the version is read from the database on every request).
TEST_P(ListCacheTest, TwoServersOnOneDatabaseSeeEachOthersWrites)
{
    app::ServerConfig config;
    config.port = 0;
    config.threads = 4;
    // Port 0 lets the system choose a free port for this second server, which has its own cache
    // but opens the same database as the fixture's server.
    auto other = std::make_unique<app::ServerApp>(config, store::Database::open(m_scratch->spec()));
    ASSERT_TRUE(other->bind());
    std::thread otherThread([&] { other->run(); });
    auto listOn = [&](int port, const std::string& token) {
        httplib::Client client("127.0.0.1", port);
        auto r = client.Get("/clientes/list.php", {{"Authorization", "Bearer " + token}});
        std::vector<std::string> names;
        // No answer yields an empty list.
        if (!r)
            return names;
        const auto body = nlohmann::json::parse(r->body);
        for (const auto& c : body["clientes"])
            names.push_back(c["nombre"]);
        return names;
    };
    auto saveOn = [&](int port, const std::string& token, const std::string& nombre) {
        httplib::Client client("127.0.0.1", port);
        auto r = client.Post("/clientes/save.php", {{"Authorization", "Bearer " + token}},
                             nlohmann::json{{"nombre", nombre}}.dump(), "application/json");
        // −1 stands for no answer at all.
        return r ? r->status : -1;
    };

    const auto token = registerUser("Ana", "ana@example.com");
    const int a = m_app->port();
    const int b = other->port();
    EXPECT_TRUE(listOn(a, token).empty());
    EXPECT_TRUE(listOn(b, token).empty());
    ASSERT_EQ(saveOn(a, token, "Juan"), 200);
    // Juan, saved through server a, must show on b's next read, so b cannot reuse its cached empty
    // list.
    EXPECT_EQ(listOn(b, token), std::vector<std::string>{"Juan"});
    EXPECT_EQ(listOn(a, token), std::vector<std::string>{"Juan"});
    ASSERT_EQ(saveOn(b, token, "Marta"), 200);
    EXPECT_EQ(listOn(a, token), (std::vector<std::string>{"Juan", "Marta"}));
    EXPECT_EQ(listOn(b, token), (std::vector<std::string>{"Juan", "Marta"}));

    // Waits until the run loop has started, so that stop is issued to a server that is already
    // running.
    while (!other->running())
        std::this_thread::yield();
    other->stop();
    otherThread.join();
}

INSTANTIATE_TEST_SUITE_P(Backends, ListCacheTest, ::testing::ValuesIn(availableBackends()), backendName);
// Each suite runs once per available backend; TEST_P tests belong to the fixture they name, so
// LongListTest runs only its own test.
INSTANTIATE_TEST_SUITE_P(Backends, LongListTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
