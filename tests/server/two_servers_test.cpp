// Two real server processes on one PostgreSQL database: whatever one of them does, the other
// sees, because neither keeps state of its own between requests.

#include "child_server.h"
#include "server_fixture.h"
#include "store/database.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <numeric>
#include <set>

namespace obr::test {
namespace {

using namespace std::chrono_literals;

// One request on a fresh connection; status 0 when no answer came (refused, cut off).
Reply call(int port, const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
           const std::string& token = {})
{
    // Each call makes a new client, so each request gets its own connection. The 60 s read
    // time-out leaves room for slow answers under load.
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // Only GET and POST are used. A POST sends body as JSON, which for the default nullptr is the
    // text null.
    auto r = method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body.dump(), "application/json");
    // When no response comes at all, the call returns a default Reply, which has status 0 as the
    // comment above says.
    if (!r)
        return {};
    return Reply::of(*r);
}

bool acknowledged(const Reply& r)
{
    // ok defaults to false, so a 200 without an ok field does not count as acknowledged.
    return r.status == 200 && r.body.is_object() && r.body.value("ok", false);
}

class TwoServersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests need a PostgreSQL database named by this variable. When it is unset or empty,
        // they are skipped.
        const char* pg = std::getenv("OBRANOVA_TEST_POSTGRES");
        if (!pg || !*pg)
            GTEST_SKIP() << "OBRANOVA_TEST_POSTGRES is not set";
        m_database = std::make_unique<ScratchDatabase>("postgres");
        // Both at once: each migrates the empty database on start, one after the other.
        auto a = std::async(std::launch::async, [&] {
            return std::make_unique<SpawnedServer>(m_database->spec(), std::vector<std::string>{"--threads", "8"});
        });
        auto b = std::async(std::launch::async, [&] {
            return std::make_unique<SpawnedServer>(m_database->spec(), std::vector<std::string>{"--threads", "8"});
        });
        // Both servers are spawned on separate threads at once and only joined here, so their
        // start-ups overlap, including the migration of the empty database.
        m_a = a.get();
        m_b = b.get();
        // A port of 0 or less means that server did not come up.
        ASSERT_GT(m_a->port(), 0);
        ASSERT_GT(m_b->port(), 0);
        m_ports = {m_a->port(), m_b->port()};
    }
    void TearDown() override
    {
        // The servers are released before the database they are connected to.
        m_a.reset();
        m_b.reset();
        m_database.reset();
    }

    std::string registerOn(int port, const std::string& email)
    {
        // Registers through one server and returns the session token. It returns an empty string
        // when the answer has none.
        auto r = call(port, "POST", "/register.php", {{"name", "Técnica"}, {"email", email}, {"password", "secreto1"}});
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body.value("token", "");
    }

    // Runs f(i) on `count` threads at once.
    template <class F> static void inParallel(int count, F f)
    {
        // Each thread gets its own copy of f along with its index. The lambdas passed in capture
        // test state by reference, so any counter they share must be atomic or guarded by a mutex.
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back(f, i);
        for (auto& t : threads)
            t.join();
    }

    std::unique_ptr<ScratchDatabase> m_database;
    std::unique_ptr<SpawnedServer> m_a;
    std::unique_ptr<SpawnedServer> m_b;
    std::array<int, 2> m_ports{};
};

