/*
 * Exercises the server's administration endpoints over HTTP through the ServerTest fixture, once
 * for each available database backend. AdminTest registers accounts through the API and promotes
 * them with direct SQL. Its helpers wrap status changes, deletion requests, activity-log reads and
 * single-value counts. The tests cover the permission table for each kind of caller, the rules for
 * suspension and reactivation, account deletion that removes owned rows but keeps an anonymised
 * audit, and a schema sweep that makes every user-referencing column be classified. Further tests
 * check activity logging and its filters, alerts and statistics, settings validation and user-list
 * filtering.
 */
#include "api/cuenta_eliminacion.h"
#include "auth/sessions.h"
#include "server_fixture.h"
#include "store/database.h"

#include <array>
#include <functional>
#include <map>
#include <set>

namespace obr::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPassword = "clave-segura-51";

class AdminTest : public ServerTest
{
protected:
    void configure(app::ServerConfig& config) override
    {
        // Lock an e-mail after three wrong passwords, without slowing the suite down.
        config.throttle.slowAfter = 100;
        // The third failed login for one e-mail locks it. The logging test relies on this to
        // produce login_blocked, and the alerts test to raise a security alert.
        config.throttle.lockAfterEmail = 3;
    }

    struct Account
    {
        // The id is read back from /user/me.php with the new token, and defaults to 0 if that
        // reply lacks it.
        std::int64_t id = 0;
        std::string token;
        std::string email;
    };

    // Reads and writes go through the running application's own database, so direct SQL and
    // endpoint calls see the same data.
    store::Database& db() { return m_app->db(); }

    // Registers an account and, for administrators, promotes it as create-admin does.
    Account account(const std::string& name, const std::string& email, const std::string& role = "user",
                    bool super = false)
    {
        Account a;
        a.email = email;
        a.token = registerUser(name, email, kPassword);
        a.id = get("/user/me.php", a.token).body["user"].value("id", std::int64_t(0));
        // Plain users keep the role registration gave them. Any other role is written straight
        // into users, with super stored as 1 or 0.
        if (role != "user")
            db().write([&](store::Connection& c) {
                c.execute("UPDATE users SET role = ?, is_super_admin = ? WHERE id = ?",
                          {role, std::int64_t(super ? 1 : 0), a.id});
            });
        return a;
    }

    std::int64_t count(const std::string& sql, const store::Params& params = {})
    {
        // The result of queryOne is dereferenced without a check, so callers pass queries that
        // always return a row, such as COUNT(*) or COALESCE(MAX(id), 0).
        return db().read([&](store::Connection& c) { return c.queryOne(sql, params)->integer(0); });
    }

    // The default reason "Spam" makes suspend calls pass reason validation; reactivation calls
    // pass "" explicitly.
    Reply setStatus(const std::string& token, std::int64_t userId, const std::string& action,
                    const std::string& reason = "Spam")
    {
        return post("/admin/update_user_status.php", {{"user_id", userId}, {"action", action}, {"reason", reason}},
                    token);
    }

    std::int64_t requestDeletion(const Account& a)
    {
        // The account password is sent twice as confirmation, with the terms accepted.
        auto r = post(
            "/account/request_account_deletion.php",
            {{"email", a.email}, {"password", kPassword}, {"password_confirmation", kPassword}, {"accepted", true}});
        EXPECT_EQ(r.status, 200) << r.raw;
        // Returns the newest pending request id for that user, or 0 through COALESCE if the post
        // created none.
        return count(
            "SELECT COALESCE(MAX(id), 0) FROM account_deletion_requests WHERE user_id = ? AND status = 'pending'",
            {a.id});
    }

