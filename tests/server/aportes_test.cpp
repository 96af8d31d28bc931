/*
 * Tests the technical-centre contribution flow: the upload route's size limit and its recognition
 * of file type by content, download of a stored upload with range requests, refusal of oversized
 * bodies at the transport over raw sockets, and creating and listing contributions. SetUp sets a
 * public URL so returned upload URLs can be turned back into paths. It registers Ana and, in one
 * database write, seeds a category, a brand, a model, and a second model of the same brand under
 * another category.
 */
#include "app/catalogue_writer.h"
#include "raw_http.h"
#include "server_fixture.h"

#include <chrono>

namespace obr::test {
namespace {

using namespace std::chrono_literals;

// 30 << 20 is 31457280 bytes, 30 MiB.
constexpr std::size_t kLimit = 30u << 20;
// What the upload route lets through besides the file: the multipart framing.
constexpr std::size_t kRouteLimit = kLimit + 64 * 1024;
// Starts with the PDF signature, so these few bytes are recognised as a PDF.
const std::string kPdf = "%PDF-1.4\n%demo\n";

class AportesTest : public ServerTest
{
protected:
    // `pathOf` strips this origin from the URLs the upload returns.
    void configure(app::ServerConfig& config) override { config.publicUrl = "https://api.example.com"; }

    void SetUp() override
    {
        ServerTest::SetUp();
        // When the base SetUp skipped the test, the seeding is not done.
        if (IsSkipped())
            return;
        m_ana = registerUser("Ana", "ana@example.com");
        m_app->db().write([&](store::Connection& c) {
            app::CatalogueWriter w(c);
            m_categoria = w.categoria("Calefones");
            m_marca = w.marca("Termora");
            m_modelo = w.modelo(m_categoria, m_marca, "Aurora 14", "", "", std::nullopt, std::nullopt);
            const auto otra = w.categoria("Calderas");
            // Same brand but another category, used to check that a model must belong to the
            // chosen category.
            m_modeloDeOtraCategoria = w.modelo(otra, m_marca, "Brasa 24", "", "", std::nullopt, std::nullopt);
        });
    }

    Reply upload(const std::string& token, const std::string& bytes, const std::string& name = "manual.pdf")
    {
        return postFile("/centro-tecnico/aporte_upload.php", "archivo", bytes, name, token);
    }

    static std::string pathOf(const std::string& url) { return ServerTest::pathOf(url, "https://api.example.com"); }

    // The `mime_type` and `tamano_bytes` here are wrong on purpose; the listing later shows the
    // stored upload's values instead. The padded title checks trimming.
    nlohmann::json aporte(const std::string& url)
    {
        return {{"categoria_id", m_categoria},
                {"marca_id", m_marca},
                {"modelo_id", m_modelo},
                {"marca_sugerida", ""},
                {"modelo_sugerido", ""},
                {"tipo", "manual"},
                {"titulo", " Manual de service "},
                {"descripcion", "Escaneado"},
                {"archivo_url", url},
                {"mime_type", "text/html"},
                {"tamano_bytes", 1}};
    }

