/*
 * Tests the server executable's command-line subcommands: create-admin, backup, restore, serve,
 * migrate and seed-demo, plus the time-zone options. runServer runs one command through the shell
 * against the fixture's database and collects its exit code and combined output. SpawnedServer
 * starts a separate serving process when its environment must differ. Results are then checked
 * through the fixture's HTTP helpers or by opening a database file directly. Backup and restore on
 * backends other than SQLite are only checked to refuse with a pointer to the matching external
 * tool.
 */
#include "child_server.h"
#include "server_fixture.h"
#include "store/migrations.h"
#include "util/time.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace obr::test {
namespace {

// exitCode stays -1 when the shell cannot be started or the process ends by a signal.
struct Run
{
    int exitCode = -1;
    std::string output;
};

// Runs the real server executable through the shell, output and errors together.
Run runServer(const std::string& args, const std::string& input = {})
{
    // The executable path is single-quoted, and stderr is merged into stdout so error messages can
    // be searched.
    std::string command = std::string("'") + OBRANOVA_SERVER_BIN + "' " + args + " 2>&1";
    // Input is fed through printf with a trailing newline, so it must not contain a single quote.
    // Without input, stdin is /dev/null, so any prompt reads end-of-file instead of waiting.
    if (!input.empty())
        command = "printf '%s\\n' '" + input + "' | " + command;
    else
        command += " </dev/null";
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    std::size_t n = 0;
    // Reads until end of file, so the command has finished before pclose collects its wait status.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        run.output.append(buf, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Reads "YYYY-MM-DD HH:MM:SS" as if it were UTC, so a wall-clock time turns into seconds that can
// be compared with time() plus an offset. Returns 0 when the text does not parse.
std::time_t parseUtcText(const std::string& text)
{
    std::tm tm{};
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm))
        return 0;
    return timegm(&tm);
}

class CliTest : public ServerTest
{
protected:
    std::string databaseArg() const { return "--database '" + m_scratch->spec() + "'"; }
};