    nlohmann::json activity(const std::string& token, const std::string& query = "module=all&limit=400")
    {
        // The default query asks for every module and up to 400 items, enough for any log these
        // tests build.
        auto r = get("/admin/activity.php?" + query, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body;
    }

    // Returns the first matching item in list order, or nullptr. The log lists newest first, so
    // this is the latest event of that type.
    const nlohmann::json* findEvent(const nlohmann::json& items, const std::string& type)
    {
        for (const auto& item : items)
            if (item["event_type"] == type)
                return &item;
        return nullptr;
    }
};

// A refusal must carry the expected status, ok set to false and a non-empty error text.
void expectRefused(const Reply& r, int status)
{
    EXPECT_EQ(r.status, status) << r.raw;
    EXPECT_EQ(r.body["ok"], false) << r.raw;
    EXPECT_FALSE(r.body.value("error", "").empty()) << r.raw;
}

// Every administration endpoint against every kind of caller. A suspended
// administrator whose session survived (suspended outside the panel) is refused too.
TEST_P(AdminTest, RightsTable)
{
    const auto user = account("Usuario", "usuario@example.com");
    // This account is a super administrator whose suspension is written by SQL below, so its
    // session token stays valid.
    const auto suspended = account("Ex Jefa", "exjefa@example.com", "admin", true);
    const auto collaborator = account("Colaborador", "colab@example.com", "admin");
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    // Writing the status directly bypasses the endpoint, which would also end the account's
    // sessions.
    db().write(
        [&](store::Connection& c) { c.execute("UPDATE users SET status = 'suspended' WHERE id = ?", {suspended.id}); });

    // Each caller acts on its own victim and deletion request, so a call that is
    // allowed for one caller leaves the others' cases untouched.
    struct Caller
    {
        const char* name;
        std::string token;
        Account victim;
        std::int64_t request = 0;
    };
    // Anonymous calls carry an empty token.
    std::vector<Caller> callers = {{"anonymous", "", {}},
                                   {"user", user.token, {}},
                                   {"suspended admin", suspended.token, {}},
                                   {"collaborator", collaborator.token, {}},
                                   {"super admin", super.token, {}}};
    for (std::size_t i = 0; i < callers.size(); ++i) {
        callers[i].victim = account("Victima", "victima" + std::to_string(i) + "@example.com");
        callers[i].request = requestDeletion(callers[i].victim);
    }

    // Short names keep the expectation table readable: A means 401, F means 403 and OK means 200.
    enum : int { A = 401, F = 403, OK = 200 };
    struct Row
    {
        const char* method;
        std::string path;
        std::function<nlohmann::json(const Caller&)> body;
        std::array<int, 5> expected; // anonymous, user, suspended admin, collaborator, super admin
    };
    const auto none = [](const Caller&) { return nlohmann::json::object(); };
    // Collaborators may list users, see details, change status and read beta settings. Stats,
    // system settings, beta changes, activity, alerts and deletions are for super administrators
    // only. The version check is open to all, anonymous included.
    const std::vector<Row> table = {
        {"GET", "/admin/stats.php", none, {A, F, F, F, OK}},
        {"GET", "/admin/users.php", none, {A, F, F, OK, OK}},
        {"GET", "/admin/user_detail.php?user_id=" + std::to_string(user.id), none, {A, F, F, OK, OK}},
        {"POST",
         "/admin/update_user_status.php",
         [](const Caller& c) {
             return nlohmann::json{{"user_id", c.victim.id}, {"action", "suspend"}, {"reason", "Spam"}};
         },
         {A, F, F, OK, OK}},
        {"GET", "/admin/system_settings.php", none, {A, F, F, F, OK}},
        {"POST",
         "/admin/system_settings.php",
         [](const Caller&) {
             return nlohmann::json{{"app_version", "1.2.0"}};
         },
         {A, F, F, F, OK}},
        {"GET", "/admin/beta_settings.php", none, {A, F, F, OK, OK}},
        {"POST",
         "/admin/beta_settings.php",
         [](const Caller&) {
             return nlohmann::json{{"allow_register", true}};
         },
         {A, F, F, F, OK}},
        {"GET", "/admin/activity.php?module=all&limit=400", none, {A, F, F, F, OK}},
        {"GET", "/admin/alerts.php", none, {A, F, F, F, OK}},
        {"GET", "/admin/account_deletion_requests.php", none, {A, F, F, F, OK}},
        {"POST",
         "/admin/process_account_deletion.php",
         [](const Caller& c) {
             return nlohmann::json{{"request_id", c.request}};
         },
         {A, F, F, F, OK}},
        {"GET", "/app/version.php", none, {OK, OK, OK, OK, OK}},
    };
    for (const auto& row : table) {
        for (std::size_t i = 0; i < callers.size(); ++i) {
            SCOPED_TRACE(std::string(row.method) + " " + row.path + " as " + callers[i].name);
            // The method string picks the call; GET rows ignore the body function.
            const auto r = std::string(row.method) == "GET" ? get(row.path, callers[i].token)
                                                            : post(row.path, row.body(callers[i]), callers[i].token);
            EXPECT_EQ(r.status, row.expected[i]) << r.raw;
            // ok must be true exactly when the expected status is 200.
            EXPECT_EQ(r.body["ok"], row.expected[i] == OK) << r.raw;
            if (row.expected[i] != OK) {
                EXPECT_FALSE(r.body.value("error", "").empty()) << r.raw;
            }
            // Index 2 is the suspended administrator. Where it is refused with 403, the error must
            // be the suspension message rather than a generic rights refusal.
            if (i == 2 && row.expected[i] == F) {
                EXPECT_EQ(r.body["error"], auth::messages::kSuspended);
            }
        }
    }

    // Refused calls changed nothing; allowed ones did.
    const auto isSuspended = [&](const Account& a) {
        return count("SELECT COUNT(*) FROM users WHERE id = ? AND status = 'suspended'", {a.id}) == 1;
    };
    const auto stillPending = [&](std::int64_t request) {
        return count("SELECT COUNT(*) FROM account_deletion_requests WHERE id = ? AND status = 'pending'", {request})
            == 1;
    };
    // Anonymous, user and suspended admin were refused everywhere, so their victims stay active
    // and their requests pending.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(isSuspended(callers[i].victim)) << callers[i].name;
        EXPECT_TRUE(stillPending(callers[i].request)) << callers[i].name;
    }
    // The collaborator could suspend its victim but not process deletions, so its request is still
    // pending.
    EXPECT_TRUE(isSuspended(callers[3].victim));
    EXPECT_TRUE(stillPending(callers[3].request));
    // Only the super administrator's request was processed.
    EXPECT_FALSE(stillPending(callers[4].request));
}

