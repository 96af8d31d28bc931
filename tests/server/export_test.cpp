/*
 * Tests the account data export, both the HTTP endpoint and the server's export command, once per
 * available storage backend. Each test registers accounts, fills them through the API, downloads
 * the ZIP and unpacks it in memory with libzip. A small CSV parser checks line endings and
 * quoting, and `records` turns each CSV into header-keyed maps after checking the BOM. The command
 * tests start the server binary through a shell pipe against the same scratch database and compare
 * its archive with the endpoint's. SetUp creates a per-process temporary directory for the files
 * the command writes, and TearDown deletes it.
 */
#include "server_fixture.h"

#include "util/time.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/wait.h>

namespace obr::test {
namespace {

// The UTF-8 byte order mark, three bytes; `records` skips exactly three bytes before parsing.
constexpr const char* kBom = "\xEF\xBB\xBF";

// Every entry of a ZIP held in memory, read back with libzip: name -> bytes.
std::map<std::string, std::string> unzip(const std::string& bytes)
{
    std::map<std::string, std::string> out;
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip reads the string's buffer in place without owning it, so `bytes` must
    // outlive the archive, which is closed before returning.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    EXPECT_NE(src, nullptr);
    if (!src)
        return out;
    // ZIP_CHECKCONS makes the open itself reject an inconsistent archive instead of letting its
    // entries read wrong.
    zip_t* zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(zip, nullptr) << zip_error_strerror(&error);
    if (!zip) {
        // The open failed, so the caller still owns the source and must free it; on success
        // zip_close releases it.
        zip_source_free(src);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        // The buffer is sized to the entry's uncompressed size and the read must fill it exactly,
        // so a short read fails the check.
        std::string data(st.size, '\0');
        EXPECT_EQ(zip_fread(f, data.data(), data.size()), static_cast<zip_int64_t>(data.size())) << st.name;
        zip_fclose(f);
        // Keyed by the stored name, directories included, as in "archivos/logo.png".
        out[st.name] = std::move(data);
    }
    zip_close(zip);
    return out;
}

// Reads raw bytes; a missing file gives an empty string, which unzip then fails to open.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// RFC 4180: quoted fields may hold commas, doubled quotes and line breaks; records end in CRLF.
using Csv = std::vector<std::vector<std::string>>;
// A quote opens a quoted field only at the start of a cell. Inside it, a doubled quote adds one
// quote and any other quote closes the field, so commas and CRLF there stay data. Outside quotes a
// comma ends the cell and only CR followed by LF ends the record; a lone CR or LF is kept.
// Example: `a,"b""c"` then CRLF gives one row {"a", `b"c`}.
Csv parseCsv(std::string_view text)
{
    Csv rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                cell += ch;
            }
        } else if (ch == '"' && cell.empty()) {
            quoted = true;
        } else if (ch == ',') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            ++i;
        } else {
            cell += ch;
        }
    }
    EXPECT_FALSE(quoted) << "unterminated quote";
    // A last record without CRLF stays in row and cell and never reaches rows, so only this check
    // reports it.
    EXPECT_TRUE(row.empty() && cell.empty()) << "the last record has no CRLF";
    return rows;
}

// A CSV file of the archive as records of header -> value; checks the BOM and the header.
std::vector<std::map<std::string, std::string>> records(const std::map<std::string, std::string>& files,
                                                        const std::string& name)
{
    std::vector<std::map<std::string, std::string>> out;
    const auto it = files.find(name);
    EXPECT_NE(it, files.end()) << name;
    if (it == files.end())
        return out;
    EXPECT_TRUE(it->second.starts_with(kBom)) << name << " lacks the UTF-8 BOM";
    const auto rows = parseCsv(std::string_view(it->second).substr(3));
    EXPECT_FALSE(rows.empty()) << name << " lacks its header";
    // Row 0 is the header. A row of a different width fails the check, and only the columns
    // present in both are kept.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << name << " row " << r;
        std::map<std::string, std::string> record;
        for (std::size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c)
            record[rows[0][c]] = rows[r][c];
        out.push_back(std::move(record));
    }
    return out;
}

