/*
 * Exercises password recovery end to end against a server started for each test on every storage
 * backend: requesting a link, the page and form behind it, expiry and voiding, request limits, and
 * delivery over SMTP. RecoveryTest lowers the recovery limits in configure, which the fixture
 * calls before the server starts, and reads links straight from the outbox in the database.
 * MailDeliveryTest also points the server's SMTP settings at an SmtpSink owned by the test and
 * shortens the worker's poll interval and back-off, so a retry falls within the tests' wait loops.
 */
#include "server_fixture.h"
#include "smtp_sink.h"

#include "auth/crypto.h"
#include "mail/outbox.h"
#include "store/database.h"
#include "util/time.h"

#include <regex>
#include <set>

namespace obr::test {
namespace {

using namespace std::chrono_literals;

// Used both as the configured public URL and in the link pattern, so mailed links must start with
// exactly this base.
constexpr const char* kBase = "https://obranova.example.com";
// The one message expected for every well-formed address, whether or not it has an account.
constexpr const char* kSameAnswer = "Si el email está registrado, te enviamos un enlace para restablecer la "
                                    "contraseña. Revisá tu bandeja de entrada y la carpeta de spam.";

class RecoveryTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override
    {
        config.publicUrl = kBase;
        // Three per email and six per address; RequestsAreLimitedPerEmailAndPerAddress counts
        // against these numbers.
        config.recovery.requestsPerEmail = 3;
        config.recovery.requestsPerAddress = 6;
    }

    // Goes through the fixture's JSON POST helper.
    Reply forgot(const std::string& email) { return post("/auth/forgot_password.php", {{"email", email}}); }

    // The token of the newest link the outbox holds for `email`.
    std::string linkToken(const std::string& email)
    {
        std::string token;
        // Built once per process. The capture takes exactly 64 lower-case hex characters after the
        // link base.
        static const std::regex link(std::string(kBase) + R"(/restablecer\?token=([0-9a-f]{64}))");
        // Each match overwrites the previous one, so the result is the last matching entry in
        // listOutbox order, or empty when none matches.
        for (const auto& m : mail::listOutbox(m_app->db())) {
            std::smatch match;
            if (m.recipient == email && std::regex_search(m.body, match, link))
                token = match[1];
        }
        return token;
    }

    httplib::Result page(const std::string& token)
    {
        // A fresh client per call because the page is HTML, not JSON. This client records its
        // answers for the contract test.
        httplib::Client client("127.0.0.1", m_app->port());
        return client.Get("/restablecer?token=" + token);
    }

    httplib::Result submit(const std::string& token, const std::string& password, const std::string& confirmation)
    {
        httplib::Client client("127.0.0.1", m_app->port());
        // Params are sent url-encoded, the way a browser submits the form.
        return client.Post("/restablecer",
                           httplib::Params{{"token", token}, {"password", password},
                                           {"password_confirmation", confirmation}});
    }

    int login(const std::string& email, const std::string& password)
    {
        // Only the status matters: 200 signs in, 401 refuses.
        return post("/login.php", {{"email", email}, {"password", password}}).status;
    }
};

TEST_P(RecoveryTest, AnswersAlikeForKnownAndUnknownEmailsAndMailsOnlyTheAccount)
{
    registerUser("Ana Pérez", "ana@example.com");
    // Surrounding spaces and mixed case must still reach the registered account, so the mail goes
    // to the lower-case address.
    const auto known = forgot(" Ana@Example.com ");
    const auto unknown = forgot("nadie@example.com");
    for (const auto& r : {known, unknown}) {
        EXPECT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(r.body["ok"], true);
        EXPECT_EQ(r.body["message"], kSameAnswer);
    }
    // The whole JSON bodies must match, not just the fields checked above.
    EXPECT_EQ(known.body, unknown.body);

    const auto outbox = mail::listOutbox(m_app->db());
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].recipient, "ana@example.com");
    EXPECT_EQ(outbox[0].status, "pending");
    EXPECT_NE(outbox[0].body.find("Hola, Ana Pérez:"), std::string::npos) << outbox[0].body;
    const std::string token = linkToken("ana@example.com");
    ASSERT_EQ(token.size(), 64u);
    // Only the hash is kept.
    const auto stored = m_app->db().read(
        [](store::Connection& c) { return c.query("SELECT token_hash FROM password_resets"); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text(0), auth::tokenHash(token));

    const auto invalid = forgot("sin-arroba");
    EXPECT_EQ(invalid.status, 400);
    EXPECT_EQ(invalid.body["ok"], false);
    EXPECT_EQ(invalid.body["message"], "Ingresá un email válido.");
}

