/*
 * Drives the HTTP layer with raw bytes over sockets (RawConnection) to test request framing,
 * pipelining, HEAD and Range answers, time-outs, body limits, the database pool and shutdown. The
 * fixture runs the server with only two worker threads and short header and keep-alive time-outs,
 * so the tests can show that waiting clients hold no worker. Most tests place a smuggled request
 * after an odd or bad one and later check through the client list that it never ran. Answers are
 * read one after another from the same connection, so one stray body byte would break the parse of
 * the next answer.
 */
#include "raw_http.h"
#include "server_fixture.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace obr::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A 211-byte file: 8 leading bytes, 200 bytes of 0x01 and the text END, so a suffix range of 3
// bytes is exactly "END".
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x01') + "END";

class TransportTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override
    {
        config.threads = 2; // few workers: idle and slow clients must not need one
        config.http.headerTimeout = 1500ms;
        config.http.keepAliveTimeout = 3s;
        // Upload answers build file URLs on this base. RangeAppliesToFileDownloadsOnly strips it
        // off to get the path to request.
        config.publicUrl = "http://files.example.com";
    }

    // Builds one HTTP/1.1 request as text. extra is pasted in as it stands after the headers, so
    // each line in it must end in \r\n. A POST always gets Content-Type and Content-Length, so an
    // empty POST body is sent as Content-Length: 0 rather than with no length.
    std::string request(const std::string& method, const std::string& path, const std::string& token,
                        const std::string& body = {}, const std::string& extra = {})
    {
        std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!token.empty())
            r += "Authorization: Bearer " + token + "\r\n";
        r += extra;
        if (!body.empty() || method == "POST")
            r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        return r + "\r\n" + body;
    }

    // A request that creates a client named "colado": if it ever runs, a request was smuggled.
    std::string smuggled(const std::string& token)
    {
        return request("POST", "/clientes/save.php", token, R"({"nombre":"colado"})");
    }

    int clientsNamed(const std::string& token, const std::string& name)
    {
        // Lists the user's clients and counts those with this name. Each comparison adds 1 or 0.
        int n = 0;
        const auto list = get("/clientes/list.php", token);
        for (const auto& c : list.body["clientes"])
            n += c["nombre"] == name;
        return n;
    }
};

// Each row: bytes that frame a request wrongly (RFC 9112 §6), the answer they get,
// whether the connection then closes; each is followed by a smuggled request that
// must never run.
TEST_P(TransportTest, AmbiguousOrMalformedFramingIsRefusedAndClosed)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const std::string auth = "Authorization: Bearer " + token + "\r\n";
    struct Case
    {
        std::string name;
        std::string bytes;
        int status;
        bool closes;
    };
    // Every case shares this prefix, which is already authorised. A body accepted by mistake would
    // therefore reach the save endpoint and could create a client.
    const std::string post
        = "POST /clientes/save.php HTTP/1.1\r\nHost: a\r\n" + auth + "Content-Type: application/json\r\n";
    const std::vector<Case> cases = {
        {"two different lengths", post + "Content-Length: 2\r\nContent-Length: 9\r\n\r\n{}", 400, true},
        {"a list of lengths", post + "Content-Length: 2, 9\r\n\r\n{}", 400, true},
        {"a signed length", post + "Content-Length: +2\r\n\r\n{}", 400, true},
        {"a length that is not a number", post + "Content-Length: abc\r\n\r\n{}", 400, true},
        {"a negative length", post + "Content-Length: -1\r\n\r\n{}", 400, true},
        {"a length past 64 bits", post + "Content-Length: 99999999999999999999999\r\n\r\n{}", 400, true},
        {"chunked beside a length", post + "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n0\r\n\r\n", 400,
         true},
        {"a length beside chunked", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
         true},
        {"another coding beside a length", post + "Transfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}", 400, true},
        {"a coding that is not chunked", post + "Transfer-Encoding: gzip\r\n\r\n{}", 400, true},
        {"an unknown coding before chunked", post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501, true},
        {"chunked in HTTP/1.0",
         "POST /clientes/save.php HTTP/1.0\r\nHost: a\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
         true},
        {"a bad chunk size", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", 400, true},
        {"a space before the colon", post + "Content-Length : 2\r\n\r\n{}", 400, true},
        {"no Host in HTTP/1.1", "GET /user/me.php HTTP/1.1\r\n" + auth + "\r\n", 400, true},
        {"two Host fields", "GET /user/me.php HTTP/1.1\r\nHost: a\r\nHost: b\r\n" + auth + "\r\n", 400, true},
        {"a header block past the limit",
         "GET /user/me.php HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(40000, 'x') + "\r\n\r\n", 431, true},
        {"a body past the limit", post + "Content-Length: 99999999999\r\n\r\n{}", 413, true},
        {"an unknown expectation", post + "Expect: magic\r\nContent-Length: 2\r\n\r\n{}", 417, true},
        {"a garbage request line", "HELLO\r\n\r\n", 400, true},
    };
    // Each case uses a new connection, because the server is expected to close every one of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection conn(m_app->port());
        ASSERT_TRUE(conn.connected());
        // The smuggled request goes in the same send right after the bad bytes. A server that
        // misjudged where the first request ends would run it.
        conn.send(c.bytes + smuggled(token));
        RawAnswer answer;
        ASSERT_TRUE(conn.read(answer));
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // The default of true makes a body without an "ok" field fail. Only an explicit false
        // passes.
        EXPECT_EQ(nlohmann::json::parse(answer.body, nullptr, false).value("ok", true), false) << answer.body;
        if (c.closes) {
            // The answer must announce the close, and the connection must then end with no further
            // bytes. If it does not, pending() prints what arrived.
            EXPECT_EQ(answer.header("connection"), "close");
            EXPECT_TRUE(conn.closedWithin(3s)) << "more bytes or no close: " << conn.pending();
        }
    }
    // Checked once after all cases: none of the 20 smuggled saves created a client.
    EXPECT_EQ(clientsNamed(token, "colado"), 0);
}