TEST_F(TwoServersTest, SessionsFilesThrottleAndSuspensionAreShared)
{
    const int a = m_ports[0];
    const int b = m_ports[1];

    // Signed in on one, recognised by the other, and signed out everywhere at once.
    const std::string token = registerOn(a, "ana@example.com");
    // The token issued by A is checked on B.
    auto me = call(b, "GET", "/user/me.php", nullptr, token);
    ASSERT_EQ(me.status, 200) << me.raw;
    EXPECT_EQ(me.body["user"]["email"], "ana@example.com");
    // Ana's id is kept for the suspension at the end.
    const auto anaId = me.body["user"]["id"];

    // A logo uploaded through one is served, byte for byte, by the other.
    {
        httplib::Client client("127.0.0.1", a);
        httplib::MultipartFormDataItems items{{"logo", images::kPng, "logo.png", "image/png"}};
        auto up = client.Post("/empresa/upload_logo.php", {{"Authorization", "Bearer " + token}}, items);
        ASSERT_TRUE(up);
        ASSERT_EQ(up->status, 200) << up->body;
        const std::string url = nlohmann::json::parse(up->body)["logo_url"];
        // The child server's file URLs carry its own address, so the path is cut off and fetched
        // from B instead.
        const std::string base = "http://127.0.0.1:" + std::to_string(a);
        ASSERT_TRUE(url.starts_with(base + "/files/")) << url;
        auto served = call(b, "GET", url.substr(base.size()));
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.raw, images::kPng);
        auto profile = call(b, "GET", "/empresa/get.php", nullptr, token);
        EXPECT_EQ(profile.body["empresa"]["logo_url"], url);
    }

    // Failed sign-ins counted together, whichever server they reach, also when they arrive at
    // the same moment: the eighth locks the account on both.
    registerOn(b, "bea@example.com");
    std::atomic<int> refusedWithWrongPassword{0};
    // Eight wrong passwords alternate between A and B. All eight are answered 401, so the lock
    // takes effect only from the next attempt.
    inParallel(8, [&](int i) {
        auto r = call(m_ports[i % 2], "POST", "/login.php", {{"email", "bea@example.com"}, {"password", "equivocada"}});
        if (r.status == 401)
            ++refusedWithWrongPassword;
    });
    EXPECT_EQ(refusedWithWrongPassword, 8);
    for (int port : m_ports) {
        // The right password is then refused with 429 on both servers.
        auto locked = call(port, "POST", "/login.php", {{"email", "bea@example.com"}, {"password", "secreto1"}});
        EXPECT_EQ(locked.status, 429) << "port " << port << ": " << locked.raw;
    }

    // An administrator suspends the account through one server; the other refuses its session.
    {
        // Creates an administrator with the server binary's create-admin command. The password is
        // given on standard input, output is discarded, and an exit status of 0 is required.
        const std::string command = std::string("printf '%s\\n' 'clave-admin-1' | '") + OBRANOVA_SERVER_BIN
            + "' create-admin --database '" + m_database->spec()
            + "' --email jefa@example.com --name Jefa --super >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    auto admin = call(b, "POST", "/login.php", {{"email", "jefa@example.com"}, {"password", "clave-admin-1"}});
    ASSERT_EQ(admin.status, 200) << admin.raw;
    auto suspend = call(a, "POST", "/admin/update_user_status.php",
                        {{"user_id", anaId}, {"action", "suspend"}, {"reason", "Pruebas"}},
                        admin.body["token"].get<std::string>());
    ASSERT_EQ(suspend.status, 200) << suspend.raw;
    auto refused = call(b, "GET", "/user/me.php", nullptr, token);
    // Either refusal status passes, as long as the body reports ok false.
    EXPECT_TRUE(refused.status == 401 || refused.status == 403) << refused.raw;
    EXPECT_EQ(refused.body["ok"], false);
    auto again = call(b, "POST", "/login.php", {{"email", "ana@example.com"}, {"password", "secreto1"}});
    // Signing in again on B is also refused, with 403.
    EXPECT_EQ(again.status, 403) << again.raw;
}