TEST_P(AdminTest, SuspensionEndsEverySessionAtOnceAndReactivationLetsTheUserBackIn)
{
    const auto collaborator = account("Colaborador", "colab@example.com", "admin");
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    const auto ana = account("Ana", "ana@example.com");
    // A second login gives Ana a second session, so the test shows suspension ends all of them.
    auto second = post("/login.php", {{"email", ana.email}, {"password", kPassword}});
    ASSERT_EQ(second.status, 200);
    const std::string otherToken = second.body["token"];

    // The reason is padded with spaces, and the stored reason comes back trimmed.
    auto r = setStatus(collaborator.token, ana.id, "suspend", "  Uso indebido ");
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body["user"]["status"], "suspended");
    EXPECT_EQ(r.body["user"]["suspension_reason"], "Uso indebido");
    EXPECT_TRUE(r.body["user"]["suspended_at"].is_string());
    for (const auto& token : {ana.token, otherToken})
        EXPECT_EQ(get("/user/me.php", token).status, 401);
    // Suspension deletes the session rows themselves, not just marks them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE user_id = ?", {ana.id}), 0);
    auto login = post("/login.php", {{"email", ana.email}, {"password", kPassword}});
    // Login after suspension is 403 with the suspension message, not 401 as for wrong credentials.
    EXPECT_EQ(login.status, 403) << login.raw;
    EXPECT_EQ(login.body["error"], auth::messages::kSuspended);

    // The status filter value "suspendidos" must return only Ana.
    auto list = get("/admin/users.php?status=suspendidos", super.token);
    ASSERT_EQ(list.body["users"].size(), 1u) << list.raw;
    EXPECT_EQ(list.body["users"][0]["id"], ana.id);

    // Reactivation accepts an empty reason.
    ASSERT_EQ(setStatus(super.token, ana.id, "reactivate", "").status, 200);
    EXPECT_EQ(post("/login.php", {{"email", ana.email}, {"password", kPassword}}).status, 200);
    auto detail = get("/admin/user_detail.php?user_id=" + std::to_string(ana.id), super.token);
    EXPECT_EQ(detail.body["user"]["status"], "active");
    EXPECT_TRUE(detail.body["user"]["suspended_at"].is_null());

    // The search value is the percent-encoded e-mail, with %40 standing for @.
    const auto log = activity(super.token, "module=usuarios&search=ana%40example.com");
    const auto* suspension = findEvent(log["items"], "user_suspended");
    ASSERT_NE(suspension, nullptr) << log.dump();
    EXPECT_EQ((*suspension)["details"]["reason"], "Uso indebido");
    // The actor is the collaborator who suspended, and the subject is Ana.
    EXPECT_EQ((*suspension)["actor_email"], collaborator.email);
    EXPECT_EQ((*suspension)["subject_email"], ana.email);
    EXPECT_NE(findEvent(log["items"], "user_reactivated"), nullptr);
}

TEST_P(AdminTest, WhoMayChangeWhoseAccess)
{
    const auto collaborator = account("Colaborador", "colab@example.com", "admin");
    const auto other = account("Otro colaborador", "otro@example.com", "admin");
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    const auto ana = account("Ana", "ana@example.com");
    struct Case
    {
        const char* what;
        std::string token;
        std::int64_t target;
        std::string action;
        std::string reason;
        int status;
    };
    // Collaborators may not touch administrators, and nobody may suspend themselves. A reason that
    // is blank after trimming, or longer than 250 characters, is 400. An unknown action is 400, a
    // missing account is 404, and reactivating an active account is 409.
    const std::vector<Case> cases = {
        {"a collaborator, a super administrator", collaborator.token, super.id, "suspend", "Spam", 403},
        {"a collaborator, another administrator", collaborator.token, other.id, "suspend", "Spam", 403},
        {"a collaborator, themselves", collaborator.token, collaborator.id, "suspend", "Spam", 403},
        {"a super administrator, themselves", super.token, super.id, "suspend", "Spam", 403},
        {"without a reason", collaborator.token, ana.id, "suspend", "  ", 400},
        {"a reason too long", collaborator.token, ana.id, "suspend", std::string(251, 'x'), 400},
        {"an unknown action", collaborator.token, ana.id, "borrar", "Spam", 400},
        {"an unknown account", collaborator.token, 999999, "suspend", "Spam", 404},
        {"reactivating an active account", collaborator.token, ana.id, "reactivate", "", 409},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(setStatus(c.token, c.target, c.action, c.reason), c.status);
    }
    // None of the refused calls suspended anyone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE status = 'suspended'"), 0);

    // 250 characters is accepted, one fewer than the refused 251-character case, which fixes the
    // limit.
    ASSERT_EQ(setStatus(collaborator.token, ana.id, "suspend", std::string(250, 'x')).status, 200);
    // Suspending an already suspended account is a conflict.
    expectRefused(setStatus(collaborator.token, ana.id, "suspend"), 409);
    // A super administrator may suspend a collaborator administrator.
    ASSERT_EQ(setStatus(super.token, other.id, "suspend").status, 200);
    // The suspended administrator's token now gets 401, because suspension ended its session.
    EXPECT_EQ(get("/admin/users.php", other.token).status, 401);
}

// Two super administrators who suspend each other: the second one has lost the
// right by then, so one active super administrator always remains.
TEST_P(AdminTest, TheLastActiveSuperAdministratorStays)
{
    const auto jefa = account("Jefa", "jefa@example.com", "admin", true);
    const auto segunda = account("Segunda", "segunda@example.com", "admin", true);
    // The first suspension ends Segunda's sessions, so her counter-suspension is rejected as
    // unauthenticated rather than judged on rights.
    ASSERT_EQ(setStatus(jefa.token, segunda.id, "suspend").status, 200);
    EXPECT_EQ(setStatus(segunda.token, jefa.id, "suspend").status, 401);
    // Exactly one active super administrator is left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE is_super_admin = 1 AND status = 'active'"), 1);
}

// Rows of every owned table, for one account.
std::map<std::string, std::int64_t> ownedRows(store::Database& db, std::int64_t userId)
{
    // Counts, per table, the rows whose owning column equals the user id; the map is keyed by
    // table name.
    std::map<std::string, std::int64_t> rows;
    db.read([&](store::Connection& c) {
        for (const auto& t : api::deletion::ownedTables())
            rows[t.table]
                = c.queryOne(std::string("SELECT COUNT(*) FROM ") + t.table + " WHERE " + t.column + " = ?", {userId})
                      ->integer(0);
    });
    return rows;
}