// exitCode stays -1 when popen fails or the process does not exit normally.
struct Run
{
    int exitCode = -1;
    std::string output;
};

Run runServer(const std::string& args)
{
    // Only the binary path is quoted here; args go in as written, so callers quote their own
    // values. stderr is merged into the output and stdin reads as empty.
    const std::string command = std::string("'") + OBRANOVA_SERVER_BIN + "' " + args + " 2>&1 </dev/null";
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        run.output.append(buf, n);
    const int status = pclose(pipe);
    // WEXITSTATUS is only meaningful after a normal exit, so a process ended by a signal reports
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A value a spreadsheet would run as a formula; the export must prefix it with an apostrophe.
const std::string kFormula = "=HYPERLINK(\"http://x.example/\",\"clic\")";
// An accent, embedded quotes and a CRLF: the note round-trips only if the field is quoted and its
// quotes doubled.
const std::string kNote = "Portón verde, timbre \"B\"\r\nllamar antes";

class ExportTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The process id keeps parallel test processes apart; the directory is cleared first in
        // case an earlier run left files.
        m_dir = std::filesystem::temp_directory_path() / ("obranova-export-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
        ServerTest::TearDown();
    }

    // A client with accents, one whose name looks like a formula, a quote with a material
    // line, a payment, a reminder, the company profile, a logo and a profile picture.
    void fill(const std::string& token, const std::string& who)
    {
        // Every value carries `who`, so one account's archive can be searched for the other
        // account's name.
        auto a = post("/clientes/save.php",
                      {{"nombre", "José " + who}, {"apellido", "Ñandú"}, {"observaciones", kNote}}, token);
        ASSERT_EQ(a.status, 200) << a.raw;
        ASSERT_EQ(post("/clientes/save.php", {{"nombre", kFormula}, {"apellido", who}}, token).status, 200);
        auto quote = post("/presupuestos/save.php",
                          {{"cliente_id", a.body["id"]}, {"trabajo", "Calefón de " + who}, {"total", 1500.5}}, token);
        ASSERT_EQ(quote.status, 200) << quote.raw;
        const auto quoteId = quote.body["id"];
        // The leading '-' is also expected to get the apostrophe in the export.
        ASSERT_EQ(post("/presupuestos/materiales/save.php",
                       {{"presupuesto_id", quoteId}, {"descripcion", "-Caño 1/2\""}, {"cantidad", 2.5}}, token)
                      .status,
                  200);
        ASSERT_EQ(post("/presupuestos/pagos/save.php",
                       {{"presupuesto_id", quoteId}, {"monto", 100}, {"fecha", "2026-03-09"}}, token)
                      .status,
                  200);
        ASSERT_EQ(post("/reminders/save.php",
                       {{"id", ""}, {"titulo", "Visita " + who}, {"fecha", "2026-12-15"}, {"hora", ""},
                        {"estado", "pendiente"}},
                       token)
                      .status,
                  200);
        ASSERT_EQ(post("/empresa/save.php", {{"nombre_comercial", "Gas " + who}}, token).status, 200);
        ASSERT_EQ(postFile("/empresa/upload_logo.php", "logo", images::kPng, "logo.png", token).status, 200);
        ASSERT_EQ(postFile("/account/upload_profile_image.php", "profile_image", images::kJpeg, "yo.jpg", token).status,
                  200);
    }

    std::filesystem::path m_dir;
};

