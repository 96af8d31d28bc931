/*
 * Drives the account endpoints over HTTP against a running server: profile edits, password
 * changes, profile pictures and deletion requests. AccountTest sets a short sign-in throttle and
 * adds wrappers that post to fixed paths. Each test registers its own users and uses the returned
 * tokens as bearer tokens. It checks replies against exact status codes and error texts, then
 * checks the stored state through later reads, sign-ins or direct database queries. The suite runs
 * once per available storage backend.
 */
#include "server_fixture.h"

namespace obr::test {
namespace {

using namespace std::chrono_literals;

// Public address the server puts in front of file URLs; fetchStatus strips it again so requests
// reach the local test server.
constexpr const char* kBase = "https://api.example.com";

class AccountTest : public ServerTest
{
protected:
    // Four failed attempts lock an e-mail: the throttle tests expect 429 on the fifth try, even
    // with the right password. The millisecond delays keep the slowed attempts short.
    void configure(app::ServerConfig& config) override
    {
        config.publicUrl = kBase;
        config.throttle.slowAfter = 2;
        config.throttle.delayStep = 1ms;
        config.throttle.maxDelay = 3ms;
        config.throttle.lockAfterEmail = 4;
    }

    Reply login(const std::string& email, const std::string& password)
    {
        return post("/login.php", {{"email", email}, {"password", password}});
    }

    Reply profile(const std::string& token) { return get("/dashboard/account.php", token); }

    // The part name can be changed so a test can send the file under a field the endpoint does not
    // read.
    Reply uploadImage(const std::string& token, const std::string& bytes, const std::string& part = "profile_image")
    {
        return postFile("/account/upload_profile_image.php", part, bytes, "foto.png", token);
    }

    // Uses a fresh client with no token, so a 200 here shows a file URL is served without signing
    // in. Returns 0 when no reply arrives, so a failed connection never matches an expected
    // status.
    int fetchStatus(const std::string& url)
    {
        httplib::Client client("127.0.0.1", m_app->port());
        auto r = client.Get(pathOf(url, kBase));
        return r ? r->status : 0;
    }