TEST_P(AdminTest, ProcessingADeletionRemovesEveryOwnedRowOfThatAccountOnly)
{
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    // fill gives an account rows in as many owned tables as the endpoints reach, plus one
    // ct_aportes row written by SQL.
    const auto fill = [&](const Account& a) {
        auto client = post("/clientes/save.php", {{"nombre", "Cliente de " + a.email}}, a.token);
        auto quote = post("/presupuestos/save.php",
                          {{"cliente_id", client.body["id"]}, {"trabajo", "Termotanque"}, {"total", 1000}}, a.token);
        const auto quoteId = quote.body["id"];
        ASSERT_EQ(post("/presupuestos/pagos/save.php",
                       {{"presupuesto_id", quoteId}, {"monto", 100}, {"fecha", "2026-03-09"}}, a.token)
                      .status,
                  200);
        ASSERT_EQ(post("/presupuestos/materiales/save.php",
                       {{"presupuesto_id", quoteId}, {"descripcion", "Caño"}, {"cantidad", 2}}, a.token)
                      .status,
                  200);
        ASSERT_EQ(post("/empresa/save.php", {{"nombre_comercial", "Gas " + a.email}}, a.token).status, 200);
        ASSERT_EQ(postFile("/empresa/upload_logo.php", "logo", images::kPng, "logo.png", a.token).status, 200);
        ASSERT_EQ(
            postFile("/account/upload_profile_image.php", "profile_image", images::kJpeg, "yo.jpg", a.token).status,
            200);
        db().write([&](store::Connection& c) {
            // The contribution row is inserted directly with placeholder file values and
            // timestamps of 1.
            c.execute("INSERT INTO ct_aportes (user_id, tipo, titulo, file_key, mime_type, tamano_bytes, created_at, "
                      "updated_at) VALUES (?, 'manual', 'Manual', 'k', 'application/pdf', 1, 1, 1)",
                      {a.id});
        });
        ASSERT_EQ(post("/reminders/save.php",
                       {{"id", ""}, {"titulo", "Visita"}, {"fecha", "2026-12-15"}, {"hora", ""}, {"estado", "pendiente"}},
                       a.token)
                      .status,
                  200);
        ASSERT_EQ(post("/support/create.php", {{"subject", "El logo"}, {"message", "No se ve el logo"}}, a.token).status,
                  200);
        // A reset link, and its e-mail waiting in the outbox.
        ASSERT_EQ(post("/auth/forgot_password.php", {{"email", a.email}}).status, 200);
        // A wrong password leaves a throttle row under the e-mail.
        EXPECT_EQ(post("/login.php", {{"email", a.email}, {"password", "mala"}}).status, 401);
    };
    const auto owner = account("Dueño", "owner@example.com");
    const auto bystander = account("Vecina", "vecina@example.com");
    fill(owner);
    fill(bystander);
    // What an administrator did to the owner stays, anonymised.
    ASSERT_EQ(setStatus(super.token, owner.id, "suspend").status, 200);
    ASSERT_EQ(setStatus(super.token, owner.id, "reactivate", "").status, 200);
    // Suspension ended the owner's sessions, so a fresh login supplies a token to check after
    // deletion.
    auto again = post("/login.php", {{"email", owner.email}, {"password", kPassword}});
    ASSERT_EQ(again.status, 200);
    const std::string ownerToken = again.body["token"];
    const auto request = requestDeletion(owner);

    const auto ownerBefore = ownedRows(db(), owner.id);
    const auto bystanderBefore = ownedRows(db(), bystander.id);
    // Every owned table must start non-empty for the owner, or the deletion check below would pass
    // trivially.
    for (const auto& [table, rows] : ownerBefore)
        EXPECT_GT(rows, 0) << table << ": the fixture should give the owner rows in every owned table";

    auto r = post("/admin/process_account_deletion.php", {{"request_id", request}}, super.token);
    ASSERT_EQ(r.status, 200) << r.raw;
    for (const auto& [table, rows] : ownerBefore)
        EXPECT_EQ(r.body["deleted_tables"].value(table, -1), rows) << table;
    for (const auto& [table, rows] : ownedRows(db(), owner.id))
        EXPECT_EQ(rows, 0) << table;
    // The bystander's counts must be identical, so deletion matched on the owner's id only.
    EXPECT_EQ(ownedRows(db(), bystander.id), bystanderBefore);
    // Throttle and outbox rows are keyed by e-mail, not user id, and are checked separately: the
    // owner's are gone and the bystander's single row stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM login_throttle WHERE throttle_key = 'email:owner@example.com'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM login_throttle WHERE throttle_key = 'email:vecina@example.com'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mail_outbox WHERE recipient = 'owner@example.com'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mail_outbox WHERE recipient = 'vecina@example.com'"), 1);
    EXPECT_EQ(r.body["deleted_tables"].value("support_messages", -1), 1);
    EXPECT_EQ(get("/user/me.php", ownerToken).status, 401);

    // The request stays as the audit, naming nobody; nothing anywhere in the log names the owner.
    auto requests = get("/admin/account_deletion_requests.php", super.token);
    ASSERT_EQ(requests.body["requests"].size(), 1u);
    const auto& kept = requests.body["requests"][0];
    EXPECT_EQ(kept["id"], request);
    EXPECT_EQ(kept["status"], "completed");
    // The completed request keeps its id and status but blanks the name and e-mail.
    EXPECT_EQ(kept["name"], "");
    EXPECT_EQ(kept["email"], "");
    // The whole log is scanned for the owner's e-mail fragment and name across people and detail
    // columns.
    EXPECT_EQ(count("SELECT COUNT(*) FROM activity_log WHERE actor_email LIKE '%owner%' OR subject_email LIKE "
                    "'%owner%' OR details LIKE '%owner%' OR actor_name = 'Dueño' OR subject_name = 'Dueño'"),
              0);
    const auto log = activity(super.token);
    const auto* deleted = findEvent(log["items"], "account_deleted");
    ASSERT_NE(deleted, nullptr);
    // request_id is stored in the details as a string.
    EXPECT_EQ((*deleted)["details"]["request_id"], std::to_string(request));
    EXPECT_EQ((*deleted)["actor_email"], super.email);
    EXPECT_EQ((*deleted)["subject_email"], "");
    const auto* suspension = findEvent(log["items"], "user_suspended");
    ASSERT_NE(suspension, nullptr);
    // The earlier suspension event survives with its subject name blanked.
    EXPECT_EQ((*suspension)["subject_name"], "");

    // Processing the same request again is 409, an unknown id is 404 and a non-numeric id is 400.
    expectRefused(post("/admin/process_account_deletion.php", {{"request_id", request}}, super.token), 409);
    expectRefused(post("/admin/process_account_deletion.php", {{"request_id", 424242}}, super.token), 404);
    expectRefused(post("/admin/process_account_deletion.php", {{"request_id", "x"}}, super.token), 400);
}

