/*
 * Checks the login throttle in two ways: through the server's /login.php with the small limits set
 * in configure(), and directly through auth::LoginThrottle for the delay schedule and for failures
 * recorded at the same moment through two database handles. The HTTP tests rely on every attempt
 * coming from the test client's one address, so the address count grows with each failure whatever
 * the e-mail. Each test runs once per backend from availableBackends().
 */
#include "server_fixture.h"

#include "auth/throttle.h"
#include "http/api_error.h"

#include <atomic>
#include <latch>
#include <thread>

namespace obr::test {
namespace {

using namespace std::chrono_literals;

class ThrottleTest : public ServerTest
{
protected:
    // Small limits keep the tests short: delays are at most 3 ms, the e-mail locks after 4
    // failures and the address after 7, so a test can stay under one limit while it crosses the
    // other.
    void configure(app::ServerConfig& config) override
    {
        config.throttle.slowAfter = 2;
        config.throttle.delayStep = 1ms;
        config.throttle.maxDelay = 3ms;
        config.throttle.lockAfterEmail = 4;
        config.throttle.lockAfterAddress = 7;
    }

    Reply attempt(const std::string& email, const std::string& password)
    {
        return post("/login.php", {{"email", email}, {"password", password}});
    }
};

TEST_P(ThrottleTest, RepeatedFailuresForOneEmailLockItForAWhile)
{
    registerUser("Ana", "ana@example.com", "secreto1");
    registerUser("Beto", "beto@example.com", "secreto2");
    // Four failures reach lockAfterEmail. The address holds only 4 of its 7, so it stays open,
    // which the Beto login below relies on.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(attempt("ana@example.com", "mala").status, 401);

    // Locked now, even with the right password and another spelling of the e-mail.
    auto locked = attempt("ANA@example.com", "secreto1");
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["ok"], false);
    EXPECT_EQ(locked.body["error"], "Demasiados intentos fallidos. Esperá 15 minutos y volvé a intentarlo.");

    // Another account from the same address is unaffected.
    EXPECT_EQ(attempt("beto@example.com", "secreto2").status, 200);

    // Once the lock has passed, the right password works again.
    m_app->db().write([](store::Connection& c) { c.execute("UPDATE login_throttle SET locked_until = 1"); });
    // The UPDATE moved every lock's end to 1, so this attempt finds Ana's lock over and accepts
    // the right password again.
    EXPECT_EQ(attempt("ana@example.com", "secreto1").status, 200);
}

TEST_P(ThrottleTest, ManyFailuresFromOneAddressLockTheAddress)
{
    registerUser("Ana", "ana@example.com", "secreto1");
    // Seven different e-mails fail once each, so no e-mail nears its limit of 4, but the shared
    // address reaches 7. The right password for a registered account is then refused with 429.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(attempt("nadie" + std::to_string(i) + "@example.com", "mala").status, 401);
    auto locked = attempt("ana@example.com", "secreto1");
    EXPECT_EQ(locked.status, 429);
    EXPECT_TRUE(locked.body["error"].get<std::string>().starts_with("Demasiados intentos fallidos."));
}

TEST_P(ThrottleTest, SuccessClearsTheCountForThatEmail)
{
    registerUser("Ana", "ana@example.com", "secreto1");
    // Each round has 3 failures, one below the e-mail limit. If success did not reset the count,
    // the second round would reach 6 and the login would get 429. The address ends with 6
    // failures, still under its 7.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(attempt("ana@example.com", "mala").status, 401);
        EXPECT_EQ(attempt("ana@example.com", "secreto1").status, 200) << "round " << round;
    }
}

TEST_P(ThrottleTest, AnswersSlowDownAfterAFewFailures)
{
    auth::ThrottleConfig config;
    config.slowAfter = 2;
    config.delayStep = 500ms;
    config.maxDelay = 1200ms;
    config.lockAfterEmail = 10;
    // The throttle is built directly on the app's database without HTTP, so admit() returns the
    // delay instead of the server waiting it out.
    auth::LoginThrottle throttle(m_app->db(), config);
    std::vector<std::chrono::milliseconds> delays;
    for (int i = 0; i < 6; ++i) {
        delays.push_back(throttle.admit("ana@example.com", "10.0.0.1"));
        throttle.recordFailure("ana@example.com", "10.0.0.1");
    }
    // admit() runs before each failure is recorded, so it sees 0 to 5 earlier failures. Below
    // slowAfter (2) there is no delay. From 2 on, each failure adds one 500 ms step, capped by
    // maxDelay: 4 earlier failures give 3 × 500 = 1500, cut to 1200.
    const std::vector<std::chrono::milliseconds> expected = {0ms, 0ms, 500ms, 1000ms, 1200ms, 1200ms};
    EXPECT_EQ(delays, expected);
    throttle.recordSuccess("ana@example.com");
    // The address still carries its failures; the e-mail starts over.
    EXPECT_EQ(throttle.admit("ana@example.com", "10.0.0.2"), 0ms);
    EXPECT_EQ(throttle.admit("otra@example.com", "10.0.0.1"), 1200ms);
}

// Failures arriving at the same moment, half of them through a second database handle as a
// second server has: each is counted, so the lock comes exactly at the limit.
TEST_P(ThrottleTest, FailuresRecordedAtTheSameMomentAreAllCounted)
{
    // Each thread uses its own address, so only the e-mail limit of 24 can be met.
    auth::ThrottleConfig config;
    config.lockAfterEmail = 24;
    config.lockAfterAddress = 1000;
    // A second Database is opened on the same scratch spec, so both throttles share rows but not
    // the handle.
    auto otherServer = store::Database::open(m_scratch->spec());
    auth::LoginThrottle here(m_app->db(), config);
    auth::LoginThrottle there(*otherServer, config);

    constexpr int kFailures = 24;
    // The latch releases all 24 threads together once every one has arrived, so the recordFailure
    // calls overlap.
    std::latch start(kFailures);
    std::atomic<int> locked{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kFailures; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Odd threads record through here and even ones through there. recordFailure returns
            // true for the failure that locks the e-mail.
            if ((i % 2 ? here : there).recordFailure("ana@example.com", "10.0.0." + std::to_string(i)))
                ++locked;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(locked, 1) << "exactly the failure that reached the limit locks the e-mail";
    EXPECT_THROW(here.admit("ana@example.com", "10.0.0.99"), http::ApiError);
    EXPECT_THROW(there.admit("ana@example.com", "10.0.0.99"), http::ApiError);
    // The sum of the two handles' failures() must be 24, so no failure was lost or counted twice
    // between them.
    EXPECT_EQ(here.failures() + there.failures(), static_cast<std::uint64_t>(kFailures));
}

INSTANTIATE_TEST_SUITE_P(Backends, ThrottleTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
