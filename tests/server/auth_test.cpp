/*
 * Exercises account registration, sign-in, session tokens, suspension, the account summary and
 * concurrent sign-ups against a running server, once for each available storage backend. Each test
 * drives the HTTP endpoints through the fixture's post and get helpers. It then reads or rewrites
 * rows through m_app->db() to check, or to set up, what the responses alone cannot show, such as
 * hashed tokens and idle timestamps. registerUser returns a session token that later requests pass
 * along.
 */
#include "server_fixture.h"

#include "auth/crypto.h"
#include "util/time.h"

namespace obr::test {
namespace {

class AuthTest : public ServerTest
{
};

TEST_P(AuthTest, RegisterSignsInAndServesTheUserRecord)
{
    // The name's surrounding spaces are trimmed in the stored record, but the email keeps the case
    // it was registered with.
    auto r = post("/register.php", {{"name", "  Ana Gómez "}, {"email", "Ana@Example.com"}, {"password", "secreto1"}});
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body["ok"], true);
    const std::string token = r.body["token"];
    // A token is exactly 64 lowercase hexadecimal characters.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

    auto me = get("/user/me.php", token);
    ASSERT_EQ(me.status, 200) << me.raw;
    const auto& user = me.body["user"];
    EXPECT_EQ(user["name"], "Ana Gómez");
    EXPECT_EQ(user["email"], "Ana@Example.com");
    EXPECT_EQ(user["role"], "user");
    EXPECT_EQ(user["is_super_admin"], false);
    EXPECT_EQ(user["status"], "active");
    EXPECT_TRUE(user["id"].is_number_integer());
    // created_at is a timestamp text of fixed length 19.
    EXPECT_EQ(user["created_at"].get<std::string>().size(), 19u);
    EXPECT_TRUE(user["last_login_at"].is_string());

    // The token is kept only as its hash.
    const auto stored = m_app->db().read([](store::Connection& c) { return c.query("SELECT token_hash FROM sessions"); });
    ASSERT_EQ(stored.size(), 1u);
    // The sessions table must hold a digest of the token, never the token itself, so the one
    // stored row has to equal auth::tokenHash(token).
    EXPECT_NE(stored[0].text(0), token);
    EXPECT_EQ(stored[0].text(0), auth::tokenHash(token));
}

TEST_P(AuthTest, RegistrationRefusals)
{
    // The existing account makes the first case below a duplicate, even though its email differs
    // only in letter case.
    registerUser("Ana", "ana@example.com");
    struct Case
    {
        nlohmann::json body;
        int status;
        std::string error;
    };
    // Each case is refused with its own status and message: a case-insensitive duplicate email, a
    // name of only spaces, a missing password, a 5-character password, an email without "@", and a
    // password sent as a number.
    const std::vector<Case> cases = {
        {{{"name", "Otra"}, {"email", "ANA@example.COM"}, {"password", "secreto1"}},
         409,
         "Ya existe una cuenta con ese email. Iniciá sesión o recuperá tu contraseña."},
        {{{"name", " "}, {"email", "x@example.com"}, {"password", "secreto1"}},
         400,
         "Completá nombre, email y contraseña."},
        {{{"name", "Beto"}, {"email", "x@example.com"}}, 400, "Completá nombre, email y contraseña."},
        {{{"name", "Beto"}, {"email", "x@example.com"}, {"password", "12345"}},
         400,
         "La contraseña debe tener al menos 6 caracteres."},
        {{{"name", "Beto"}, {"email", "sin-arroba"}, {"password", "secreto1"}}, 400, "Ingresá un email válido."},
        {{{"name", "Beto"}, {"email", "x@example.com"}, {"password", 123456}},
         400,
         "El campo \"password\" debe ser un texto."},
    };
    for (const auto& c : cases) {
        // Tags any failure with the request body, so the failing case can be identified.
        SCOPED_TRACE(c.body.dump());
        auto r = post("/register.php", c.body);
        EXPECT_EQ(r.status, c.status) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }
    // Six characters counted as characters, not bytes: "ñandú1" is accepted.
    auto ok = post("/register.php", {{"name", "Beto"}, {"email", "beto@example.com"}, {"password", "ñandú1"}});
    EXPECT_EQ(ok.status, 200) << ok.raw;
    auto count = m_app->db().read([](store::Connection& c) { return c.queryOne("SELECT COUNT(*) FROM users"); });
    // Only Ana and Beto exist, so none of the refused requests created a row.
    EXPECT_EQ(count->integer(0), 2);
}

TEST_P(AuthTest, RegistrationClosedBySetting)
{
    // Turning the allow_register setting off makes the endpoint answer 403 before it validates
    // anything.
    m_app->db().write(
        [](store::Connection& c) { c.execute("UPDATE settings SET value = '0' WHERE key = 'allow_register'"); });
    auto r = post("/register.php", {{"name", "Ana"}, {"email", "ana@example.com"}, {"password", "secreto1"}});
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.body["ok"], false);
    EXPECT_EQ(r.body["error"], "El registro de cuentas nuevas está cerrado en este momento.");
}