TEST_P(AdminTest, ASuperAdministratorCannotProcessTheirOwnDeletion)
{
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    const auto request = requestDeletion(super);
    // The refusal is 403, and the account row must still exist.
    expectRefused(post("/admin/process_account_deletion.php", {{"request_id", request}}, super.token), 403);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE id = ?", {super.id}), 1);
}

// Every column that names an account is either emptied with it or kept on purpose:
// a table added later without a decision fails here.
TEST_P(AdminTest, EveryTableThatNamesAnAccountIsDeletedOrKeptOnPurpose)
{
    std::set<std::pair<std::string, std::string>> found;
    db().read([&](store::Connection& c) {
        if (m_scratch->isSqlite()) {
            for (const auto& t : c.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
                const auto table = t.text(0);
                // The first column is the referenced table and the second the local column, so
                // only foreign keys into users are kept.
                for (const auto& fk : c.query("SELECT \"table\", \"from\" FROM pragma_foreign_key_list(?)", {table}))
                    if (fk.text(0) == "users")
                        found.emplace(table, fk.text(1));
                // Columns named user_id or ending in _user_id count even without a foreign key.
                for (const auto& col : c.query("SELECT name FROM pragma_table_info(?)", {table}))
                    if (col.text(0) == "user_id" || col.text(0).ends_with("_user_id"))
                        found.emplace(table, col.text(0));
            }
        } else {
            // Foreign-key constraints in the current schema that point at users, paired with their
            // local column.
            for (const auto& r : c.query(
                     "SELECT kcu.table_name, kcu.column_name FROM information_schema.table_constraints tc "
                     "JOIN information_schema.key_column_usage kcu ON kcu.constraint_name = tc.constraint_name "
                     "AND kcu.table_schema = tc.table_schema "
                     "JOIN information_schema.constraint_column_usage ccu ON ccu.constraint_name = tc.constraint_name "
                     "AND ccu.table_schema = tc.table_schema "
                     "WHERE tc.constraint_type = 'FOREIGN KEY' AND ccu.table_name = 'users' "
                     "AND tc.table_schema = current_schema()"))
                found.emplace(r.text(0), r.text(1));
            // The underscores are escaped so they match literally in LIKE, and only base tables
            // count, so views are ignored.
            for (const auto& r : c.query("SELECT c.table_name, c.column_name FROM information_schema.columns c "
                                         "JOIN information_schema.tables t ON t.table_name = c.table_name "
                                         "AND t.table_schema = c.table_schema AND t.table_type = 'BASE TABLE' "
                                         "WHERE c.table_schema = current_schema() AND (c.column_name = 'user_id' "
                                         "OR c.column_name LIKE '%\\_user\\_id')"))
                found.emplace(r.text(0), r.text(1));
        }
    });
    // decided unites the tables emptied on deletion with the columns kept on purpose.
    std::set<std::pair<std::string, std::string>> decided;
    for (const auto& t : api::deletion::ownedTables())
        decided.emplace(t.table, t.column);
    for (const auto& k : api::deletion::keptColumns())
        decided.emplace(k.table, k.column);
    // Sanity: the inspection sees the tables we know of.
    EXPECT_TRUE(found.contains({"clientes", "user_id"}));
    EXPECT_TRUE(found.contains({"activity_log", "subject_id"}));
    for (const auto& [table, column] : found)
        EXPECT_TRUE(decided.contains({table, column}))
            << table << "." << column
            << " names an account: add it to ownedTables() or keptColumns() in api/cuenta_eliminacion.cpp";
    // And every decision names a real column.
    for (const auto& [table, column] : decided)
        if (table != "users") {
            EXPECT_TRUE(found.contains({table, column}))
                << table << "." << column << " is listed but not in the schema";
        }
}