TEST_P(TransportTest, EveryBodyIsReadEvenWhereNoEndpointWantsOne)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const std::string hidden = smuggled(token);
    // BREW is not a known method. Only the follow-up answer is checked, so any status for the
    // first request passes as long as its body was consumed.
    for (const std::string method : {"GET", "HEAD", "OPTIONS", "BREW"}) {
        SCOPED_TRACE(method);
        RawConnection conn(m_app->port());
        // The body comes in a later segment than the header: it is still this request's body.
        conn.send(method + " /user/me.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token
                  + "\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n");
        // The pause separates the header from its body in time. The server must wait for the
        // declared length rather than treat the late bytes as a new request.
        std::this_thread::sleep_for(100ms);
        conn.send(hidden);
        // If the hidden body were parsed as a request, the second answer would be the save's, with
        // no user in it. Finding Ana's profile in the second answer shows the body was skipped.
        conn.send(request("GET", "/user/me.php", token));
        RawAnswer first;
        RawAnswer second;
        // true is passed for answers that carry no body, as a HEAD answer does.
        ASSERT_TRUE(conn.read(first, method == "HEAD"));
        ASSERT_TRUE(conn.read(second));
        EXPECT_EQ(second.status, 200);
        EXPECT_EQ(nlohmann::json::parse(second.body)["user"]["email"], "ana@example.com");
    }
    // A POST without a length has an empty body: answered at once, not after the
    // body time-out (15 s; read() waits 5 s at most).
    RawConnection conn(m_app->port());
    // This POST has neither Content-Length nor Transfer-Encoding. The save endpoint gets an empty
    // body and refuses it with 400.
    conn.send("POST /clientes/save.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token + "\r\n\r\n");
    RawAnswer answer;
    ASSERT_TRUE(conn.read(answer));
    EXPECT_EQ(answer.status, 400);
    // This also confirms that none of the four hidden saves above ran.
    EXPECT_EQ(clientsNamed(token, "colado"), 0);
}