TEST_P(RecoveryTest, TheLinkSetsThePasswordOnceAndEndsEverySession)
{
    const auto first = registerUser("Ana", "ana@example.com", "vieja123");
    // A second session for the same account, so the test can check that both are ended.
    const auto second = post("/login.php", {{"email", "ana@example.com"}, {"password", "vieja123"}})
                            .body.value("token", "");
    ASSERT_EQ(forgot("ana@example.com").status, 200);
    const std::string token = linkToken("ana@example.com");

    auto shown = page(token);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_EQ(shown->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(shown->get_header_value("Referrer-Policy"), "no-referrer");
    const std::string csp = shown->get_header_value("Content-Security-Policy");
    EXPECT_TRUE(csp.starts_with("default-src 'none'; style-src 'sha256-")) << csp;
    EXPECT_NE(shown->body.find("name=\"password_confirmation\""), std::string::npos);
    // No "http" anywhere in the page means no external stylesheet, script or image.
    EXPECT_EQ(shown->body.find("http"), std::string::npos) << "the page loads nothing from elsewhere";
    // Opening the link changes nothing.
    EXPECT_EQ(page(token)->status, 200);

    struct Refused
    {
        std::string password, confirmation, message;
    };
    // Each refusal must answer 400 with its own message and leave the old password working.
    for (const auto& [password, confirmation, message] :
         {Refused{"nueva123", "nueva124", "Las contraseñas no coinciden."},
          Refused{"corta", "corta", "La contraseña debe tener al menos 6 caracteres."},
          Refused{"", "", "Ingresá la nueva contraseña."}}) {
        auto r = submit(token, password, confirmation);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_NE(r->body.find(message), std::string::npos) << message;
    }
    EXPECT_EQ(login("ana@example.com", "vieja123"), 200) << "a refused form changes nothing";

    auto done = submit(token, "nueva123", "nueva123");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200);
    EXPECT_NE(done->body.find("Tu contraseña se cambió"), std::string::npos);
    // Both sessions are refused with 401 once the password changes.
    for (const auto& session : {first, second})
        EXPECT_EQ(get("/user/me.php", session).status, 401);
    EXPECT_EQ(login("ana@example.com", "vieja123"), 401);
    EXPECT_EQ(login("ana@example.com", "nueva123"), 200);

    // Used up: neither the page nor the form work again.
    EXPECT_EQ(page(token)->status, 410);
    auto again = submit(token, "otra1234", "otra1234");
    EXPECT_EQ(again->status, 410);
    EXPECT_NE(again->body.find("El enlace no es válido o ya venció"), std::string::npos);
    EXPECT_EQ(login("ana@example.com", "nueva123"), 200);
}

TEST_P(RecoveryTest, EarlierExpiredAndMalformedLinksGetTheInvalidPage)
{
    registerUser("Ana", "ana@example.com");
    forgot("ana@example.com");
    const std::string earlier = linkToken("ana@example.com");
    // A second request for the same account makes a new link. linkToken now returns this later
    // one.
    forgot("ana@example.com");
    const std::string latest = linkToken("ana@example.com");
    ASSERT_NE(earlier, latest);
    EXPECT_EQ(page(earlier)->status, 410) << "a new link voids the earlier one";
    EXPECT_EQ(page(latest)->status, 200);

    // Every reset row's expiry is moved one second into the past.
    m_app->db().write([](store::Connection& c) {
        c.execute("UPDATE password_resets SET expires_at = ?", {util::nowSeconds() - 1});
    });
    EXPECT_EQ(page(latest)->status, 410);
    EXPECT_EQ(submit(latest, "nueva123", "nueva123")->status, 410);

    // A token that decodes to markup must get the invalid page without echoing it back.
    auto odd = page("%22%3E%3Cscript%3Ealert(1)%3C/script%3E");
    EXPECT_EQ(odd->status, 410);
    EXPECT_EQ(odd->body.find("<script"), std::string::npos);
}

TEST_P(RecoveryTest, RequestsAreLimitedPerEmailAndPerAddress)
{
    registerUser("Ana", "ana@example.com");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(forgot("ana@example.com").status, 200);
    // Upper case counts toward the same email as the three requests before it.
    const auto fourth = forgot("ANA@example.com");
    EXPECT_EQ(fourth.status, 429);
    EXPECT_EQ(fourth.body["ok"], false);
    EXPECT_EQ(fourth.body["message"], "Ya pediste varios enlaces. Esperá un rato y volvé a intentarlo.");
    // The refused fourth request queued no mail.
    EXPECT_EQ(mail::listOutbox(m_app->db()).size(), 3u);

    // Unknown e-mails count for the address as well, so probing many is limited too.
    EXPECT_EQ(forgot("uno@example.com").status, 200);
    EXPECT_EQ(forgot("dos@example.com").status, 200);
    EXPECT_EQ(forgot("tres@example.com").status, 429);
}

// Each suite runs once per backend name. PostgreSQL cases skip in SetUp when no connection URL is
// set.
INSTANTIATE_TEST_SUITE_P(Backends, RecoveryTest, ::testing::ValuesIn(availableBackends()), backendName);