TEST_P(AdminTest, RealActionsAreLoggedWithTheirDetailsAndNeverASecret)
{
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    const std::string secret = "Mi-Clave-Secreta-99";
    // Registering with a raw password lets the stored log be searched for it later.
    auto reg = post("/register.php", {{"name", "Beto Díaz"}, {"email", "beto@example.com"}, {"password", secret}});
    ASSERT_EQ(reg.status, 200);
    const std::string beto = reg.body["token"];
    auto login = post("/login.php", {{"email", "beto@example.com"}, {"password", secret}});
    ASSERT_EQ(login.status, 200);
    const std::string loginToken = login.body["token"];
    auto client = post("/clientes/save.php", {{"nombre", "Laura"}, {"apellido", "Pérez"}}, beto);
    auto quote = post("/presupuestos/save.php", {{"cliente_id", client.body["id"]}, {"total", 5000}}, beto);
    const auto quoteId = quote.body["id"];
    // Moving the quote from its default Pendiente to Aceptado is the only status change logged.
    ASSERT_EQ(post("/presupuestos/save.php", {{"id", quoteId}, {"estado", "Aceptado"}}, beto).status, 200);
    // Saving again without a status change is not a status change.
    ASSERT_EQ(post("/presupuestos/save.php", {{"id", quoteId}, {"trabajo", "Otro"}}, beto).status, 200);
    ASSERT_EQ(post("/presupuestos/delete.php", {{"id", quoteId}}, beto).status, 200);
    // After the password change, the deletion request must use the new password.
    ASSERT_EQ(post("/account/change_password.php", {{"current_password", secret}, {"new_password", secret + "x"}}, beto)
                  .status,
              200);
    ASSERT_EQ(post("/account/request_account_deletion.php",
                   {{"email", "beto@example.com"}, {"password", secret + "x"}, {"accepted", true}})
                  .status,
              200);
    // Three wrong passwords lock the e-mail: one security event.
    for (int i = 0; i < 3; ++i)
        post("/login.php", {{"email", "beto@example.com"}, {"password", secret + "-mal"}});

    const auto items = activity(super.token)["items"];
    struct Expected
    {
        const char* type;
        const char* module;
        nlohmann::json details;
    };
    // A null details value skips the exact comparison; that request's details are checked for
    // request_id below instead.
    const std::vector<Expected> expected = {
        {"register", "usuarios", nlohmann::json::object()},
        {"login", "usuarios", nlohmann::json::object()},
        {"client_created", "clientes", {{"nombre", "Laura Pérez"}}},
        {"budget_created", "presupuestos", {{"numero", "1"}, {"cliente", "Laura Pérez"}}},
        {"budget_status_changed", "presupuestos", {{"numero", "1"}, {"from", "Pendiente"}, {"to", "Aceptado"}}},
        {"budget_deleted", "presupuestos", {{"numero", "1"}, {"cliente", "Laura Pérez"}}},
        {"account_deletion_requested", "usuarios", nullptr},
        {"login_blocked", "seguridad", nlohmann::json::object()},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.type);
        const auto* item = findEvent(items, e.type);
        ASSERT_NE(item, nullptr) << items.dump(1);
        EXPECT_EQ((*item)["module"], e.module);
        EXPECT_EQ((*item)["ip_address"], "127.0.0.1");
        EXPECT_FALSE((*item)["action_label"].get<std::string>().empty());
        if (!e.details.is_null()) {
            EXPECT_EQ((*item)["details"], e.details);
        }
        // The blocked-login event names Beto as its subject; every other event names him as the
        // actor.
        const std::string person = e.type == std::string("login_blocked") ? "subject_email" : "actor_email";
        EXPECT_EQ((*item)[person], "beto@example.com");
    }
    std::size_t statusChanges = 0;
    for (const auto& item : items)
        statusChanges += item["event_type"] == "budget_status_changed";
    EXPECT_EQ(statusChanges, 1u);
    EXPECT_FALSE(findEvent(items, "account_deletion_requested")->at("details").value("request_id", "").empty());
    // Newest first.
    EXPECT_EQ(items[0]["event_type"], "login_blocked");

    // Not a trace of the password or of a token in anything stored.
    const auto stored = db().read([](store::Connection& c) {
        std::string all;
        for (const auto& r : c.query("SELECT event_type, action_label, actor_name, actor_email, subject_name, "
                                     "subject_email, ip_address, details FROM activity_log"))
            for (std::size_t i = 0; i < r.size(); ++i)
                all += r.text(i) + "\n";
        return all;
    });
    // Neither password form nor either session token may appear anywhere.
    for (const auto& needle : {secret, std::string("Clave-Secreta"), beto, loginToken})
        EXPECT_EQ(stored.find(needle), std::string::npos) << needle;

    // Filters on the server: by module, by search, and the limit.
    for (const auto& item : activity(super.token, "module=presupuestos")["items"])
        EXPECT_EQ(item["module"], "presupuestos");
    // Three quote events: created, status changed and deleted.
    EXPECT_EQ(activity(super.token, "module=presupuestos")["items"].size(), 3u);
    // LAURA appears only in details, so no match. JEFA%40 decodes to JEFA@ and matches Jefa's
    // e-mail case-insensitively in one event, her registration.
    EXPECT_EQ(activity(super.token, "module=all&search=LAURA")["items"].size(), 0u)
        << "the search looks in people and titles, not in details";
    EXPECT_EQ(activity(super.token, "module=all&search=%25")["items"].size(), 0u) << "a % is a plain character";
    EXPECT_EQ(activity(super.token, "module=all&search=JEFA%40")["items"].size(), 1u);
    const auto limited = activity(super.token, "module=all&limit=2");
    ASSERT_EQ(limited["items"].size(), 2u);
    EXPECT_EQ(limited["items"][0]["event_type"], "login_blocked");
    // The total of 9 is the eight listed events plus Jefa's registration, and it ignores the limit
    // of 2.
    EXPECT_EQ(limited["stats"]["total"], 9);
    EXPECT_EQ(limited["stats"]["security"], 1);
    // Every event happened today, so the daily count equals the total.
    EXPECT_EQ(limited["stats"]["today"], limited["stats"]["total"]);
    // An unknown module name is a 400, not an empty list.
    expectRefused(get("/admin/activity.php?module=inventado", super.token), 400);
}