TEST_P(TransportTest, PipelinedRequestsAreAnsweredInOrder)
{
    const auto token = registerUser("Ana", "ana@example.com");
    RawConnection conn(m_app->port());
    // Three requests in one segment, then a chunked one: each answered, in order.
    conn.send(request("GET", "/user/me.php", token)
              + request("POST", "/clientes/save.php", token, R"({"nombre":"Juan"})")
              + request("GET", "/clientes/list.php", token) + request("GET", "/no/existe.php", token)
              + "POST /clientes/save.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token
              + "\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"nombr\r\nb\r\ne\":\"Marta\"}\r\n0\r\n\r\n"
              + request("GET", "/clientes/list.php", token, {}, "Connection: close\r\n"));
    // Six answers for six requests. The fifth request's chunked body has two chunks, 7 bytes
    // ({"nombr) and 0xb = 11 bytes (e":"Marta"}), which join into {"nombre":"Marta"}.
    std::vector<RawAnswer> answers(6);
    for (auto& a : answers)
        ASSERT_TRUE(conn.read(a));
    EXPECT_EQ(nlohmann::json::parse(answers[0].body)["user"]["name"], "Ana");
    EXPECT_EQ(nlohmann::json::parse(answers[1].body)["cliente"]["nombre"], "Juan");
    // Only Juan exists at this point. A list of one shows this answer came after Juan's save and
    // before Marta's.
    EXPECT_EQ(nlohmann::json::parse(answers[2].body)["clientes"].size(), 1u);
    EXPECT_EQ(answers[3].status, 404);
    EXPECT_EQ(nlohmann::json::parse(answers[4].body)["cliente"]["nombre"], "Marta");
    // Both Juan and Marta are listed, so both saves ran before the last list.
    EXPECT_EQ(nlohmann::json::parse(answers[5].body)["clientes"].size(), 2u);
    // The last request asked for Connection: close, so the server must end the connection after
    // answering it.
    EXPECT_EQ(answers[5].header("connection"), "close");
    EXPECT_TRUE(conn.closedWithin(3s));
}

TEST_P(TransportTest, HeadAnswersHaveTheHeadersOfGetAndNoBody)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // Forty clients make the list body large. A HEAD answer that sent its body would then plainly
    // break the next read.
    for (int i = 0; i < 40; ++i)
        post("/clientes/save.php", {{"nombre", "Cliente " + std::to_string(i)}}, token);
    const auto full = get("/clientes/list.php", token);
    RawConnection conn(m_app->port());
    // The second HEAD carries no token, so it also tests an error answer without a body.
    conn.send(request("HEAD", "/clientes/list.php", token) + request("HEAD", "/user/me.php", "")
              + request("GET", "/user/me.php", token));
    RawAnswer head;
    RawAnswer unauthorized;
    RawAnswer next;
    ASSERT_TRUE(conn.read(head, true));
    EXPECT_EQ(head.status, 200);
    // HEAD must advertise the exact length of the GET body, even though it sends no body.
    EXPECT_EQ(head.header("content-length"), std::to_string(full.raw.size()));
    ASSERT_TRUE(conn.read(unauthorized, true));
    EXPECT_EQ(unauthorized.status, 401);
    // Had a body followed either HEAD answer, this would not parse as the next answer.
    ASSERT_TRUE(conn.read(next));
    EXPECT_EQ(next.status, 200);
    EXPECT_EQ(nlohmann::json::parse(next.body)["user"]["name"], "Ana");
}

