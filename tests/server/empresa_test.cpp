/*
 * Tests the per-user business profile and its logo upload through the HTTP server. Saves and reads
 * go through the JSON endpoints with each user's token. Logo files are then fetched from their
 * public URLs without a token to check content, headers and replacement. The last test restarts
 * the server with no public address and checks that file URLs use the host the client connected
 * to.
 */
#include "server_fixture.h"

namespace obr::test {
namespace {

using images::kJpeg;
using images::kPng;
using images::kWebp;

class EmpresaTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override { config.publicUrl = "https://api.example.com"; }

    // The file name defaults to a PNG name; the logo test passes a misleading one to show that
    // only the content decides.
    Reply upload(const std::string& token, const std::string& part, const std::string& bytes,
                 const std::string& name = "logo.png")
    {
        return postFile("/empresa/upload_logo.php", part, bytes, name, token);
    }

    // Strips the fixed public address so a logo URL can be fetched from the local server.
    static std::string pathOf(const std::string& url) { return ServerTest::pathOf(url, "https://api.example.com"); }
};

TEST_P(EmpresaTest, ProfileIsSavedPerUser)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");

    auto empty = get("/empresa/get.php", ana);
    ASSERT_EQ(empty.status, 200) << empty.raw;
    EXPECT_EQ(empty.body["empresa"]["nombre_comercial"], "");
    EXPECT_EQ(empty.body["empresa"]["logo_url"], "");

    // The trade name has surrounding blanks. The logo URL is a local Windows path, which the save
    // stores unchanged.
    nlohmann::json profile = {{"nombre_comercial", " Frío Sur "}, {"responsable", "Ana Gómez"},
                              {"telefono", "11 4444-5555"},      {"whatsapp", "+54 9 11 4444-5555"},
                              {"email", "ventas@friosur.com"},   {"direccion", "Mitre 123, Quilmes"},
                              {"matricula", "MAT 1234"},          {"web", "friosur.com.ar"},
                              {"instagram", "@friosur"},          {"logo_url", "C:\\Users\\ana\\logo.png"}};
    auto saved = post("/empresa/save.php", profile, ana);
    ASSERT_EQ(saved.status, 200) << saved.raw;

    auto read = get("/empresa/get.php", ana).body["empresa"];
    EXPECT_EQ(read["nombre_comercial"], "Frío Sur");
    EXPECT_EQ(read["whatsapp"], "+54 9 11 4444-5555");
    EXPECT_EQ(read["logo_url"], "C:\\Users\\ana\\logo.png");

    // Beto sees only his own, empty profile, and his save does not touch Ana's.
    EXPECT_EQ(get("/empresa/get.php", beto).body["empresa"]["nombre_comercial"], "");
    ASSERT_EQ(post("/empresa/save.php", {{"nombre_comercial", "Gas Beto"}}, beto).status, 200);
    EXPECT_EQ(get("/empresa/get.php", ana).body["empresa"]["nombre_comercial"], "Frío Sur");
    EXPECT_EQ(get("/empresa/get.php", beto).body["empresa"]["nombre_comercial"], "Gas Beto");

    // A non-string field refuses the whole save, so the earlier value is still read back.
    auto badType = post("/empresa/save.php", {{"matricula", 1234}}, ana);
    EXPECT_EQ(badType.status, 400);
    EXPECT_EQ(badType.body["error"], "El campo \"matricula\" debe ser un texto.");
    EXPECT_EQ(get("/empresa/get.php", ana).body["empresa"]["matricula"], "MAT 1234");
}

TEST_P(EmpresaTest, LogoIsCheckedStoredAndServed)
{
    const auto token = registerUser("Ana", "ana@example.com");
    struct Case
    {
        std::string name;
        std::string part;
        std::string bytes;
        int status;
        std::string error;
    };
    // 5u << 20 is 5,242,880 bytes (5 MiB). The PNG header on top of that passes the limit, giving
    // 413.
    const std::vector<Case> refused = {
        {"logo.png", "logo", "<svg onload=alert(1)>", 400, "El logo debe ser una imagen PNG, JPEG o WebP."},
        {"logo.png", "imagen", kPng, 400, "Falta el archivo del logo."},
        {"logo.png", "logo", kPng + std::string(5u << 20, '\0'), 413, "El logo no puede superar los 5 MB."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        auto r = upload(token, c.part, c.bytes, c.name);
        EXPECT_EQ(r.status, c.status) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }

    const std::vector<std::pair<std::string, std::string>> accepted = {
        {kPng, "image/png"}, {kJpeg, "image/jpeg"}, {kWebp, "image/webp"}};
    std::string previous;
    for (const auto& [bytes, type] : accepted) {
        SCOPED_TRACE(type);
        // The name does not matter; the content does.
        auto r = upload(token, "logo", bytes, "mi logo.gif");
        ASSERT_EQ(r.status, 200) << r.raw;
        const std::string url = r.body["logo_url"];
        const std::string path = pathOf(url);
        ASSERT_TRUE(path.starts_with("/files/"));
        // The file name after the prefix is at least 64 characters long, so stored names are not
        // short or sequential.
        EXPECT_GE(path.size(), std::string("/files/").size() + 64);
        EXPECT_EQ(get("/empresa/get.php", token).body["empresa"]["logo_url"], url);

        // Served without a token, as stored, with safe headers.
        httplib::Client client("127.0.0.1", m_app->port());
        auto served = client.Get(path);
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        EXPECT_EQ(served->body, bytes);
        EXPECT_EQ(served->get_header_value("Content-Type"), type);
        EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
        // Only the "logo." prefix is checked; the extension follows the detected type, not the
        // uploaded name.
        EXPECT_TRUE(served->get_header_value("Content-Disposition").starts_with("inline; filename=\"logo."));

        // A new logo replaces the old file.
        if (!previous.empty()) {
            EXPECT_EQ(client.Get(previous)->status, 404);
        }
        previous = path;
    }
    httplib::Client client("127.0.0.1", m_app->port());
    // A well-formed name that was never stored gets 404 with the JSON error body. A path with ".."
    // does not reach files outside storage.
    auto guessed = client.Get("/files/" + std::string(64, '0') + ".png");
    EXPECT_EQ(guessed->status, 404);
    EXPECT_EQ(nlohmann::json::parse(guessed->body)["ok"], false);
    EXPECT_EQ(client.Get("/files/../app.db")->status, 404);
}

TEST_P(EmpresaTest, WithoutPublicUrlAddressesFollowTheHostTheClientUsed)
{
    // Restart without a configured public address.
    stopServer();
    // Port 0 lets the server pick a free port, read back through port(). The database reopens the
    // same scratch storage.
    app::ServerConfig config;
    config.port = 0;
    m_app = std::make_unique<app::ServerApp>(config, store::Database::open(m_scratch->spec()));
    // The port must be bound before the worker thread starts serving, or the requests below could
    // find nothing listening.
    ASSERT_TRUE(m_app->bind());
    m_thread = std::thread([this] { m_app->run(); });

    const auto token = registerUser("Ana", "ana@example.com");
    auto r = upload(token, "logo", kPng);
    ASSERT_EQ(r.status, 200) << r.raw;
    const std::string url = r.body["logo_url"];
    EXPECT_TRUE(url.starts_with("http://127.0.0.1:" + std::to_string(m_app->port()) + "/files/")) << url;
}

INSTANTIATE_TEST_SUITE_P(Backends, EmpresaTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