    std::string m_ana;
    std::int64_t m_categoria = 0, m_marca = 0, m_modelo = 0, m_modeloDeOtraCategoria = 0;
};

TEST_P(AportesTest, UploadsAreLimitedTo30MiBAndRecognisedByContent)
{
    struct Case
    {
        std::string name;
        std::string bytes;
        int status;
        std::string type; // or the refusal
    };
    // The total is kLimit + 1 bytes behind a valid PDF header, so only the size can cause the
    // refusal.
    const std::string tooBig = kPdf + std::string(kLimit + 1 - kPdf.size(), 'x');
    // File names are ignored and content decides. An .exe holding PDF bytes is a PDF, and a .jpg
    // with a PNG signature is a PNG. Executable, HTML and SVG content is refused with 415. The MP4
    // literal is given length 12 so its leading NULs are kept.
    const std::vector<Case> cases = {
        {"a.pdf", tooBig, 413, "El archivo debe pesar menos de 30 MB."},
        {"a.pdf", "", 400, "El archivo está vacío."},
        {"a.pdf", "<!DOCTYPE html><script>alert(1)</script>", 415, ""},
        {"setup.pdf", "MZ\x90\x00\x03" + std::string(64, '\0'), 415, ""},
        {"a.svg", "<svg xmlns='http://www.w3.org/2000/svg' onload='alert(1)'/>", 415, ""},
        {"manual.exe", kPdf, 200, "application/pdf"},
        {"clip.mp4",
         std::string("\0\0\0\x18"
                     "ftypisom",
                     12)
             + std::string(32, '\0'),
         200, "video/mp4"},
        {"foto.jpg", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(32, '\1'), 200, "image/png"},
        {"planilla.xlsx", std::string("PK\x03\x04", 4) + std::string(32, '\0'), 200,
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.bytes.size()));
        auto r = upload(m_ana, c.bytes, c.name);
        EXPECT_EQ(r.status, c.status) << r.raw.substr(0, 300);
        if (c.status != 200) {
            EXPECT_EQ(r.body["ok"], false);
            // An empty `type` on a refusal means its message is not checked.
            if (!c.type.empty()) {
                EXPECT_EQ(r.body["error"], c.type);
            }
            continue;
        }
        EXPECT_EQ(r.body["data"]["mime_type"], c.type);
        EXPECT_EQ(r.body["data"]["tamano_bytes"], c.bytes.size());
    }