TEST_P(TransportTest, RangeAppliesToFileDownloadsOnly)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // JSON answers ignore Range, whatever their status.
    for (const std::string& tok : {token, std::string()}) {
        RawConnection conn(m_app->port());
        conn.send(request("GET", "/user/me.php", tok, {}, "Range: bytes=0-1\r\n"));
        RawAnswer a;
        ASSERT_TRUE(conn.read(a));
        EXPECT_EQ(a.status, tok.empty() ? 401 : 200);
        EXPECT_EQ(a.header("content-range"), "");
        EXPECT_TRUE(nlohmann::json::parse(a.body, nullptr, false).is_object()) << a.body;
    }

    httplib::Client client("127.0.0.1", m_app->port());
    auto up = client.Post("/empresa/upload_logo.php", {{"Authorization", "Bearer " + token}},
                          httplib::MultipartFormDataItems{{"logo", kPng, "logo.png", "image/png"}});
    ASSERT_TRUE(up);
    ASSERT_EQ(up->status, 200) << up->body;
    const std::string url = nlohmann::json::parse(up->body)["logo_url"];
    // The URL starts with the configured publicUrl. Removing that leaves the path the server
    // serves the file at.
    const std::string path = url.substr(std::string("http://files.example.com").size());
    const std::string size = std::to_string(kPng.size());

    struct Case
    {
        std::string range;
        int status;
        std::string contentRange;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"bytes=0-7", 206, "bytes 0-7/" + size, kPng.substr(0, 8)},
        {"bytes=8-", 206, "bytes 8-" + std::to_string(kPng.size() - 1) + "/" + size, kPng.substr(8)},
        {"bytes=-3", 206,
         "bytes " + std::to_string(kPng.size() - 3) + "-" + std::to_string(kPng.size() - 1) + "/" + size, "END"},
        {"bytes=5-100000", 206, "bytes 5-" + std::to_string(kPng.size() - 1) + "/" + size, kPng.substr(5)},
        {"bytes=" + size + "-", 416, "bytes */" + size, ""},
        {"bytes=-0", 416, "bytes */" + size, ""},
        {"bytes=0-1,4-5", 200, "", kPng}, // several ranges: the whole file
        {"bytes=9-3", 200, "", kPng}, // not a valid range: ignored
        {"items=0-3", 200, "", kPng}, // another unit: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        RawConnection conn(m_app->port());
        // File downloads are requested without a token.
        conn.send(request("GET", path, "", {}, "Range: " + c.range + "\r\n"));
        RawAnswer a;
        ASSERT_TRUE(conn.read(a));
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.header("content-range"), c.contentRange);
        // The body of a 416 answer is not compared.
        if (c.status != 416) {
            EXPECT_EQ(a.body, c.body);
        }
        // Every file answer advertises byte ranges, whether it is partial, whole or refused.
        EXPECT_EQ(a.header("accept-ranges"), "bytes");
    }
}

TEST_P(TransportTest, SlowAndIdleClientsDoNotDelayOthers)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // More idle keep-alive and half-sent requests than there are workers, by far.
    std::vector<std::unique_ptr<RawConnection>> idle;
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Each idle connection has had one answer and stays open for keep-alive. Each slow one has
    // sent a request line and one header, but not the blank line that ends the header block.
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<RawConnection>(m_app->port()));
        idle.back()->send(request("GET", "/user/me.php", token));
        RawAnswer a;
        ASSERT_TRUE(idle.back()->read(a));
        slow.push_back(std::make_unique<RawConnection>(m_app->port()));
        slow.back()->send("GET /user/me.php HTTP/1.1\r\nHost: a\r\n");
    }
    for (int round = 0; round < 3; ++round) {
        for (auto& s : slow)
            s->send("X-Drip: 1\r\n");
        const auto start = Clock::now();
        RawConnection fresh(m_app->port());
        fresh.send(request("GET", "/user/me.php", token));
        RawAnswer a;
        ASSERT_TRUE(fresh.read(a));
        EXPECT_EQ(a.status, 200);
        // Well before the slow ones' header time-out (1.5 s), which a shared thread would wait for.
        EXPECT_LT(Clock::now() - start, 1s);
        std::this_thread::sleep_for(200ms);
    }
    // The header time-out (1.5 s here) ends the slow ones with a 408, then closes them.
    RawAnswer timedOut;
    // The read waits up to 3 s, because the slow ones' 1.5 s header time-out may not have passed
    // yet after the three rounds.
    ASSERT_TRUE(slow.front()->read(timedOut, false, 3s));
    EXPECT_EQ(timedOut.status, 408);
    EXPECT_TRUE(slow.front()->closedWithin(3s));
}