    Reply requestDeletion(nlohmann::json body) { return post("/account/request_account_deletion.php", body); }
};

// Checks every refusal the same way: status, ok set to false, and the exact message. The raw reply
// is printed on a status mismatch.
void expectRefused(const Reply& r, int status, const std::string& error)
{
    EXPECT_EQ(r.status, status) << r.raw;
    EXPECT_EQ(r.body["ok"], false);
    EXPECT_EQ(r.body["error"], error);
}

// Both probes run against every token-protected account path. A 64-character token that was never
// issued must get the expired-session message, not only the status.
TEST_P(AccountTest, EveryTokenCallRefusesAMissingOrUnknownToken)
{
    registerUser("Ana", "ana@example.com");
    for (const std::string path : {"/account/update_profile.php", "/account/change_password.php",
                                   "/account/upload_profile_image.php", "/account/delete_profile_image.php"}) {
        SCOPED_TRACE(path);
        // No token at all: only the 401 is checked.
        EXPECT_EQ(post(path, nlohmann::json::object()).status, 401);
        expectRefused(post(path, nlohmann::json::object(), std::string(64, 'a')), 401,
                      "La sesión venció. Volvé a iniciar sesión.");
    }
}

// Covers which profile fields are trimmed and limited, and that only moving to a genuinely
// different e-mail needs the current password.
TEST_P(AccountTest, ProfileChangesAskThePasswordOnlyForANewEmail)
{
    const auto ana = registerUser("Ana", "ana@example.com", "secreto1");
    registerUser("Beto", "beto@example.com");

    // Only the phone: no password asked, the rest kept, the answer is the saved profile.
    auto phone = post("/account/update_profile.php", {{"phone", " 11 5555-0000 "}}, ana);
    // Surrounding blanks on the phone are trimmed, and fields not sent keep their values, for
    // example an empty city.
    ASSERT_EQ(phone.status, 200) << phone.raw;
    const nlohmann::json expected = {
        {"name", "Ana"}, {"email", "ana@example.com"}, {"phone", "11 5555-0000"}, {"city", ""}};
    EXPECT_EQ(phone.body["profile"], expected);
    EXPECT_EQ(profile(ana).body["account"]["profile"], expected);

    // Another letter case is the same e-mail: no password, and sign-in still works.
    ASSERT_EQ(post("/account/update_profile.php", {{"email", "Ana@Example.com"}}, ana).status, 200);
    // The new letter case is stored as sent, yet the old lowercase form still signs in, so lookups
    // ignore case.
    EXPECT_EQ(get("/user/me.php", ana).body["user"]["email"], "Ana@Example.com");
    EXPECT_EQ(login("ana@example.com", "secreto1").status, 200);

    struct Case
    {
        nlohmann::json body;
        int status;
        std::string error;
    };
    // The limits follow from the lengths: 121 name characters, 41 phone characters and 101 city
    // characters are refused, so the maximums are 120, 40 and 100. " A " trims to a single letter
    // and counts as no name. A taken e-mail in another case still collides, and a wrong password
    // gets 403 rather than 401.
    const std::vector<Case> refused = {
        {{{"email", "ana.gomez@example.com"}}, 400, "Ingresá tu contraseña actual."},
        {{{"email", "ana.gomez@example.com"}, {"current_password", "otra"}}, 403, "La contraseña actual es incorrecta."},
        {{{"email", "BETO@example.com"}, {"current_password", "secreto1"}}, 409, "Ya existe otra cuenta con ese correo."},
        {{{"name", " A "}}, 400, "Ingresá tu nombre y apellido."},
        {{{"name", std::string(121, 'n')}}, 400, "El nombre es demasiado largo."},
        {{{"email", "ana@sin-punto"}}, 400, "Ingresá un correo válido."},
        {{{"phone", std::string(41, '1')}}, 400, "El teléfono es demasiado largo."},
        {{{"city", std::string(101, 'c')}}, 400, "La ciudad es demasiado larga."},
        {{{"city", 7}}, 400, "El campo \"city\" debe ser un texto."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.body.dump());
        expectRefused(post("/account/update_profile.php", c.body, ana), c.status, c.error);
    }
    // After all the refused calls the earlier case change is still stored, so a refused update
    // saves nothing.
    EXPECT_EQ(profile(ana).body["account"]["profile"]["email"], "Ana@Example.com");

    // The blanks around the new e-mail are trimmed before it is saved and returned.
    auto moved = post("/account/update_profile.php",
                      {{"name", "Ana Gómez"}, {"email", " ana.gomez@example.com "}, {"current_password", "secreto1"}},
                      ana);
    ASSERT_EQ(moved.status, 200) << moved.raw;
    EXPECT_EQ(moved.body["profile"]["email"], "ana.gomez@example.com");
    EXPECT_EQ(moved.body["profile"]["name"], "Ana Gómez");
    // The old address no longer signs in, while the new one signs in in any letter case.
    EXPECT_EQ(login("ana@example.com", "secreto1").status, 401);
    EXPECT_EQ(login("ANA.GOMEZ@example.com", "secreto1").status, 200);
    // The old e-mail is free again.
    EXPECT_FALSE(registerUser("Otra Ana", "ana@example.com").empty());
}

// A second session for the same user and a session for another user show which sessions survive a
// password change.
TEST_P(AccountTest, ChangingThePasswordEndsEveryOtherSession)
{
    const auto current = registerUser("Ana", "ana@example.com", "secreto1");
    const std::string other = login("ana@example.com", "secreto1").body["token"];
    const auto beto = registerUser("Beto", "beto@example.com");

    // Refusal order: a missing current password gives 400 and a wrong one 403, both before the new
    // one is checked. 5 characters is too short, so at least 6 are needed; 257 characters is too
    // long.
    const std::vector<std::tuple<nlohmann::json, int, std::string>> refused = {
        {{{"new_password", "nueva-clave"}}, 400, "Ingresá tu contraseña actual."},
        {{{"current_password", "secreto2"}, {"new_password", "nueva-clave"}}, 403,
         "La contraseña actual es incorrecta."},
        {{{"current_password", "secreto1"}, {"new_password", "corta"}}, 400,
         "La contraseña debe tener al menos 6 caracteres."},
        {{{"current_password", "secreto1"}, {"new_password", std::string(257, 'x')}}, 400,
         "La contraseña es demasiado larga."},
    };
    for (const auto& [body, status, error] : refused) {
        SCOPED_TRACE(body.dump());
        expectRefused(post("/account/change_password.php", body, current), status, error);
    }
    // The refused attempts leave the other session alive.
    EXPECT_EQ(get("/user/me.php", other).status, 200);

    // Not trimmed: the blanks are part of the password.
    auto changed =
        post("/account/change_password.php", {{"current_password", "secreto1"}, {"new_password", " nueva clave "}},
             current);
    ASSERT_EQ(changed.status, 200) << changed.raw;
    EXPECT_EQ(changed.body["ok"], true);

    // Only the other sessions of the same user end. The session that made the change stays, and so
    // do other users' sessions.
    EXPECT_EQ(get("/user/me.php", current).status, 200);
    EXPECT_EQ(get("/user/me.php", other).status, 401);
    EXPECT_EQ(get("/user/me.php", beto).status, 200);
    EXPECT_EQ(login("ana@example.com", "secreto1").status, 401);
    // The blanks are part of the password, so the trimmed form fails and only the exact string
    // works.
    EXPECT_EQ(login("ana@example.com", "nueva clave").status, 401);
    EXPECT_EQ(login("ana@example.com", " nueva clave ").status, 200);
}

// Wrong current passwords on account calls and wrong sign-ins add to one counter per e-mail.
TEST_P(AccountTest, WrongCurrentPasswordsCountInTheSignInThrottle)
{
    const auto ana = registerUser("Ana", "ana@example.com", "secreto1");
    // Two account calls and two sign-ins, wrong each time: the e-mail's fourth failure locks it.
    EXPECT_EQ(post("/account/change_password.php", {{"current_password", "mala"}, {"new_password", "nueva-clave"}}, ana)
                  .status,
              403);
    EXPECT_EQ(post("/account/update_profile.php", {{"email", "otra@example.com"}, {"current_password", "mala"}}, ana)
                  .status,
              403);
    EXPECT_EQ(login("ana@example.com", "mala").status, 401);
    EXPECT_EQ(login("ana@example.com", "mala").status, 401);

    const std::string locked = "Demasiados intentos fallidos. Esperá 15 minutos y volvé a intentarlo.";
    // Once locked, the right password is refused on sign-in and on password change alike.
    expectRefused(login("ana@example.com", "secreto1"), 429, locked);
    expectRefused(post("/account/change_password.php",
                       {{"current_password", "secreto1"}, {"new_password", "nueva-clave"}}, ana),
                  429, locked);
    // Calls that need no password go on working for the signed-in user.
    EXPECT_EQ(post("/account/update_profile.php", {{"city", "Quilmes"}}, ana).status, 200);
}

// Content is checked, not the file name, and each new picture deletes the previous file.
TEST_P(AccountTest, ProfilePictureIsCheckedByContentAndReplacesTheOldFile)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    // 2,097,152 bytes is 2 MiB, the largest picture accepted.
    const std::size_t limit = 2'097'152;
    // The PNG bytes padded with zeros fill exactly the limit. This is accepted below, and one more
    // byte gives 413, so the limit is inclusive.
    const std::string atLimit = images::kPng + std::string(limit - images::kPng.size(), '\0');