TEST_P(AdminTest, AlertsFollowTheStateAndTheStatistics)
{
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    const auto ana = account("Ana", "ana@example.com");
    const auto alerts = [&] {
        auto r = get("/admin/alerts.php", super.token);
        EXPECT_EQ(r.status, 200) << r.raw;
        // Every alerts reply in this test must report support as ready.
        EXPECT_EQ(r.body["support_ready"], true);
        return r.body;
    };
    const auto byType = [](const nlohmann::json& body, const std::string& type) -> nlohmann::json {
        for (const auto& item : body["items"])
            if (item["type"] == type)
                return item;
        return nullptr;
    };
    auto quiet = alerts();
    EXPECT_TRUE(quiet["items"].empty());
    // With nothing pending, the list is empty and every summary counter is zero.
    EXPECT_EQ(quiet["summary"], (nlohmann::json{{"pending", 0}, {"critical", 0}, {"warning", 0}}));

    // Four causes follow: a pending deletion request, a suspension, a lock on an unknown e-mail,
    // and a contribution stamped with the current time.
    const auto request = requestDeletion(ana);
    ASSERT_EQ(setStatus(super.token, ana.id, "suspend").status, 200);
    for (int i = 0; i < 3; ++i)
        post("/login.php", {{"email", "nadie@example.com"}, {"password", "mala"}});
    db().write([&](store::Connection& c) {
        c.execute("INSERT INTO ct_aportes (user_id, tipo, titulo, file_key, mime_type, tamano_bytes, created_at, "
                  "updated_at) VALUES (?, 'manual', 'Manual', 'k', 'application/pdf', 1, ?, ?)",
                  {ana.id, std::int64_t(std::time(nullptr)), std::int64_t(std::time(nullptr))});
    });

    auto busy = alerts();
    struct Expected
    {
        const char* type;
        const char* priority;
        const char* target;
    };
    // Security is critical with no target; deletions are a warning pointing to deletions; the
    // others are informational.
    for (const auto& e : std::vector<Expected>{{"security", "critical", ""},
                                               {"account_deletions", "warning", "deletions"},
                                               {"technical_contributions", "info", "centro_tecnico"},
                                               {"users", "info", "users"}}) {
        SCOPED_TRACE(e.type);
        const auto item = byType(busy, e.type);
        ASSERT_TRUE(item.is_object()) << busy.dump(1);
        EXPECT_EQ(item["priority"], e.priority);
        EXPECT_EQ(item["target"], e.target);
        EXPECT_FALSE(item["title"].get<std::string>().empty());
        EXPECT_FALSE(item["message"].get<std::string>().empty());
    }
    // The critical alert sorts first.
    EXPECT_EQ(busy["items"][0]["priority"], "critical");
    // pending counts all four alerts, while critical and warning count one each; the two info
    // alerts fall under neither.
    EXPECT_EQ(busy["summary"], (nlohmann::json{{"pending", 4}, {"critical", 1}, {"warning", 1}}));
    auto stats = get("/admin/stats.php", super.token).body["stats"];
    EXPECT_EQ(stats["alerts_pending"], 4);
    EXPECT_EQ(stats["alerts_unread"], 4);
    EXPECT_EQ(stats["alerts_critical"], 1);
    EXPECT_EQ(stats["alerts_warning"], 1);
    // Only Jefa and Ana exist, and only Jefa is an administrator.
    EXPECT_EQ(stats["total_users"], 2);
    EXPECT_EQ(stats["admins"], 1);

    // An old request turns critical.
    db().write([&](store::Connection& c) {
        // Moving requested_at back by 8 × 86400 seconds ages the request by eight days, past the
        // point where it turns critical.
        c.execute("UPDATE account_deletion_requests SET requested_at = requested_at - 8 * 86400");
    });
    EXPECT_EQ(byType(alerts(), "account_deletions")["priority"], "critical");

    // Each cause cleared, its alert goes.
    ASSERT_EQ(post("/admin/process_account_deletion.php", {{"request_id", request}}, super.token).status, 200);
    db().write([&](store::Connection& c) {
        // Zeroing locked_until ends the lock, which clears the security alert.
        c.execute("UPDATE login_throttle SET locked_until = 0"); // the lock ran out
    });
    EXPECT_TRUE(alerts()["items"].empty()) << "the deleted account took its contribution and suspension with it";
    EXPECT_EQ(get("/admin/stats.php", super.token).body["stats"]["alerts_pending"], 0);
}

TEST_P(AdminTest, SettingsAreValidatedAndPublishedToTheVersionCheck)
{
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    auto before = get("/app/version.php");
    ASSERT_EQ(before.status, 200);
    // Before anything is published, the version reply has no version key, so no client is offered
    // an update.
    EXPECT_FALSE(before.body.contains("version")) << "nothing published yet: no update offered";
    EXPECT_FALSE(get("/admin/system_settings.php", super.token).body["settings"].contains("app_version"));

    struct Case
    {
        nlohmann::json body;
        int status;
    };
    // Versions must be strings of at most three numeric parts. The build suffix +abc is refused
    // while +15 is accepted below. URLs need an http or https scheme, a host and no spaces. Notes
    // stop at 5000 characters, and force_update may not be an array.
    const std::vector<Case> refused = {
        {{{"app_version", ""}}, 400},
        {{{"app_version", "uno.dos"}}, 400},
        {{{"app_version", "1.2.3.4"}}, 400},
        {{{"app_version", "1.2.3+abc"}}, 400},
        {{{"download_page", "www.example.com/descargas"}}, 400},
        {{{"windows_url", "javascript:alert(1)"}}, 400},
        {{{"android_url", "file:///etc/passwd"}}, 400},
        {{{"windows_url", "https://"}}, 400},
        {{{"windows_url", "https://example.com/a b.exe"}}, 400},
        {{{"release_notes", std::string(5001, 'x')}}, 400},
        {{{"force_update", nlohmann::json::array()}}, 400},
        {{{"app_version", 2}}, 400},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.body.dump().substr(0, 80));
        expectRefused(post("/admin/system_settings.php", c.body, super.token), c.status);
    }
    // A refused save stores nothing, not even its valid keys.
    expectRefused(
        post("/admin/system_settings.php", {{"release_notes", "Hola"}, {"windows_url", "ftp://x.com/a"}}, super.token),
        400);
    EXPECT_EQ(get("/admin/system_settings.php", super.token).body["settings"]["release_notes"], "");

    // Accepted input is normalised: the version and message are trimmed, "Sí" becomes true, an
    // upper-case scheme is allowed, and an empty download page is allowed.
    const nlohmann::json settings = {{"app_version", " v1.3.0-beta.2+15 "},
                                     {"force_update", "Sí"},
                                     {"release_notes", "Arreglos varios"},
                                     {"download_page", ""},
                                     {"android_url", "http://example.com/app.apk"},
                                     {"windows_url", "HTTPS://example.com/Obranova-Setup.exe?v=2"},
                                     {"maintenance_mode", false},
                                     {"maintenance_message", " En mantenimiento "}};
    auto saved = post("/admin/system_settings.php", settings, super.token);
    ASSERT_EQ(saved.status, 200) << saved.raw;
    const auto& s = saved.body["settings"];
    EXPECT_EQ(s["app_version"], "v1.3.0-beta.2+15");
    EXPECT_EQ(s["force_update"], true);
    EXPECT_EQ(s["maintenance_message"], "En mantenimiento");
    // A later read returns exactly what the save returned.
    EXPECT_EQ(get("/admin/system_settings.php", super.token).body["settings"], s);

    // Keys left out keep their value.
    ASSERT_EQ(post("/admin/system_settings.php", {{"force_update", 0}}, super.token).status, 200);
    auto version = get("/app/version.php");
    EXPECT_EQ(version.body["version"], "v1.3.0-beta.2+15");
    EXPECT_EQ(version.body["app_version"], "v1.3.0-beta.2+15");
    EXPECT_EQ(version.body["required"], false);
    EXPECT_EQ(version.body["notes"], "Arreglos varios");
    EXPECT_EQ(version.body["windows_url"], "HTTPS://example.com/Obranova-Setup.exe?v=2");

    // The registration switch, as the beta endpoint and as registration sees it.
    auto closed = post("/admin/beta_settings.php", {{"allow_register", false}}, super.token);
    ASSERT_EQ(closed.status, 200);
    EXPECT_EQ(closed.body["allow_register"], false);
    EXPECT_EQ(get("/admin/beta_settings.php", super.token).body["allow_register"], false);
    EXPECT_EQ(
        post("/register.php", {{"name", "Nuevo"}, {"email", "nuevo@example.com"}, {"password", "secreto1"}}).status,
        403);
    // A beta save with no known key is refused.
    expectRefused(post("/admin/beta_settings.php", nlohmann::json::object(), super.token), 400);

    const auto log = activity(super.token, "module=administracion");
    // Three administration events: the full settings save, the force_update save and the
    // registration switch. Refused saves add none.
    ASSERT_EQ(log["items"].size(), 3u) << log.dump(1);
    // The newest event lists only the keys that actually changed.
    EXPECT_EQ(log["items"][0]["details"]["changed"], nlohmann::json::array({"allow_register"}));
    EXPECT_EQ(log["stats"]["admin"], 3);
}