TEST_P(CliTest, CreateAdminReadsThePasswordFromStandardInput)
{
    // Given with capitals, the email later logs in lowercased. The password arrives on stdin and
    // must not be echoed in the output.
    auto run = runServer("create-admin " + databaseArg() + " --email Jefa@Example.com --name 'Jefa Suprema' --super",
                         "clave-admin-1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("clave-admin-1"), std::string::npos);

    auto login = post("/login.php", {{"email", "jefa@example.com"}, {"password", "clave-admin-1"}});
    ASSERT_EQ(login.status, 200) << login.raw;
    EXPECT_EQ(login.body["user"]["role"], "admin");
    EXPECT_EQ(login.body["user"]["is_super_admin"], true);
    EXPECT_EQ(login.body["user"]["name"], "Jefa Suprema");

    // An existing account is promoted rather than duplicated.
    registerUser("Ana", "ana@example.com", "secreto1");
    // Without --super, an existing account becomes a plain admin, and the new password replaces
    // the old one.
    run = runServer("create-admin " + databaseArg() + " --email ana@example.com --name Ana", "nueva-clave-1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto ana = post("/login.php", {{"email", "ana@example.com"}, {"password", "nueva-clave-1"}});
    EXPECT_EQ(ana.body["user"]["role"], "admin");
    EXPECT_EQ(ana.body["user"]["is_super_admin"], false);

    // "corta" has 5 characters, below the 8 required.
    auto shortPassword = runServer("create-admin " + databaseArg() + " --email b@example.com --name B", "corta");
    EXPECT_NE(shortPassword.exitCode, 0);
    EXPECT_NE(shortPassword.output.find("al menos 8 caracteres"), std::string::npos) << shortPassword.output;
    // Without --email the command fails.
    auto missing = runServer("create-admin " + databaseArg() + " --name B", "clave-admin-1");
    EXPECT_NE(missing.exitCode, 0);
}

TEST_P(CliTest, BackupCopiesTheDatabaseWhileServing)
{
    if (!m_scratch->isSqlite()) {
        auto run = runServer("backup " + databaseArg() + " --to /tmp/never.db");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find("pg_dump"), std::string::npos) << run.output;
        return;
    }
    registerUser("Ana", "ana@example.com");
    registerUser("Beto", "beto@example.com");
    // The copy is written next to the scratch database file.
    const auto target = std::filesystem::path(m_scratch->spec()).parent_path() / "copia.db";
    auto run = runServer("backup " + databaseArg() + " --to '" + target.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto copy = store::Database::open(target.string());
    auto rows = copy->read([](store::Connection& c) { return c.query("SELECT email FROM users ORDER BY email"); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(0), "ana@example.com");
    // SQLite's own check confirms the copy is a consistent file and not just readable.
    auto check = copy->read([](store::Connection& c) { return c.queryOne("PRAGMA integrity_check"); });
    EXPECT_EQ(check->text(0), "ok");

    // Never overwrites an existing file.
    auto again = runServer("backup " + databaseArg() + " --to '" + target.string() + "'");
    EXPECT_NE(again.exitCode, 0);
    EXPECT_NE(again.output.find("ya existe"), std::string::npos) << again.output;
}

// Every table of a SQLite file with its rows, in a stable order: two files hold the same data
// exactly when these are equal.
std::map<std::string, std::vector<std::string>> tableContents(const std::string& path)
{
    // Opens the file through the project's store layer. schema_migrations is left out so files at
    // equal data compare equal. Each row becomes its quoted values joined by '|', so the values 1
    // and 'ana' give 1|'ana'. Rows are ordered by the first column. A table with no columns still
    // appears, with no rows.
    auto db = store::Database::open(path);
    return db->read([](store::Connection& c) {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& t : c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                     "AND name <> 'schema_migrations'")) {
            const std::string table = t.text(0);
            auto& rows = out[table];
            // quote() renders every value, blobs included, as SQL text.
            std::string columns;
            for (const auto& col : c.query("SELECT name FROM pragma_table_info(?)", {table}))
                columns += (columns.empty() ? "" : " || '|' || ") + std::string("quote(\"") + col.text(0) + "\")";
            if (columns.empty())
                continue;
            for (const auto& r : c.query("SELECT " + columns + " FROM \"" + table + "\" ORDER BY 1"))
                rows.push_back(r.text(0));
        }
        return out;
    });
}

TEST_P(CliTest, RestoreBringsBackABackupAndGuardsTheTarget)
{
    if (!m_scratch->isSqlite()) {
        auto run = runServer("restore " + databaseArg() + " --from /tmp/never.db");
        // Exit code 2 here, unlike the 1 used for refusals on SQLite below.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("pg_restore"), std::string::npos) << run.output;
        return;
    }
    const auto dir = std::filesystem::path(m_scratch->spec()).parent_path();
    const std::string token = registerUser("Ana", "ana@example.com");
    registerUser("Beto", "beto@example.com");
    auto created
        = post("/clientes/save.php", {{"nombre", "Ñandú"}, {"apellido", "Pérez"}, {"telefono", "11 5555-0000"}}, token);
    ASSERT_TRUE(created.body.value("ok", false)) << created.body.dump();
    const auto backup = (dir / "copia.db").string();
    ASSERT_EQ(runServer("backup " + databaseArg() + " --to '" + backup + "'").exitCode, 0);

    // Into a new file: the same tables with the same rows.
    const auto fresh = (dir / "nueva" / "recuperada.db").string();
    auto run = runServer("restore --database '" + fresh + "' --from '" + backup + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(tableContents(fresh), tableContents(backup));
    // The temporary ".restaurando" file must not remain after a successful restore.
    EXPECT_FALSE(std::filesystem::exists(fresh + ".restaurando"));

    // A database with accounts is replaced only when asked to.
    const auto before = tableContents(m_scratch->spec());
    // The fixture's database has accounts, so restoring over it without --force fails with exit 1
    // and leaves every row as it was.
    auto refused = runServer("restore " + databaseArg() + " --from '" + fresh + "'");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;
    EXPECT_EQ(tableContents(m_scratch->spec()), before);

    // What cannot be a backup of ours, or comes from a newer server, is refused and changes nothing.
    const auto garbage = (dir / "basura.db").string();
    // Three bad sources, each refused even with --force: a text file, a copy whose
    // schema_migrations names a version above the latest one, and a path that does not exist.
    // After each, the restored file must still match the backup.
    std::ofstream(garbage) << "esto no es una base de datos";
    const auto newer = (dir / "nueva.db").string();
    std::filesystem::copy_file(backup, newer);
    store::Database::open(newer)->write([](store::Connection& c) {
        c.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, 'futuro', 0)",
                  {std::int64_t(store::latestSchemaVersion() + 1)});
    });
    for (const auto& [from, expected] : std::vector<std::pair<std::string, std::string>>{
             {garbage, "no es una copia"}, {newer, "más nueva"}, {(dir / "falta.db").string(), "No existe"}}) {
        auto bad = runServer("restore --database '" + fresh + "' --from '" + from + "' --force");
        EXPECT_EQ(bad.exitCode, 1) << from;
        EXPECT_NE(bad.output.find(expected), std::string::npos) << bad.output;
    }
    EXPECT_EQ(tableContents(fresh), tableContents(backup));

    // A backup made by an older server is brought to the current schema.
    const auto old = (dir / "vieja.db").string();
    {
        auto db = store::Database::open(old);
        // Builds a database migrated only to version 3 and inserts a user using only the columns
        // present at that version.
        store::migrate(*db, 3);
        db->write([](store::Connection& c) {
            c.execute("INSERT INTO users (name, email, email_key, password_hash, created_at) "
                      "VALUES ('Vieja', 'vieja@example.com', 'vieja@example.com', 'x', 1)");
        });
    }
    // With --force the old copy replaces the file, and restore then migrates it to the latest
    // schema version.
    auto forced = runServer("restore --database '" + fresh + "' --from '" + old + "' --force");
    ASSERT_EQ(forced.exitCode, 0) << forced.output;
    auto restored = store::Database::open(fresh);
    EXPECT_EQ(restored->read([](store::Connection& c) {
        return c.queryOne("SELECT MAX(version) FROM schema_migrations")->integer(0);
    }),
              store::latestSchemaVersion());
    auto emails = restored->read([](store::Connection& c) { return c.query("SELECT email FROM users"); });
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].text(0), "vieja@example.com");
}