TEST_P(ExportTest, TheArchiveHoldsOnlyTheSignedInAccountsDataAsSafeCsv)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    fill(ana, "Ana");
    fill(beto, "Beto");
    // A negative amount is data, not a formula: a numeric column never gets the apostrophe.
    m_app->db().write([](store::Connection& c) {
        // The column holds cents, so -50000 must come out as "-500.00".
        c.execute("UPDATE presupuestos SET costo_otros_cents = -50000 WHERE trabajo = 'Calefón de Ana'");
    });

    // The file name's date comes from the server clock; taking it before and after the request
    // covers a day change in between.
    const auto before = util::formatTimestamp(util::nowSeconds()).substr(0, 10);
    auto r = get("/account/export_data.php", ana);
    const auto after = util::formatTimestamp(util::nowSeconds()).substr(0, 10);
    ASSERT_EQ(r.status, 200) << r.raw.substr(0, 300);
    EXPECT_EQ(r.headers.find("Content-Type")->second, "application/zip");
    const auto disposition = r.headers.find("Content-Disposition")->second;
    EXPECT_TRUE(disposition == "attachment; filename=\"obranova-datos-" + before + ".zip\""
                || disposition == "attachment; filename=\"obranova-datos-" + after + ".zip\"")
        << disposition;
    EXPECT_EQ(r.headers.find("Cache-Control")->second, "no-store");

    const auto files = unzip(r.raw);
    std::set<std::string> names;
    for (const auto& [name, _] : files)
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"README.txt", "cuenta.csv", "clientes.csv", "presupuestos.csv",
                                            "materiales.csv", "pagos.csv", "recordatorios.csv", "empresa.csv",
                                            "archivos/logo.png", "archivos/perfil.jpg"}));
    // Nothing of the other account anywhere, not even in a file nobody parses.
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(bytes.find("Beto"), std::string::npos) << name;
    EXPECT_EQ(files.at("archivos/logo.png"), images::kPng);
    EXPECT_EQ(files.at("archivos/perfil.jpg"), images::kJpeg);
    EXPECT_NE(files.at("README.txt").find("apóstrofo"), std::string::npos);

    const auto clientes = records(files, "clientes.csv");
    ASSERT_EQ(clientes.size(), 2u);
    EXPECT_EQ(clientes[0].at("nombre"), "José Ana");
    EXPECT_EQ(clientes[0].at("apellido"), "Ñandú");
    EXPECT_EQ(clientes[0].at("observaciones"), kNote);
    // Clients come back in creation order; the second one's formula-like name gains the
    // apostrophe.
    EXPECT_EQ(clientes[1].at("nombre"), "'" + kFormula);

    const auto quotes = records(files, "presupuestos.csv");
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].at("trabajo"), "Calefón de Ana");
    // Money columns are written with two decimals: 1500.5 becomes "1500.50".
    EXPECT_EQ(quotes[0].at("total"), "1500.50");
    EXPECT_EQ(quotes[0].at("costo_otros"), "-500.00");
    // Ids link the files: each quote's cliente_id equals its client's id column.
    EXPECT_EQ(quotes[0].at("cliente_id"), clientes[0].at("id"));

    const auto materiales = records(files, "materiales.csv");
    ASSERT_EQ(materiales.size(), 1u);
    EXPECT_EQ(materiales[0].at("descripcion"), "'-Caño 1/2\"");
    // Quantities are not padded to two decimals, unlike money.
    EXPECT_EQ(materiales[0].at("cantidad"), "2.5");
    EXPECT_EQ(materiales[0].at("presupuesto_id"), quotes[0].at("id"));

    const auto pagos = records(files, "pagos.csv");
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0].at("monto"), "100.00");
    EXPECT_EQ(pagos[0].at("fecha"), "2026-03-09");

    const auto reminders = records(files, "recordatorios.csv");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].at("titulo"), "Visita Ana");

    const auto empresa = records(files, "empresa.csv");
    ASSERT_EQ(empresa.size(), 1u);
    EXPECT_EQ(empresa[0].at("nombre_comercial"), "Gas Ana");
    const auto cuenta = records(files, "cuenta.csv");
    ASSERT_EQ(cuenta.size(), 1u);
    EXPECT_EQ(cuenta[0].at("email"), "ana@example.com");

    // The other account's archive is its own.
    const auto other = unzip(get("/account/export_data.php", beto).raw);
    const auto otherClients = records(other, "clientes.csv");
    ASSERT_EQ(otherClients.size(), 2u);
    EXPECT_EQ(otherClients[0].at("nombre"), "José Beto");
    for (const auto& [name, bytes] : other)
        EXPECT_EQ(bytes.find("Ana"), std::string::npos) << name;
}