// Mail goes out through a real SMTP conversation with a sink the test runs.
class MailDeliveryTest : public RecoveryTest
{
protected:
    void configure(app::ServerConfig& config) override
    {
        // Keeps the recovery limits of the base fixture.
        RecoveryTest::configure(config);
        config.smtp.url = m_sink.url();
        config.smtp.from = "Obranova <no-reply@obranova.example.com>";
        // Short poll and one-second back-off, so the retry after the sink comes back falls well
        // inside the 10 s waits below.
        config.mailWorker.pollInterval = 50ms;
        config.mailWorker.backoffSeconds = 1;
    }

    mail::OutboxEntry only()
    {
        // Records a failure unless the outbox holds exactly one entry. Returns a default entry
        // when it is empty, so callers never index an empty vector.
        const auto all = mail::listOutbox(m_app->db());
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? mail::OutboxEntry{} : all[0];
    }

    SmtpSink m_sink;
};

TEST_P(MailDeliveryTest, ADownMailServerKeepsTheMessageUntilItReturns)
{
    registerUser("Ana", "ana@example.com");
    m_sink.setDown(true);
    const auto answer = forgot("ana@example.com");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["message"], kSameAnswer);

    // Attempts count from the claim on; the failure is recorded once the sink hung up.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls every 20 ms for up to 10 s until the first failed attempt has been recorded.
    while (only().lastError.empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    const auto failed = only();
    EXPECT_EQ(failed.status, "pending");
    EXPECT_GE(failed.attempts, 1);
    EXPECT_FALSE(failed.lastError.empty());
    EXPECT_TRUE(m_sink.messages().empty());

    m_sink.setDown(false);
    // Bringing the sink back must let the pending message through without a new request.
    ASSERT_TRUE(m_sink.waitFor(1));
    const auto message = m_sink.messages()[0];
    ASSERT_EQ(message.to.size(), 1u);
    EXPECT_EQ(message.to[0], "<ana@example.com>");
    // Envelope addresses arrive in angle brackets. The sender's display name does not appear in
    // MAIL FROM.
    EXPECT_EQ(message.from, "<no-reply@obranova.example.com>");
    // The subject is sent as a base64 MIME encoded-word.
    EXPECT_NE(message.data.find("Subject: =?UTF-8?B?"), std::string::npos);
    const std::string text = decodeBase64Body(message.data);
    EXPECT_NE(text.find(std::string(kBase) + "/restablecer?token="), std::string::npos) << text;

    // The worker records the delivery right after the sink's answer.
    const auto recorded = std::chrono::steady_clock::now() + 10s;
    // The sink has the message before the worker marks it sent, so this waits for the status as
    // well.
    while (only().status != "sent" && std::chrono::steady_clock::now() < recorded)
        std::this_thread::sleep_for(20ms);
    const auto sent = only();
    EXPECT_EQ(sent.status, "sent");
    EXPECT_TRUE(sent.body.empty()) << "a delivered link is not kept";
    EXPECT_EQ(m_sink.messages().size(), 1u);
}

TEST_P(MailDeliveryTest, ServersSharingADatabaseSendEachMessageOnce)
{
    // The fixture's own server would compete for the queue. Its database stays open through m_app
    // for the checks below.
    stopServer(); // its worker would join in; two explicit ones are enough
    constexpr int kMessages = 24;
    m_app->db().write([&](store::Connection& c) {
        for (int i = 0; i < kMessages; ++i)
            mail::enqueue(c, {"persona" + std::to_string(i) + "@example.com", "Prueba", "Texto"});
    });
    mail::SmtpSettings smtp{m_sink.url(), "no-reply@obranova.example.com"};
    mail::WorkerSettings settings;
    // A small batch makes the three workers' claims interleave over the 24 messages.
    settings.batch = 3;
    std::vector<std::unique_ptr<store::Database>> databases;
    std::vector<std::thread> servers;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int i = 0; i < 3; ++i) {
        // Each worker gets its own connection on the same database, as separate servers would.
        databases.push_back(store::Database::open(m_scratch->spec()));
        // The raw pointer is captured by value. The unique_ptr in databases owns the connection
        // and outlives the join.
        servers.emplace_back([&, db = databases.back().get()] {
            mail::MailWorker worker(*db, smtp, settings);
            // Runs until the sink holds all 24 messages or the shared 20 s deadline passes.
            // deliverDue returns 0 when nothing was due, and the worker then backs off for 5 ms.
            while (m_sink.messages().size() < kMessages && std::chrono::steady_clock::now() < deadline) {
                if (worker.deliverDue() == 0)
                    std::this_thread::sleep_for(5ms);
            }
        });
    }
    for (auto& t : servers)
        t.join();
    std::multiset<std::string> recipients;
    for (const auto& m : m_sink.messages())
        recipients.insert(m.to.at(0));
    // 24 recipients in total and 24 distinct ones: every message arrived once, none twice.
    EXPECT_EQ(recipients.size(), std::size_t(kMessages));
    EXPECT_EQ(std::set<std::string>(recipients.begin(), recipients.end()).size(), std::size_t(kMessages));
    for (const auto& m : mail::listOutbox(m_app->db()))
        EXPECT_EQ(m.status, "sent");
}

INSTANTIATE_TEST_SUITE_P(Backends, MailDeliveryTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