TEST_P(AuthTest, SignIn)
{
    registerUser("Ana", "ana@example.com", "secreto1");

    auto wrong = post("/login.php", {{"email", "ana@example.com"}, {"password", "otra-clave"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.body["ok"], false);
    EXPECT_EQ(wrong.body["error"], "Email o contraseña incorrectos.");
    // An unknown e-mail gets the very same answer.
    auto unknown = post("/login.php", {{"email", "nadie@example.com"}, {"password", "secreto1"}});
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(unknown.body["error"], wrong.body["error"]);

    // An email of only spaces counts as missing after trimming and gets 400, not 401.
    auto empty = post("/login.php", {{"email", "  "}, {"password", "secreto1"}});
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.body["error"], "Ingresá email y contraseña.");

    // Lookup trims the email and ignores its case, while the reply carries the stored address.
    auto ok = post("/login.php", {{"email", " ANA@example.com "}, {"password", "secreto1"}});
    ASSERT_EQ(ok.status, 200) << ok.raw;
    EXPECT_EQ(ok.body["ok"], true);
    EXPECT_EQ(ok.body["user"]["email"], "ana@example.com");
    auto me = get("/user/me.php", ok.body["token"]);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.body["user"]["name"], "Ana");
}

TEST_P(AuthTest, TokenRules)
{
    const std::string token = registerUser("Ana", "ana@example.com");
    // Both protected endpoints must tell a missing token apart from an unknown one, and both must
    // accept the real token.
    for (const std::string path : {"/user/me.php", "/dashboard/account.php"}) {
        SCOPED_TRACE(path);
        auto missing = get(path);
        EXPECT_EQ(missing.status, 401);
        EXPECT_EQ(missing.body["error"], "Falta el token de sesión. Iniciá sesión nuevamente.");
        // Any well-formed token that matches no session gets the same message as an expired
        // session.
        auto unknown = get(path, std::string(64, 'a'));
        EXPECT_EQ(unknown.status, 401);
        EXPECT_EQ(unknown.body["error"], "La sesión venció. Volvé a iniciar sesión.");
        EXPECT_EQ(get(path, token).status, 200);
    }

    // 29 idle days: still valid, and the use moves the idle clock.
    const auto now = util::nowSeconds();
    // Moves every session's last use back by whole days. For 29 days that is 29 * 86400 =
    // 2,505,600 seconds before now.
    const auto setIdle = [&](std::int64_t days) {
        m_app->db().write([&](store::Connection& c) {
            c.execute("UPDATE sessions SET last_used_at = ?", {now - days * 24 * 3600});
        });
    };
    setIdle(29);
    EXPECT_EQ(get("/user/me.php", token).status, 200);
    auto touched = m_app->db().read([](store::Connection& c) { return c.queryOne("SELECT last_used_at FROM sessions"); });
    // A successful request must rewrite last_used_at to the current time, so use keeps a session
    // alive.
    EXPECT_GE(touched->integer(0), now);

    // 31 idle days: expired and forgotten.
    setIdle(31);
    auto expired = get("/user/me.php", token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["error"], "La sesión venció. Volvé a iniciar sesión.");
    // An expired session is deleted when it is presented, not just refused.
    auto left = m_app->db().read([](store::Connection& c) { return c.queryOne("SELECT COUNT(*) FROM sessions"); });
    EXPECT_EQ(left->integer(0), 0);

    // An abandoned session is cleared when its user signs in again; a fresh one stays.
    const std::string fresh = post("/login.php", {{"email", "ana@example.com"}, {"password", "secreto1"}}).body["token"];
    // Copies the one live session as a row with hash 'abandoned' and timestamps of 0, which is far
    // past the idle limit.
    m_app->db().write([&](store::Connection& c) {
        c.execute("INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) "
                  "SELECT 'abandoned', user_id, 0, 0 FROM sessions");
    });
    // This login adds a third session and must purge the stale one, leaving the fresh token plus
    // this new one.
    post("/login.php", {{"email", "ana@example.com"}, {"password", "secreto1"}});
    auto hashes = m_app->db().read([](store::Connection& c) { return c.query("SELECT token_hash FROM sessions"); });
    EXPECT_EQ(hashes.size(), 2u);
    for (const auto& h : hashes)
        EXPECT_NE(h.text(0), "abandoned");
    EXPECT_EQ(get("/user/me.php", fresh).status, 200);
}