TEST_P(CliTest, PortInUseIsAClearError)
{
    // The fixture's own server already holds this port, so a second serve must fail with exit 1
    // and name the address.
    auto run = runServer("serve --listen 127.0.0.1:" + std::to_string(m_app->port()) + " " + databaseArg());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("No se pudo escuchar en 127.0.0.1:" + std::to_string(m_app->port())), std::string::npos)
        << run.output;
}

TEST_P(CliTest, MigrateIsIdempotent)
{
    // The fixture's database is already migrated, so this run applies nothing.
    auto run = runServer("migrate " + databaseArg());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Migraciones aplicadas: 0"), std::string::npos) << run.output;
}

TEST_P(CliTest, SeedDemoFillsAnAccountWithNumberedQuotesOfItsOwnClients)
{
    auto run
        = runServer("seed-demo " + databaseArg() + " --email demo@example.com --clients 12 --quotes 60", "demo-clave");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto login = post("/login.php", {{"email", "demo@example.com"}, {"password", "demo-clave"}});
    ASSERT_EQ(login.status, 200) << login.raw;
    const std::string token = login.body["token"];

    auto clients = get("/clientes/list.php", token).body["clientes"];
    auto quotes = get("/presupuestos/list.php", token).body["presupuestos"];
    ASSERT_EQ(clients.size(), 12u);
    ASSERT_EQ(quotes.size(), 60u);
    std::set<std::string> clientIds;
    for (const auto& c : clients)
        clientIds.insert(std::to_string(c["id"].get<std::int64_t>()));
    // Newest first, numbered in date order, each naming one of the account's clients.
    int expectedNumber = 60;
    // "9999" sorts after any date text, so the first quote always passes the check.
    std::string previousDate = "9999";
    for (const auto& q : quotes) {
        // Numbers run from 60 down, one per quote, newest first.
        EXPECT_EQ(q["numero"], std::to_string(expectedNumber--));
        EXPECT_LE(q["fecha"].get<std::string>(), previousDate);
        previousDate = q["fecha"];
        // cliente_id comes as text while client ids are numbers, so the ids are converted to text
        // before comparing.
        EXPECT_TRUE(clientIds.count(q["cliente_id"].get<std::string>())) << q.dump();
        EXPECT_GT(q["total"].get<double>(), 0);
        EXPECT_FALSE(q["trabajo"].get<std::string>().empty());
    }

    // Jobs under way or done carry payments, never more than their total; some still owe.
    int paid = 0, owing = 0, withMaterials = 0;
    for (const auto& q : quotes) {
        const auto id = std::to_string(q["id"].get<std::int64_t>());
        const auto pagos = get("/presupuestos/pagos/list.php?presupuesto_id=" + id, token).body["pagos"];
        // Added in cents: amounts carry cents, and doubles would drift past the total.
        std::int64_t cobrado = 0;
        for (const auto& p : pagos) {
            cobrado += std::llround(p["monto"].get<double>() * 100);
            // Only the first 10 characters of the quote's date, its date part, are compared with
            // the payment date.
            EXPECT_GE(p["fecha"].get<std::string>(), q["fecha"].get<std::string>().substr(0, 10)) << p.dump();
        }
        const std::string estado = q["estado"];
        if (estado == "Pendiente" || estado == "Rechazado") {
            EXPECT_TRUE(pagos.empty()) << q.dump();
        }
        const std::int64_t total = std::llround(q["total"].get<double>() * 100);
        EXPECT_LE(cobrado, total);
        paid += !pagos.empty();
        // Counts finished jobs that are still only partly paid.
        owing += estado == "Finalizado" && cobrado < total;
        withMaterials
            += !get("/presupuestos/materiales/list.php?presupuesto_id=" + id, token).body["materiales"].empty();
    }
    EXPECT_GT(paid, 5);
    EXPECT_GT(owing, 0);
    EXPECT_GT(withMaterials, 5);

    // A second run adds to the same account and carries the numbering on.
    run = runServer("seed-demo " + databaseArg() + " --email demo@example.com --clients 0 --quotes 5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    quotes = get("/presupuestos/list.php", token).body["presupuestos"];
    ASSERT_EQ(quotes.size(), 65u);
    std::set<int> numbers;
    for (const auto& q : quotes)
        numbers.insert(std::stoi(q["numero"].get<std::string>()));
    // 65 distinct numbers with 65 as the highest show that the numbering went on from 60 without
    // reuse.
    EXPECT_EQ(numbers.size(), 65u);
    EXPECT_EQ(*numbers.rbegin(), 65);
}

TEST_P(CliTest, SeedDemoAddsBothKindsOfAdministratorAndSomeActivity)
{
    auto run = runServer("seed-demo " + databaseArg()
                             + " --email demo@example.com --clients 3 --quotes 4 --admin-email jefa@example.com "
                               "--collaborator-email colab@example.com",
                         "demo-clave-1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("jefa@example.com"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("colab@example.com"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("demo-clave-1"), std::string::npos);
    auto jefa = post("/login.php", {{"email", "jefa@example.com"}, {"password", "demo-clave-1"}});
    ASSERT_EQ(jefa.status, 200) << jefa.raw;
    EXPECT_EQ(jefa.body["user"]["is_super_admin"], true);
    auto colab = post("/login.php", {{"email", "colab@example.com"}, {"password", "demo-clave-1"}});
    ASSERT_EQ(colab.status, 200) << colab.raw;
    EXPECT_EQ(colab.body["user"]["role"], "admin");
    EXPECT_EQ(colab.body["user"]["is_super_admin"], false);
    const std::string token = jefa.body["token"];
    auto log = get("/admin/activity.php?module=presupuestos", token);
    ASSERT_EQ(log.status, 200) << log.raw;
    // Four entries, the same number as --quotes 4.
    EXPECT_EQ(log.body["items"].size(), 4u);

    // create-admin without --super would leave no super administrator: refused.
    run = runServer("create-admin " + databaseArg() + " --email jefa@example.com --name Jefa", "otra-clave-1");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("último super administrador"), std::string::npos) << run.output;
    EXPECT_EQ(get("/admin/stats.php", token).status, 200);
}

// The server writes times in the business zone whatever zone its own process runs in.
TEST_P(CliTest, TimesFollowTheBusinessZoneNotTheProcessZone)
{
    const std::string token = registerUser("Ana", "ana@example.com");
    const std::string database = m_scratch->spec();
    struct Case
    {
        std::vector<std::string> env;
        std::vector<std::string> args;
        std::time_t expectedOffset; // business wall clock minus UTC (Argentina: -3 h, no daylight saving)
    };
    // The process zone (TZ) never matters, and the default business zone is -3 h.
    // OBRANOVA_TIMEZONE changes the zone, and the --timezone argument sets it even while TZ points
    // elsewhere.
    const std::vector<Case> cases = {
        {{"TZ=UTC"}, {}, -3 * 3600},
        {{"TZ=Asia/Tokyo"}, {}, -3 * 3600},
        {{"TZ=UTC", "OBRANOVA_TIMEZONE=Asia/Tokyo"}, {}, 9 * 3600},
        {{"TZ=Asia/Tokyo"}, {"--timezone", "UTC"}, 0},
    };
    for (const auto& c : cases) {
        // Each case starts its own child on the same database, so the token from the fixture stays
        // valid.
        SpawnedServer child(database, c.args, c.env);
        ASSERT_GT(child.port(), 0);
        httplib::Client client("127.0.0.1", child.port());
        const auto saved = client.Post("/clientes/save.php", {{"Authorization", "Bearer " + token}},
                                       R"({"nombre":"Zona","apellido":"Horaria"})", "application/json");
        ASSERT_TRUE(saved && saved->status == 200) << (saved ? saved->body : "no answer");
        const auto list = client.Get("/clientes/list.php", {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(list && list->status == 200);
        const auto body = nlohmann::json::parse(list->body);
        // The last client listed is taken to be the one just saved.
        const std::string alta = body["clientes"].back()["fecha_alta"];
        // Worked example: with the -3 h zone, the wall-clock text read as UTC gives about now −
        // 10800 seconds. A 120-second margin allows for the time the request takes.
        const std::time_t expected = std::time(nullptr) + c.expectedOffset;
        EXPECT_LE(std::llabs(parseUtcText(alta) - expected), 120) << alta << " with " << c.env.back();
    }
}

TEST_P(CliTest, UnknownTimeZoneIsRefused)
{
    // An unknown zone name, a relative path and a name with ';' are all refused with exit 2 and
    // the same message.
    for (const char* zone : {"Mars/Olympus_Mons", "../../../etc/passwd", "UTC;rm"}) {
        auto run = runServer("migrate " + databaseArg() + " --timezone '" + std::string(zone) + "'");
        EXPECT_EQ(run.exitCode, 2) << zone;
        EXPECT_NE(run.output.find("Zona horaria desconocida"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CliTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