    struct Case
    {
        std::string part;
        std::string bytes;
        int status;
        std::string error;
    };
    // An SVG text and a GIF header are both refused by content. A file sent under another part
    // name counts as missing, and zero bytes count as empty.
    const std::vector<Case> refused = {
        {"profile_image", "<svg onload=alert(1)>", 400, "La foto de perfil debe ser una imagen PNG, JPEG o WebP."},
        {"profile_image", "GIF89a" + std::string(64, '\0'), 400,
         "La foto de perfil debe ser una imagen PNG, JPEG o WebP."},
        {"foto", images::kPng, 400, "Falta la foto de perfil."},
        {"profile_image", "", 400, "La foto de perfil está vacía."},
        {"profile_image", atLimit + "x", 413, "La foto de perfil no puede superar los 2 MB."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        expectRefused(uploadImage(ana, c.bytes, c.part), c.status, c.error);
    }
    // The refused uploads left no picture set.
    EXPECT_TRUE(profile(ana).body["account"]["profile_image"].is_null());

    std::vector<std::string> urls;
    // Each upload must give a new file URL, seen by both profile reads and fetchable. The previous
    // URL must then give 404.
    for (const auto& bytes : {atLimit, images::kJpeg, images::kWebp}) {
        auto r = uploadImage(ana, bytes);
        // Only the start of the raw reply is printed, to keep failure output short.
        ASSERT_EQ(r.status, 200) << r.raw.substr(0, 200);
        const std::string url = r.body["profile_image"];
        EXPECT_TRUE(url.starts_with(std::string(kBase) + "/files/")) << url;
        EXPECT_EQ(profile(ana).body["account"]["profile_image"], url);
        EXPECT_EQ(get("/user/me.php", ana).body["user"]["profile_image"], url);
        EXPECT_EQ(fetchStatus(url), 200);
        if (!urls.empty()) {
            EXPECT_EQ(fetchStatus(urls.back()), 404);
        }
        urls.push_back(url);
    }

    // Removing it deletes the file and leaves no address; removing again is harmless.
    // The app sends no body at all.
    for (const auto& body : {std::string("{}"), std::string()}) {
        auto removed = postRaw("/account/delete_profile_image.php", body, ana);
        ASSERT_EQ(removed.status, 200) << removed.raw;
    }
    EXPECT_EQ(fetchStatus(urls.back()), 404);
    EXPECT_TRUE(profile(ana).body["account"]["profile_image"].is_null());
    // No row is left in the files table, so removal drops the record as well as the stored file.
    const auto files = m_app->db().read([](store::Connection& c) { return c.query("SELECT file_key FROM files"); });
    EXPECT_TRUE(files.empty());
}

// Deletion requests use e-mail and password instead of a token. Only a fully valid request is
// recorded, and a second one while the first is pending gets 409.
TEST_P(AccountTest, DeletionRequestNeedsTheRightPasswordAndIsRecordedOnce)
{
    const auto ana = registerUser("Ana", "ana@example.com", "secreto1");
    // The e-mail has blanks and another letter case, so it is trimmed and matched without regard
    // to case.
    const nlohmann::json good = {
        {"email", " ANA@example.com "}, {"password", "secreto1"}, {"password_confirmation", "secreto1"},
        {"accepted", true}};
    // Copies the valid body with one key overridden, so each refused case differs from a good
    // request in one field only.
    const auto with = [&](const std::string& key, const nlohmann::json& value) {
        auto body = good;
        body[key] = value;
        return body;
    };
    struct Case
    {
        nlohmann::json body;
        int status;
        std::string error;
    };
    // Field checks give 400 before the credentials are checked. An unknown e-mail gets the same
    // 401 message as a wrong password below.
    const std::vector<Case> refused = {
        {with("password", ""), 400, "Ingresá tu correo y tu contraseña."},
        {with("password_confirmation", "secreto2"), 400, "Las contraseñas no coinciden."},
        {with("accepted", false), 400, "Confirmá que entendés que la eliminación es irreversible."},
        {with("email", "nadie@example.com"), 401, "Email o contraseña incorrectos."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.body.dump());
        expectRefused(requestDeletion(c.body), c.status, c.error);
    }

    auto wrong = good;
    wrong["password"] = wrong["password_confirmation"] = "secreto2";
    expectRefused(requestDeletion(wrong), 401, "Email o contraseña incorrectos.");

    const auto pending = [&] {
        return m_app->db().read([](store::Connection& c) {
            return c.query("SELECT u.email, r.status FROM account_deletion_requests r JOIN users u ON u.id = r.user_id");
        });
    };
    // None of the refused requests stored a row.
    EXPECT_TRUE(pending().empty());

    auto accepted = requestDeletion(good);
    ASSERT_EQ(accepted.status, 200) << accepted.raw;
    EXPECT_FALSE(accepted.body["message"].get<std::string>().empty());
    auto again = requestDeletion(good);
    expectRefused(again, 409, "Ya tenés una solicitud de eliminación pendiente. Un administrador la va a procesar.");

    const auto rows = pending();
    ASSERT_EQ(rows.size(), 1u);
    // The stored e-mail is the one from registration, not the spelling sent in the request.
    EXPECT_EQ(rows[0].text(0), "ana@example.com");
    EXPECT_EQ(rows[0].text(1), "pending");
    // Asking does not sign out.
    EXPECT_EQ(get("/user/me.php", ana).status, 200);
}

// Deletion attempts share the sign-in counter for the e-mail: four wrong passwords lock both this
// endpoint and sign-in. These bodies leave out password_confirmation and still reach the password
// check.
TEST_P(AccountTest, DeletionRequestsAreThrottledLikeSignIns)
{
    registerUser("Ana", "ana@example.com", "secreto1");
    const auto attempt = [&](const std::string& password) {
        return requestDeletion({{"email", "ana@example.com"}, {"password", password}, {"accepted", true}});
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(attempt("mala").status, 401);
    EXPECT_EQ(attempt("secreto1").status, 429);
    EXPECT_EQ(login("ana@example.com", "secreto1").status, 429);
}

// Four requests with the same body race against each other. Exactly one may be recorded and the
// rest must see it as pending.
TEST_P(AccountTest, ConcurrentDeletionRequestsRecordOne)
{
    registerUser("Ana", "ana@example.com", "secreto1");
    const nlohmann::json body = {{"email", "ana@example.com"}, {"password", "secreto1"}, {"accepted", true}};
    std::vector<std::thread> threads;
    std::vector<int> statuses(4);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // Each thread has its own client and writes only its own slot, so the statuses vector
        // needs no lock. -1 marks a request that got no reply.
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", m_app->port());
            auto res = client.Post("/account/request_account_deletion.php", body.dump(), "application/json");
            statuses[i] = res ? res->status : -1;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 3);
    const auto rows = m_app->db().read(
        [](store::Connection& c) { return c.query("SELECT id FROM account_deletion_requests"); });
    EXPECT_EQ(rows.size(), 1u);
}

// Each test runs once per backend returned by availableBackends(), named with backendName.
INSTANTIATE_TEST_SUITE_P(Backends, AccountTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
