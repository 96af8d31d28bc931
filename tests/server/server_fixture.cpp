/*
 * Implements the shared fixture: each parameterised case gets a scratch database on its backend, a
 * real server on a port the OS picks, running on its own thread, and helpers that talk HTTP to it.
 * SetUp builds the database, applies the subclass's configure, then binds before starting the
 * thread, so the port is known when the test body runs. TearDown stops the server before the
 * database it uses is dropped. The recording client wrapper logs each answer for the contract test
 * when recording is on.
 */
#include "server_fixture.h"

#include "auth/crypto.h"
#include "store/database.h"
#include "util/log.h"
#include "util/time.h"

#include <sodium.h>

#include <cstdlib>

namespace obr::test {

std::vector<std::string> availableBackends()
{
    // Both names always. The PostgreSQL cases are skipped later, in SetUp.
    return {"sqlite", "postgres"};
}

std::string backendName(const ::testing::TestParamInfo<std::string>& info)
{
    // The backend name becomes the suffix of each test's name.
    return info.param;
}

namespace {
std::string randomSuffix()
{
    // Two random values below 2^30 from libsodium, concatenated, so concurrent runs do not share a
    // folder or schema.
    return std::to_string(randombytes_uniform(1u << 30)) + std::to_string(randombytes_uniform(1u << 30));
}
} // namespace

ScratchDatabase::ScratchDatabase(const std::string& backend)
{
    // Sodium is initialised before randombytes is used.
    auth::initCrypto();
    if (backend == "sqlite") {
        m_dir = std::filesystem::temp_directory_path() / ("obranova-test-" + randomSuffix());
        std::filesystem::create_directories(m_dir);
        m_spec = (m_dir / "test.db").string();
        return;
    }
    // SetUp skips PostgreSQL cases before this point when the variable is unset or empty.
    const std::string base = std::getenv("OBRANOVA_TEST_POSTGRES");
    m_schema = "t" + randomSuffix();
    store::Database::open(base)->write([&](store::Connection& c) { c.script("CREATE SCHEMA " + m_schema); });
    // Adds a connection option making the new schema the search path (%3D is '='). It starts with
    // '?' or '&' depending on whether the URL already has a query.
    m_spec = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + m_schema;
}

ScratchDatabase::~ScratchDatabase()
{
    // A failed drop is reported as a test failure instead of thrown, since this runs in a
    // destructor.
    if (!m_schema.empty()) {
        try {
            store::Database::open(std::getenv("OBRANOVA_TEST_POSTGRES"))->write([&](store::Connection& c) {
                c.script("DROP SCHEMA " + m_schema + " CASCADE");
            });
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop test schema: " << e.what();
        }
    }
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir);
}

void ServerTest::SetUp()
{
    util::setQuiet(true);
    // As the real server does before it starts.
    ASSERT_TRUE(util::setBusinessTimeZone(util::kDefaultTimeZone));
    if (GetParam() == "postgres") {
        const char* pg = std::getenv("OBRANOVA_TEST_POSTGRES");
        if (!pg || !*pg)
            GTEST_SKIP() << "OBRANOVA_TEST_POSTGRES is not set";
    }
    // Before any configuration, so the subclass's configure can use m_scratch, as
    // MailDeliveryTest's sink does with its own members.
    m_scratch = std::make_unique<ScratchDatabase>(GetParam());
    app::ServerConfig config;
    // Port 0 lets the OS choose a free port.
    config.port = 0;
    config.threads = 16;
    // Keep failed sign-ins from slowing the suite down; the throttle tests set their own.
    config.throttle.slowAfter = 1000;
    config.throttle.lockAfterEmail = 1000;
    config.throttle.lockAfterAddress = 1000;
    // Called after the defaults, so a subclass can override any of them.
    configure(config);
    m_app = std::make_unique<app::ServerApp>(config, store::Database::open(m_scratch->spec()));
    // Binding on this thread means the port is taken before any test request is sent.
    ASSERT_TRUE(m_app->bind());
    m_thread = std::thread([this] { m_app->run(); });
}

void ServerTest::stopServer()
{
    if (m_thread.joinable()) {
        // Waits for run to have started, so stop is not issued before the server loop is running.
        while (!m_app->running())
            std::this_thread::yield();
        // The joinable check makes a second call, such as TearDown after a test's own stopServer,
        // do nothing.
        m_app->stop();
        m_thread.join();
    }
}

void ServerTest::TearDown()
{
    stopServer();
    // The server goes before the scratch database it writes to.
    m_app.reset();
    m_scratch.reset();
    // Clears any log sink a test installed.
    util::setLogSink(nullptr);
}

void httplib::Client::recordAnswers()
{
    if (!contract::recording())
        return;
    set_logger([](const ::httplib::Request& req, const ::httplib::Response& res) {
        // No content encoding is recorded for these answers.
        contract::record({"http", req.method, req.path, res.status, res.get_header_value("Content-Type"), {},
                          res.body});
    });
}

Reply ServerTest::send(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& token)
{
    httplib::Client client("127.0.0.1", m_app->port());
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // Any method other than GET, POST or PUT is sent as DELETE.
    httplib::Result r = method == "GET"    ? client.Get(path, headers)
                        : method == "POST" ? client.Post(path, headers, body, "application/json")
                        : method == "PUT"  ? client.Put(path, headers, body, "application/json")
                                           : client.Delete(path, headers);
    if (!r) {
        ADD_FAILURE() << method << " " << path << " failed: " << httplib::to_string(r.error());
        // A transport failure yields a Reply with status 0.
        return {};
    }
    return Reply::of(*r);
}

Reply ServerTest::postFile(const std::string& path, const std::string& part, const std::string& bytes,
                           const std::string& fileName, const std::string& token)
{
    httplib::Client client("127.0.0.1", m_app->port());
    httplib::MultipartFormDataItems items{{part, bytes, fileName, ""}};
    // The Authorization header is sent even when the token is empty.
    auto r = client.Post(path, {{"Authorization", "Bearer " + token}}, items);
    Reply reply;
    if (!r) {
        ADD_FAILURE() << "upload failed: " << httplib::to_string(r.error());
        return reply;
    }
    return Reply::of(*r);
}

std::string ServerTest::pathOf(const std::string& url, const std::string& base)
{
    EXPECT_TRUE(url.starts_with(base)) << url;
    // On a mismatch the URL is returned unchanged after the failed expectation.
    return url.starts_with(base) ? url.substr(base.size()) : url;
}

Reply ServerTest::get(const std::string& path, const std::string& token)
{
    return send("GET", path, {}, token);
}

Reply ServerTest::post(const std::string& path, const nlohmann::json& body, const std::string& token)
{
    return send("POST", path, body.dump(), token);
}

Reply ServerTest::postRaw(const std::string& path, const std::string& body, const std::string& token)
{
    return send("POST", path, body, token);
}

std::string ServerTest::registerUser(const std::string& name, const std::string& email, const std::string& password)
{
    auto r = post("/register.php", {{"name", name}, {"email", email}, {"password", password}});
    EXPECT_EQ(r.status, 200) << r.raw;
    // Empty when registration gave no token.
    return r.body.value("token", "");
}

} // namespace obr::test