    // Exactly 30 MiB is taken, downloads whole, and answers a range request with its slice.
    std::string exact = kPdf + std::string(kLimit - kPdf.size(), '\0');
    // A varying byte every 4099 positions (i % 251) makes a truncated or shifted download compare
    // unequal.
    for (std::size_t i = kPdf.size(); i < exact.size(); i += 4099)
        exact[i] = static_cast<char>(i % 251);
    // The directory part of the name is dropped: the download offers plain "grande.pdf".
    auto r = upload(m_ana, exact, "../../grande.pdf");
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body["data"]["tamano_bytes"], kLimit);
    const std::string path = pathOf(r.body["data"]["url"]);
    // A plain client with no token fetches the file.
    httplib::Client client("127.0.0.1", m_app->port());
    auto whole = client.Get(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_TRUE(whole->body == exact) << "the download differs from the upload (" << whole->body.size() << " bytes)";
    EXPECT_EQ(whole->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(whole->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(whole->get_header_value("Content-Disposition"), "attachment; filename=\"grande.pdf\"");
    // Byte ranges are inclusive, so 20000000–20000099 is 100 bytes and the answer is 206 Partial
    // Content.
    auto part = client.Get(path, {{"Range", "bytes=20000000-20000099"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_TRUE(part->body == exact.substr(20000000, 100));
}

// The route's own limit holds at the transport, in the route's words: a body announced
// larger is refused before any of it is sent, a chunked one is cut off once it passes
// the limit, and a body is read only as far as its Content-Length says.
TEST_P(AportesTest, AnOversizedUploadIsRefusedBeforeItIsRead)
{
    // Headers are left open so each block adds its own framing and the blank line.
    const std::string head = "POST /centro-tecnico/aporte_upload.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer "
        + m_ana + "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n";
    const auto refusedAsTooLarge = [](const RawAnswer& a) {
        EXPECT_EQ(a.status, 413);
        EXPECT_EQ(nlohmann::json::parse(a.body)["error"], "El archivo debe pesar menos de 30 MB.");
    };
    {
        RawConnection conn(m_app->port());
        // One byte over the route limit is announced and no body sent: a 413 must arrive and the
        // connection close without waiting for data.
        conn.send(head + "Content-Length: " + std::to_string(kRouteLimit + 1) + "\r\n\r\n");
        RawAnswer a;
        ASSERT_TRUE(conn.read(a, false, 5s));
        refusedAsTooLarge(a);
        EXPECT_TRUE(conn.closedWithin(5s));
    }
    {
        // At the limit the server waits for the body.
        RawConnection conn(m_app->port());
        // Exactly at the limit, no answer within a second shows the server is still waiting for
        // the body rather than refusing.
        conn.send(head + "Content-Length: " + std::to_string(kRouteLimit) + "\r\n\r\n");
        RawAnswer a;
        EXPECT_FALSE(conn.read(a, false, 1s)) << a.status;
    }
    {
        // Another upload route keeps its own limit and words.
        RawConnection conn(m_app->port());
        // The profile image route allows 2 MiB plus the same 64 KiB of framing; one byte more is
        // refused in that route's words.
        conn.send("POST /account/upload_profile_image.php HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + m_ana
                  + "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
                  + std::to_string((2u << 20) + 64 * 1024 + 1) + "\r\n\r\n");
        RawAnswer a;
        ASSERT_TRUE(conn.read(a, false, 5s));
        EXPECT_EQ(a.status, 413);
        EXPECT_EQ(nlohmann::json::parse(a.body)["error"], "La foto de perfil no puede superar los 2 MB.");
    }
    {
        // Chunked, no length announced: refused once past the limit, long before 48 MiB went out.
        RawConnection conn(m_app->port());
        conn.send(head + "Transfer-Encoding: chunked\r\n\r\n");
        // Chunk size 0x40000 is 262144 bytes, 256 KiB per chunk.
        const std::string chunk = "40000\r\n" + std::string(0x40000, 'x') + "\r\n";
        std::size_t sent = 0;
        RawAnswer a;
        bool answered = false;
        // After each chunk, the loop waits 2 ms for an answer and stops at 48 MiB if none comes.
        while (!answered && sent < (48u << 20)) {
            conn.send(chunk);
            sent += 0x40000;
            answered = conn.read(a, false, 2ms);
        }
        ASSERT_TRUE(answered || conn.read(a, false, 5s)) << "no answer after " << sent << " bytes";
        refusedAsTooLarge(a);
        // The refusal must come before 40 MiB went out, well under the 48 MiB the loop would send.
        EXPECT_LT(sent, std::size_t(40u << 20));
    }
    // Counts stored contribution files, to show the malformed requests below stored nothing.
    const auto stored = [&] {
        return m_app->db().read([](store::Connection& c) {
            return c.queryOne("SELECT COUNT(*) FROM files WHERE purpose = 'aporte'")->integer(0);
        });
    };
    const auto before = stored();
    const std::string file = kPdf + std::string(kLimit + 1, 'x');
    const std::string multipart
        = "--XyZ\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"a.pdf\"\r\n\r\n" + file + "\r\n--XyZ--\r\n";
    // With Content-Length 100, only a cut-off multipart head is the body. With no length, the body
    // is empty. Either way the upload is malformed and answered with 400, and the file bytes that
    // follow are not taken as an upload.
    for (const std::string& framing : {std::string("Content-Length: 100\r\n"), std::string()}) {
        // A length that lies, or none: only what it says is the body; the rest is no request.
        SCOPED_TRACE(framing.empty() ? "no length" : framing);
        RawConnection conn(m_app->port());
        conn.send(head + framing + "\r\n" + multipart);
        RawAnswer a;
        ASSERT_TRUE(conn.read(a, false, 5s));
        EXPECT_EQ(a.status, 400) << a.body;
    }
    EXPECT_EQ(stored(), before);
}

TEST_P(AportesTest, AContributionStartsPendingAndOnlyItsAuthorSeesIt)
{
    const auto beto = registerUser("Beto", "beto@example.com");
    // Each user's upload URL; Beto's is later offered by Ana to show that only her own uploads are
    // accepted.
    const std::string url = upload(m_ana, kPdf).body["data"]["url"];
    const std::string betoUrl = upload(beto, kPdf).body["data"]["url"];

    struct Refusal
    {
        nlohmann::json changes;
        std::string error;
    };
    // Clearing both brand and model asks for a brand first; a model from another category counts
    // as missing; a URL that is not one of Ana's uploads, foreign or external, asks for an upload.
    const std::vector<Refusal> refusals = {
        {{{"titulo", "  "}}, "Ingresá un título."},
        {{{"categoria_id", nullptr}}, "Seleccioná una categoría."},
        {{{"marca_id", nullptr}, {"modelo_id", nullptr}},
         "Seleccioná una marca o escribí el nombre de la nueva marca."},
        {{{"modelo_id", nullptr}}, "Seleccioná un modelo o escribí el nombre del nuevo modelo."},
        {{{"modelo_id", m_modeloDeOtraCategoria}}, "El modelo elegido no existe."},
        {{{"tipo", "ejecutable"}}, "El tipo de recurso no es válido."},
        {{{"archivo_url", betoUrl}}, "Subí el archivo antes de enviar el aporte."},
        {{{"archivo_url", "https://otro.example.com/virus.pdf"}}, "Subí el archivo antes de enviar el aporte."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.error);
        auto body = aporte(url);
        body.update(refusal.changes);
        auto r = post("/centro-tecnico/aportes.php", body, m_ana);
        EXPECT_EQ(r.status, 400) << r.raw;
        EXPECT_EQ(r.body["error"], refusal.error);
    }
    // No refused attempt created a contribution.
    EXPECT_TRUE(get("/centro-tecnico/aportes.php", m_ana).body["data"].empty());

    auto created = post("/centro-tecnico/aportes.php", aporte(url), m_ana);
    ASSERT_EQ(created.status, 200) << created.raw;
    EXPECT_GT(created.body["id"].get<std::int64_t>(), 0);
    // Brand and model are proposed as free text instead of ids; the padded brand name checks
    // trimming.
    auto proposed = aporte(url);
    proposed.update({{"marca_id", nullptr},
                     {"modelo_id", nullptr},
                     {"marca_sugerida", " Hidrosur "},
                     {"modelo_sugerido", "HS 80"},
                     {"tipo", "despiece"}});
    ASSERT_EQ(post("/centro-tecnico/aportes.php", proposed, m_ana).status, 200);

    auto mine = get("/centro-tecnico/aportes.php", m_ana).body["data"];
    ASSERT_EQ(mine.size(), 2u);
    // Newest first: the proposal has no linked brand, so its brand name is empty while the
    // suggested names are kept.
    EXPECT_EQ(mine[0]["marca_nombre"], "");
    EXPECT_EQ(mine[0]["marca_sugerida"], "Hidrosur");
    EXPECT_EQ(mine[0]["modelo_sugerido"], "HS 80");
    EXPECT_EQ(mine[1]["id"], created.body["id"]);
    EXPECT_EQ(mine[1]["estado"], "pendiente");
    EXPECT_EQ(mine[1]["titulo"], "Manual de service");
    EXPECT_EQ(mine[1]["marca_nombre"], "Termora");
    EXPECT_EQ(mine[1]["modelo_nombre"], "Aurora 14");
    EXPECT_EQ(mine[1]["archivo_url"], url);
    // What the file is comes from the stored upload, not from the request.
    EXPECT_EQ(mine[1]["mime_type"], "application/pdf");
    EXPECT_EQ(mine[1]["tamano_bytes"], kPdf.size());

    EXPECT_TRUE(get("/centro-tecnico/aportes.php", beto).body["data"].empty());
    EXPECT_EQ(get("/centro-tecnico/aportes.php").status, 401);
    // Not in the library until reviewed.
    auto search = get("/centro-tecnico/buscar.php?q=service", m_ana).body["data"];
    EXPECT_TRUE(search["recursos"].empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, AportesTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