TEST_P(ExportTest, AnAccountWithoutDataGetsHeadersOnlyAndCallsWithoutASessionAreRefused)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto files = unzip(get("/account/export_data.php", ana).raw);
    for (const char* name : {"clientes.csv", "presupuestos.csv", "materiales.csv", "pagos.csv", "recordatorios.csv",
                             "empresa.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(records(files, name).empty());
        // Even with no rows, each CSV holds a header row ended by CRLF.
        EXPECT_NE(files.at(name).find("\r\n"), std::string::npos) << "header row";
    }
    EXPECT_EQ(files.count("archivos/logo.png"), 0u);

    struct Case
    {
        std::string method, token;
        int status;
        std::string error;
    };
    // No token, a well-formed but unknown token, and a valid session with the wrong method.
    for (const auto& c : std::vector<Case>{
             {"GET", "", 401, "Falta el token de sesión. Iniciá sesión nuevamente."},
             {"GET", std::string(64, 'a'), 401, "La sesión venció. Volvé a iniciar sesión."},
             {"POST", ana, 405, "Método no permitido para este recurso."},
         }) {
        SCOPED_TRACE(c.method + " " + c.token.substr(0, 4));
        // The POST case sends a JSON body so it reaches the method check rather than failing on
        // parsing.
        auto r = send(c.method, "/account/export_data.php", c.method == "POST" ? "{}" : "", c.token);
        EXPECT_EQ(r.status, c.status) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }
}

TEST_P(ExportTest, TheCommandWritesTheSameArchiveAndReplacesAFileOnlyWithForce)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    fill(ana, "Ana");
    fill(beto, "Beto");
    // The command opens the fixture's scratch database, the same one the endpoint reads.
    const std::string db = "--database '" + m_scratch->spec() + "'";
    const auto target = m_dir / "ana.zip";

    // The address is padded and upper-cased; the test expects it to find Ana's account.
    auto run = runServer("export " + db + " --email ' ANA@example.com ' --to '" + target.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto fromCli = unzip(readFile(target));
    const auto fromApi = unzip(get("/account/export_data.php", ana).raw);
    // Compared as maps of entry name to bytes, so archive metadata such as entry times does not
    // take part.
    EXPECT_EQ(fromCli, fromApi);
    EXPECT_EQ(records(fromCli, "clientes.csv").size(), 2u);

    // An existing file stays as it was; --force replaces it; no temporary file is left behind.
    std::filesystem::resize_file(target, 10);
    run = runServer("export " + db + " --email ana@example.com --to '" + target.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("ya existe. Usá --force para reemplazarlo."), std::string::npos) << run.output;
    EXPECT_EQ(std::filesystem::file_size(target), 10u);
    run = runServer("export " + db + " --email beto@example.com --to '" + target.string() + "' --force");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(records(unzip(readFile(target)), "clientes.csv")[0].at("nombre"), "José Beto");

    run = runServer("export " + db + " --email nadie@example.com --to '" + (m_dir / "nadie.zip").string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("No hay ninguna cuenta con el correo nadie@example.com"), std::string::npos)
        << run.output;
    // Missing --email is a usage error, exit code 2, distinct from 1 for a failed export.
    EXPECT_EQ(runServer("export " + db + " --to x.zip").exitCode, 2);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
        left.insert(e.path().filename().string());
    // Only ana.zip remains: the refused runs wrote neither nadie.zip nor any temporary file.
    EXPECT_EQ(left, std::set<std::string>{"ana.zip"});
}

// Every test runs once per backend from availableBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, ExportTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