TEST_P(AuthTest, SuspendedUserIsRefusedEverywhere)
{
    const std::string token = registerUser("Ana", "ana@example.com", "secreto1");
    // Suspends every user, which here means only Ana.
    m_app->db().write([](store::Connection& c) { c.execute("UPDATE users SET status = 'suspended'"); });
    const std::string message = "Tu cuenta está suspendida. Comunicate con soporte para más información.";

    auto me = get("/user/me.php", token);
    EXPECT_EQ(me.status, 403);
    EXPECT_EQ(me.body["error"], message);
    // A correct password on a suspended account is refused with 403 and no token is issued.
    auto login = post("/login.php", {{"email", "ana@example.com"}, {"password", "secreto1"}});
    EXPECT_EQ(login.status, 403);
    EXPECT_EQ(login.body["error"], message);
    EXPECT_FALSE(login.body.contains("token"));
    // A wrong password does not reveal the suspension.
    auto wrong = post("/login.php", {{"email", "ana@example.com"}, {"password", "otra-clave"}});
    // The password is checked before the status, so a wrong password gets the ordinary failure
    // message.
    EXPECT_EQ(wrong.body["error"], "Email o contraseña incorrectos.");
}

TEST_P(AuthTest, AccountSummary)
{
    const std::string token = registerUser("Ana", "ana@example.com");
    auto r = get("/dashboard/account.php", token);
    ASSERT_EQ(r.status, 200) << r.raw;
    const auto& account = r.body["account"];
    EXPECT_TRUE(account["profile_image"].is_null());
    // Fields never filled in come back as empty strings in the profile, while a missing image is
    // null.
    EXPECT_EQ(account["profile"], (nlohmann::json{{"name", "Ana"}, {"email", "ana@example.com"}, {"phone", ""}, {"city", ""}}));
    EXPECT_EQ(account["plan"], (nlohmann::json{{"role", "user"}, {"status", "active"}}));
    // A brand-new account must report every counter as 0, and each key must be present.
    for (const char* key : {"clients_total", "budgets_total", "pending", "accepted", "accepted_amount", "acceptance_rate"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(account["stats"].contains(key));
        EXPECT_EQ(account["stats"][key], 0);
    }
}

TEST_P(AuthTest, ConcurrentRegistrationsOfOneEmailCreateOneAccount)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the vector needs no lock. A slot of -1 means no
    // HTTP response came back.
    std::vector<int> statuses(6);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        threads.emplace_back([&, i] {
            // A separate client per thread lets the six requests really overlap.
            httplib::Client client("127.0.0.1", m_app->port());
            // Odd and even threads send the same address in two letter cases, so uniqueness must
            // hold case-insensitively under concurrency.
            nlohmann::json body = {{"name", "Ana"}, {"email", i % 2 ? "ana@example.com" : "ANA@example.com"}, {"password", "secreto1"}};
            auto res = client.Post("/register.php", body.dump(), "application/json");
            statuses[i] = res ? res->status : -1;
        });
    }
    for (auto& t : threads)
        t.join();
    // Exactly one sign-up wins and the other five get 409, with no lost requests and no second
    // account.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 5);
}

// Runs every AuthTest once per backend returned by availableBackends, naming each run with
// backendName.
INSTANTIATE_TEST_SUITE_P(Backends, AuthTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