TEST_P(AdminTest, UserListSearchesAndFiltersOnTheServer)
{
    const auto super = account("Jefa", "jefa@example.com", "admin", true);
    const auto ana = account("Ana Gómez", "ana@example.com");
    const auto beto = account("Beto", "beto_1@example.com");
    const auto colab = account("Colaboradora", "colab@example.com", "admin");
    ASSERT_EQ(setStatus(super.token, beto.id, "suspend").status, 200);
    const auto ids = [&](const std::string& query) {
        auto r = get("/admin/users.php" + query, super.token);
        EXPECT_EQ(r.status, 200) << r.raw;
        std::vector<std::int64_t> found;
        for (const auto& u : r.body["users"])
            found.push_back(u["id"]);
        return found;
    };
    using V = std::vector<std::int64_t>;
    // Without filters, all four accounts come back in reverse order of creation.
    EXPECT_EQ(ids(""), (V{colab.id, beto.id, ana.id, super.id}));
    // ADMIN matches the role case-insensitively.
    EXPECT_EQ(ids("?search=ADMIN"), (V{colab.id, super.id}));
    // A numeric search also matches the account id.
    EXPECT_EQ(ids("?search=" + std::to_string(ana.id)), (V{ana.id}));
    // %C3%B3 is ó, so accented names are found.
    EXPECT_EQ(ids("?search=g%C3%B3mez"), (V{ana.id}));
    // The underscore matches only itself, so beto_1 is found and nobody else is.
    EXPECT_EQ(ids("?search=_1"), (V{beto.id})) << "an underscore is a plain character";
    EXPECT_EQ(ids("?status=suspendidos"), (V{beto.id}));
    EXPECT_EQ(ids("?status=activos&role=admin"), (V{colab.id, super.id}));
    // A search that matches nothing gives an empty list, not an error.
    EXPECT_EQ(ids("?status=todos&search=zzz"), V{});
    expectRefused(get("/admin/users.php?status=raro", super.token), 400);

    ASSERT_EQ(post("/clientes/save.php", {{"nombre", "Cliente"}}, ana.token).status, 200);
    // The four quotes total 1000 + 2000 + 500 + 250 = 3750. Aceptado, En ejecución and Finalizado
    // each count once, and Pendiente is in none of the three.
    for (const auto& [total, estado] : std::vector<std::pair<int, const char*>>{
             {1000, "Aceptado"}, {2000, "En ejecución"}, {500, "Finalizado"}, {250, "Pendiente"}})
        ASSERT_EQ(post("/presupuestos/save.php", {{"total", total}, {"estado", estado}}, ana.token).status, 200);
    auto detail = get("/admin/user_detail.php?user_id=" + std::to_string(ana.id), super.token);
    ASSERT_EQ(detail.status, 200) << detail.raw;
    const auto& summary = detail.body["summary"];
    EXPECT_EQ(summary["clientes"], 1);
    EXPECT_EQ(
        summary["presupuestos"],
        (nlohmann::json{{"total", 4}, {"amount_total", 3750}, {"accepted", 1}, {"in_progress", 1}, {"finished", 1}}));
    // Ana has no contributions, so every contribution counter is zero.
    EXPECT_EQ(summary["contributions"], (nlohmann::json{{"total", 0}, {"approved", 0}, {"pending", 0}}));
    // The newest activity for Ana is the last quote she created.
    EXPECT_EQ(detail.body["activity"][0]["action_label"], "Presupuesto creado");
    EXPECT_EQ(detail.body["user"]["email"], "ana@example.com");
    expectRefused(get("/admin/user_detail.php?user_id=999999", super.token), 404);
    // A missing account is 404 and a non-numeric id is 400.
    expectRefused(get("/admin/user_detail.php?user_id=abc", super.token), 400);
}

// The whole suite runs once per backend reported available, and backendName labels each
// instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, AdminTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