TEST_P(TransportTest, ABodyOverTheLimitIsRefusedBeforeItIsRead)
{
    const auto token = registerUser("Ana", "ana@example.com");
    struct Case
    {
        std::string type;
        std::size_t length;
    };
    // JSON bodies may reach 2 MB, multipart ones 40 MB, where a route sets no limit of its own.
    for (const auto& c :
         {Case{"application/json", (2u << 20) + 1}, Case{"multipart/form-data; boundary=x", (40u << 20) + 1}}) {
        SCOPED_TRACE(c.type);
        RawConnection conn(m_app->port());
        // Only the header is sent. It declares (2u << 20) + 1 = 2,097,153 bytes for JSON or (40u
        // << 20) + 1 = 41,943,041 for multipart, one byte past each limit, and the 413 must come
        // without any body byte.
        conn.send("POST /clientes/save.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token
                  + "\r\nContent-Type: " + c.type + "\r\nContent-Length: " + std::to_string(c.length) + "\r\n\r\n");
        RawAnswer a;
        ASSERT_TRUE(conn.read(a, false, 2s)); // no byte of the body was sent
        EXPECT_EQ(a.status, 413);
        EXPECT_EQ(nlohmann::json::parse(a.body)["error"], "La solicitud es demasiado grande.");
        // After refusing, the server closes the connection rather than read the declared body.
        EXPECT_TRUE(conn.closedWithin(3s));
    }
    // The same through Expect: 100-continue: refused without asking for the body.
    RawConnection conn(m_app->port());
    // 99,999,999 bytes is far past the JSON limit, so the server answers 413 instead of the 100
    // Continue the client waits for.
    conn.send("POST /clientes/save.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token
              + "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: 99999999\r\n\r\n");
    RawAnswer a;
    ASSERT_TRUE(conn.read(a, false, 2s));
    EXPECT_EQ(a.status, 413);
    // And a body within the limit after 100 Continue.
    RawConnection ok(m_app->port());
    const std::string body = R"({"nombre":"Con expectativa"})";
    ok.send("POST /clientes/save.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token
            + "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n");
    RawAnswer cont;
    // The interim 100 Continue has no body. The final 200 for the same request follows once the
    // body is sent.
    ASSERT_TRUE(ok.read(cont, true));
    EXPECT_EQ(cont.status, 100);
    ok.send(body);
    RawAnswer saved;
    ASSERT_TRUE(ok.read(saved));
    EXPECT_EQ(saved.status, 200) << saved.body;
}

TEST_P(TransportTest, DatabaseConnectionsStayWithinThePool)
{
    const auto token = registerUser("Ana", "ana@example.com");
    std::vector<std::thread> clients;
    std::atomic<int> failures{0};
    for (int t = 0; t < 16; ++t) {
        // Sixteen clients send 20 requests each. Every fourth one (i = 0, 4, 8, 12, 16) is a save
        // and the rest are profile reads, for 320 requests and 80 saves, all expected to get 200.
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", m_app->port());
            for (int i = 0; i < 20; ++i) {
                auto r = i % 4 ? client.Get("/user/me.php", {{"Authorization", "Bearer " + token}})
                               : client.Post("/clientes/save.php", {{"Authorization", "Bearer " + token}},
                                             R"({"nombre":"Carga"})", "application/json");
                if (!r || r->status != 200)
                    ++failures;
            }
        });
    }
    for (auto& c : clients)
        c.join();
    EXPECT_EQ(failures, 0);
    // Two workers here: at most two connections in use, plus two for nested reads; kept for reuse.
    EXPECT_LE(m_app->db().openConnections(), 4u);
    // At least one connection stays open for reuse after the load.
    EXPECT_GE(m_app->db().openConnections(), 1u);
}

TEST_P(TransportTest, StoppingFinishesQuicklyWithIdleConnectionsOpen)
{
    const auto token = registerUser("Ana", "ana@example.com");
    std::vector<std::unique_ptr<RawConnection>> idle;
    // Fifty keep-alive connections are each answered once and then left idle while the server is
    // stopped.
    for (int i = 0; i < 50; ++i) {
        idle.push_back(std::make_unique<RawConnection>(m_app->port()));
        idle.back()->send(request("GET", "/user/me.php", token));
        RawAnswer a;
        ASSERT_TRUE(idle.back()->read(a));
    }
    const auto start = Clock::now();
    // Stopping must not wait for the idle connections' keep-alive time-out.
    stopServer();
    EXPECT_LT(Clock::now() - start, 5s); // the grace period (10 s) is only for answers in flight
    for (auto& c : idle)
        EXPECT_TRUE(c->closedWithin(1s));
}

INSTANTIATE_TEST_SUITE_P(Backends, TransportTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
