/*
 * Checks behavior shared by all routes: JSON error replies for bad requests, a generic 500 with
 * details only in the log, one log line per request without secrets, and gzip only for large
 * answers. EnvelopeTest lowers the payload limit and can redirect log lines into a vector under a
 * mutex. Log contents are read only after stopServer(), once the worker threads have finished
 * writing.
 */
#include "server_fixture.h"

#include "util/log.h"

#include <algorithm>
#include <mutex>

namespace obr::test {
namespace {

class EnvelopeTest : public ServerTest
{
protected:
    // 64 KiB, so the 100 KiB body below is refused with 413.
    void configure(app::ServerConfig& config) override { config.maxPayloadBytes = 64 * 1024; }

    // Collects log lines from here on. Read them only after stopServer().
    void captureLog()
    {
        util::setQuiet(false);
        // Worker threads call the sink, so every append takes the mutex.
        util::setLogSink([this](const std::string& line) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        });
    }

    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

TEST_P(EnvelopeTest, BadRequestsGetTheJsonEnvelope)
{
    struct Case
    {
        std::string method;
        std::string path;
        std::string body;
        int status;
        std::string error;
    };
    // Unknown paths give 404 for any method, and known paths give 405 for the wrong method.
    // Unparsable or empty bodies, non-object JSON and wrongly typed fields give 400, each with its
    // own message.
    const std::vector<Case> cases = {
        {"GET", "/no/existe.php", "", 404, "El recurso solicitado no existe."},
        {"POST", "/no/existe.php", "{}", 404, "El recurso solicitado no existe."},
        {"GET", "/login.php", "", 405, "Método no permitido para este recurso."},
        {"PUT", "/register.php", "{}", 405, "Método no permitido para este recurso."},
        {"POST", "/login.php", "{\"email\": ", 400, "El cuerpo de la solicitud no es un JSON válido."},
        {"POST", "/login.php", "", 400, "El cuerpo de la solicitud no es un JSON válido."},
        {"POST", "/login.php", "[1, 2]", 400, "El cuerpo de la solicitud debe ser un objeto JSON."},
        {"POST", "/login.php", R"({"email": ["a"], "password": "x"})", 400, "El campo \"email\" debe ser un texto."},
        {"POST", "/login.php", std::string(100 * 1024, ' '), 413, "La solicitud es demasiado grande."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path + " " + c.body.substr(0, 40));
        auto r = send(c.method, c.path, c.body, {});
        EXPECT_EQ(r.status, c.status) << r.raw;
        ASSERT_TRUE(r.body.is_object()) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }
}

TEST_P(EnvelopeTest, UnexpectedFailureIsAGenericMessageWithDetailsOnlyInTheLog)
{
    captureLog();
    // Dropping the sessions table makes registration fail after the user row is inserted.
    m_app->db().write([](store::Connection& c) { c.script("DROP TABLE sessions"); });
    auto r = post("/register.php", {{"name", "Ana"}, {"email", "ana@example.com"}, {"password", "secreto1"}});
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body["ok"], false);
    EXPECT_EQ(r.body["error"], "Ocurrió un error interno en el servidor. Intentá de nuevo en unos minutos.");
    // The reply must not name the missing table; that detail may appear only in the log.
    EXPECT_EQ(r.raw.find("sessions"), std::string::npos);

    stopServer();
    bool detailLogged = false;
    for (const auto& l : m_log)
        detailLogged |= l.find("ERROR POST /register.php") == 0 && l.find("sessions") != std::string::npos;
    EXPECT_TRUE(detailLogged);
    // Nothing half-written: the user row went back with the failed session insert.
    auto users = m_app->db().read([](store::Connection& c) { return c.queryOne("SELECT COUNT(*) FROM users"); });
    // Zero users shows that the user insert was rolled back along with the failed session insert.
    EXPECT_EQ(users->integer(0), 0);
}

TEST_P(EnvelopeTest, RequestLogHasOneLineWithoutSecrets)
{
    const std::string token = registerUser("Ana", "ana@example.com", "clave-muy-secreta");
    captureLog();
    post("/login.php", {{"email", "ana@example.com"}, {"password", "clave-muy-secreta"}});
    get("/user/me.php", token);
    // A line is written just after its answer; stopping joins the workers.
    stopServer();

    // The registration's own line may have arrived after the capture began.
    std::vector<std::string> lines;
    for (const auto& l : m_log)
        if (!l.starts_with("POST /register.php"))
            lines.push_back(l);
    // Each request came on its own connection, so their lines may land in either order.
    ASSERT_EQ(lines.size(), 2u);
    // Sorting puts the GET line first, since "G" sorts before "P".
    std::sort(lines.begin(), lines.end());
    EXPECT_TRUE(lines[0].starts_with("GET /user/me.php 200 ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("POST /login.php 200 ")) << lines[1];
    // Each line ends with the time taken, in milliseconds.
    EXPECT_TRUE(lines[1].ends_with("ms")) << lines[1];
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("clave-muy-secreta"), std::string::npos);
        EXPECT_EQ(l.find(token), std::string::npos);
    }
}

TEST_P(EnvelopeTest, OnlyLargeAnswersAreCompressedAndOnlyWithGzip)
{
    const std::string token = registerUser("Ana", "ana@example.com");
    // Thirty saved clients make the list reply large enough to be compressed, while the user reply
    // stays small.
    for (int i = 0; i < 30; ++i)
        post("/clientes/save.php", {{"nombre", "Cliente " + std::to_string(i)}, {"localidad", "Quilmes"}}, token);

    httplib::Client client("127.0.0.1", m_app->port());
    const httplib::Headers headers{{"Accept-Encoding", "br, gzip"}, {"Authorization", "Bearer " + token}};
    auto small = client.Get("/user/me.php", headers);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
    EXPECT_FALSE(small->has_header("Content-Encoding"));
    EXPECT_EQ(nlohmann::json::parse(small->body)["ok"], true);

    auto large = client.Get("/clientes/list.php", headers);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 200);
    EXPECT_EQ(large->get_header_value("Content-Encoding"), "gzip");
    // The client library inflates it again: the JSON is intact.
    EXPECT_EQ(nlohmann::json::parse(large->body)["clientes"].size(), 30u);

    // With only brotli offered, the large reply goes out uncompressed, so gzip is the only
    // encoding used.
    auto brotliOnly = client.Get("/clientes/list.php", {{"Accept-Encoding", "br"}, {"Authorization", "Bearer " + token}});
    ASSERT_TRUE(brotliOnly);
    EXPECT_FALSE(brotliOnly->has_header("Content-Encoding"));
}

INSTANTIATE_TEST_SUITE_P(Backends, EnvelopeTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