TEST_F(TwoServersTest, NumbersStayUniqueAndGapFreeAcrossServers)
{
    const std::string token = registerOn(m_ports[0], "ana@example.com");
    auto first = call(m_ports[1], "POST", "/presupuestos/save.php",
                      {{"cliente_nombre", "Obra grande"}, {"trabajo", "Instalación"}, {"total", 1000000}}, token);
    ASSERT_EQ(first.status, 200) << first.raw;
    // Numbers come back as strings, and the first quote is "1". Its id is the quote every payment
    // below is booked on.
    EXPECT_EQ(first.body["numero"], "1");
    const auto quoteId = first.body["id"];

    // Quotes and receipts saved at once, half through each server.
    constexpr int kThreads = 8;
    constexpr int kEach = 5;
    std::mutex mutex;
    std::vector<long> quoteNumbers;
    std::vector<long> receiptNumbers;
    std::vector<std::string> failures;
    inParallel(kThreads, [&](int t) {
        for (int i = 0; i < kEach; ++i) {
            // Each thread switches servers on every iteration, so both servers see saves at the
            // same time.
            const int port = m_ports[(t + i) % 2];
            auto quote = call(port, "POST", "/presupuestos/save.php",
                              {{"cliente_nombre", "Cliente " + std::to_string(t)}, {"total", 100}}, token);
            auto payment = call(port, "POST", "/presupuestos/pagos/save.php",
                                {{"presupuesto_id", quoteId}, {"monto", 1}}, token);
            // The lock guards the three shared vectors. The calls themselves run without it.
            std::lock_guard lock(mutex);
            if (acknowledged(quote))
                quoteNumbers.push_back(std::stol(quote.body["numero"].get<std::string>()));
            else
                failures.push_back("quote: " + std::to_string(quote.status) + " " + quote.raw);
            if (acknowledged(payment))
                receiptNumbers.push_back(payment.body["comprobante_numero"].get<long>());
            else
                failures.push_back("payment: " + std::to_string(payment.status) + " " + payment.raw);
        }
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);

    std::sort(quoteNumbers.begin(), quoteNumbers.end());
    std::sort(receiptNumbers.begin(), receiptNumbers.end());
    std::vector<long> expectedQuotes(kThreads * kEach);
    // After the first quote, 8 threads × 5 iterations add 40 more. The sorted quote numbers must
    // be exactly 2 to 41 and the 40 receipts 1 to 40, with no duplicate and no gap.
    std::iota(expectedQuotes.begin(), expectedQuotes.end(), 2);
    std::vector<long> expectedReceipts(kThreads * kEach);
    std::iota(expectedReceipts.begin(), expectedReceipts.end(), 1);
    EXPECT_EQ(quoteNumbers, expectedQuotes);
    EXPECT_EQ(receiptNumbers, expectedReceipts);

    // And the next one, on either server, continues the same sequence.
    auto next = call(m_ports[0], "POST", "/presupuestos/save.php", {{"cliente_nombre", "Último"}}, token);
    // The next quote must be 42, on whichever server takes it.
    EXPECT_EQ(next.body["numero"], std::to_string(kThreads * kEach + 2));
}

TEST_F(TwoServersTest, AcknowledgedWritesSurviveOneServerStoppingUnderLoad)
{
    const std::string token = registerOn(m_ports[0], "ana@example.com");
    constexpr int kWriters = 6;
    std::atomic<bool> aStopped{false};
    std::atomic<bool> done{false};
    std::atomic<int> ackedByA{0};
    std::atomic<int> ackedByBAfterAStopped{0};
    std::atomic<int> unanswered{0};
    std::mutex mutex;
    std::set<std::string> acked;
    std::vector<std::string> wrong;

    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([&, t] {
            for (int n = 0; !done; ++n) {
                const int server = (t + n) % 2;
                // The flag is read before the call, so only writes started after A was told to
                // stop count toward B's tally.
                const bool afterStop = aStopped;
                const std::string name = "w" + std::to_string(t) + "-" + std::to_string(n);
                auto r = call(m_ports[server], "POST", "/clientes/save.php", {{"nombre", name}}, token);
                if (acknowledged(r)) {
                    std::lock_guard lock(mutex);
                    acked.insert(name);
                    if (server == 0)
                        ++ackedByA;
                    else if (afterStop)
                        ++ackedByBAfterAStopped;
                } else if (r.status == 0) {
                    // Status 0 means no answer came, as when A is gone. Such a write may or may
                    // not have been stored, so it is not added to acked.
                    ++unanswered;
                } else if (r.status != 503) {
                    // A stopping server may refuse new work, but never answer it wrongly.
                    std::lock_guard lock(mutex);
                    wrong.push_back(std::to_string(server) + ": " + std::to_string(r.status) + " " + r.raw);
                }
            }
        });
    }

    // Writes flow through both; then A is told to stop in the middle of them.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Waits until A has acknowledged 20 writes or the 20 s deadline passes.
    while (ackedByA < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // stop() returns A's exit status. The writers keep sending to A while it stops.
    const int exitStatus = m_a->stop();
    aStopped = true;
    // The same deadline also limits the wait for B's 20 writes after the stop.
    while (ackedByBAfterAStopped < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    done = true;
    for (auto& w : writers)
        w.join();

    EXPECT_EQ(exitStatus, 0) << "a server stopped with SIGTERM finishes its work and exits cleanly";
    EXPECT_GE(ackedByA, 20);
    EXPECT_GE(ackedByBAfterAStopped, 20) << "the other server goes on";
    // This shows that writes were still aimed at A after it stopped.
    EXPECT_GT(unanswered, 0) << "writes were still being sent to the stopped server";
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);

    // Every write that was acknowledged is in the database.
    std::set<std::string> stored;
    // A fresh Database handle reads the table directly, without going through either server.
    store::Database::open(m_database->spec())->read([&](store::Connection& c) {
        for (const auto& row : c.query("SELECT nombre FROM clientes"))
            stored.insert(row.text(0));
    });
    std::vector<std::string> lost;
    // Both sets are sorted, as set_difference needs, and lost holds acknowledged names missing
    // from the table. The message after the check is evaluated only on failure, so lost.front()
    // then has an element.
    std::set_difference(acked.begin(), acked.end(), stored.begin(), stored.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << lost.size() << " acknowledged writes lost, e.g. " << lost.front();
    // The survivor lists them all as well.
    auto list = call(m_ports[1], "GET", "/clientes/list.php", nullptr, token);
    ASSERT_EQ(list.status, 200);
    // Only Ana writes clients in this test, so B's list must hold every stored row.
    EXPECT_EQ(list.body["clientes"].size(), stored.size());
}

} // namespace
} // namespace obr::test
