/*
 * Tests the support ticket endpoints over HTTP against each available backend. The tests cover who
 * may see, write to and change a ticket, how status and unread counters move during a
 * conversation, which input is refused, and the demo seeding. The fixture registers two users and
 * one administrator, promoting the administrator by a direct database update, and wraps each
 * endpoint in a helper that takes the token and the admin flag. ticketIn picks one ticket out of a
 * list reply, so tests can check the fields both lists show for it.
 */
#include "app/seed_soporte.h"
#include "server_fixture.h"

#include <map>

namespace obr::test {
namespace {

class SupportTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // When the base setup has skipped the test, no users are registered.
        if (IsSkipped())
            return;
        m_ana = registerUser("Ana Pérez", "ana@example.com");
        m_beto = registerUser("Beto", "beto@example.com");
        m_admin = registerUser("Sofía de Soporte", "sofia@example.com");
        m_app->db().write([](store::Connection& c) {
            // The role is granted straight in the database, matching the row by its email_key, not
            // through an endpoint.
            c.execute("UPDATE users SET role = 'admin' WHERE email_key = ?", {std::string("sofia@example.com")});
        });
    }

    Reply create(const std::string& token, const nlohmann::json& body) { return post("/support/create.php", body, token); }

    std::int64_t createTicket(const std::string& token, const std::string& message = "No me deja subir el logo")
    {
        auto r = create(token, {{"category", "Problema técnico"}, {"subject", "El logo"}, {"message", message}});
        EXPECT_EQ(r.status, 200) << r.raw;
        // Returns 0 when the reply has no ticket_id; the status expectation above has already
        // reported the failure.
        return r.body.value("ticket_id", std::int64_t(0));
    }

    Reply messages(const std::string& token, std::int64_t id, bool admin)
    {
        // admin=1 asks as support and admin=0 as the ticket's own user;
        // SupportRightsNeedAnAdministrator shows the flag alone grants nothing.
        return get("/support/messages.php?ticket_id=" + std::to_string(id) + "&admin=" + (admin ? "1" : "0"), token);
    }

    Reply sendMessage(const std::string& token, std::int64_t id, const std::string& text, bool admin)
    {
        return post("/support/send.php", {{"ticket_id", id}, {"message", text}, {"admin", admin}}, token);
    }

    Reply setStatus(const std::string& token, std::int64_t id, const std::string& status, bool admin)
    {
        return post("/support/status.php", {{"ticket_id", id}, {"status", status}, {"admin", admin}}, token);
    }

    nlohmann::json ticketIn(const std::string& listPath, const std::string& token, std::int64_t id)
    {
        const auto reply = get(listPath, token);
        // Returns a JSON null when the ticket is not in the list.
        for (const auto& t : reply.body["tickets"])
            if (t["id"] == id)
                return t;
        return nullptr;
    }

    std::string m_ana, m_beto, m_admin;
};

TEST_P(SupportTest, UsersSeeAndWriteOnlyTheirOwnTickets)
{
    const auto id = createTicket(m_ana);
    ASSERT_GT(id, 0);

    auto mine = get("/support/list.php", m_ana);
    ASSERT_EQ(mine.status, 200) << mine.raw;
    ASSERT_EQ(mine.body["tickets"].size(), 1u);
    const auto& t = mine.body["tickets"][0];
    EXPECT_EQ(t["id"], id);
    EXPECT_EQ(t["category"], "Problema técnico");
    EXPECT_EQ(t["subject"], "El logo");
    EXPECT_EQ(t["status"], "abierto");
    EXPECT_EQ(t["last_message"], "No me deja subir el logo");
    EXPECT_EQ(t["user_name"], "Ana Pérez");
    EXPECT_EQ(t["unread_user"], 0);
    // Creating the ticket counts its first message as unread by support and already read by its
    // author.
    EXPECT_EQ(t["unread_admin"], 1);

    EXPECT_TRUE(get("/support/list.php", m_beto).body["tickets"].empty());
    // Another user's ticket is as unknown as one that does not exist, and stays untouched.
    for (const auto& r : {messages(m_beto, id, false), sendMessage(m_beto, id, "Hola", false),
                          setStatus(m_beto, id, "cerrado", false), messages(m_ana, id + 1000, false)}) {
        // All four requests get the same 404 and text, so a user cannot tell someone else's ticket
        // from an id that does not exist. Every Reply is fetched before the loop runs.
        EXPECT_EQ(r.status, 404) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], "La consulta no existe.");
    }
    // Beto's send and close were refused, so only the first message is there and the status is
    // still abierto.
    auto conversation = messages(m_ana, id, false).body["messages"];
    ASSERT_EQ(conversation.size(), 1u);
    EXPECT_EQ(ticketIn("/support/list.php", m_ana, id)["status"], "abierto");

    // Requests without a token get 401, whatever ticket they name.
    for (const auto& path : {"/support/list.php", "/support/admin_list.php", "/support/messages.php?ticket_id=1"})
        EXPECT_EQ(get(path).status, 401) << path;
    // Apart from the missing token this body is valid: subject and message are long enough, and
    // the category falls back to its default.
    EXPECT_EQ(post("/support/create.php", {{"subject", "Hola"}, {"message", "Hola hola"}}).status, 401);
}

TEST_P(SupportTest, SupportRightsNeedAnAdministrator)
{
    const auto id = createTicket(m_ana);
    // The ticket's own user asking as support is refused too, not served as a user.
    for (const auto& r : {get("/support/admin_list.php", m_ana), messages(m_ana, id, true),
                          sendMessage(m_ana, id, "Respuesta", true), setStatus(m_ana, id, "abierto", true),
                          messages(m_beto, id, true)}) {
        // 403 applies to the admin list and to reading, sending and changing status as support,
        // whether or not the caller owns the ticket.
        EXPECT_EQ(r.status, 403) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], "Necesitás permisos de administrador para esta acción.");
    }
    // The refused support send added no message, so Ana still has nothing unread.
    EXPECT_EQ(ticketIn("/support/list.php", m_ana, id)["unread_user"], 0);

    const auto betoId = createTicket(m_beto, "Otra consulta distinta");
    auto all = get("/support/admin_list.php", m_admin);
    ASSERT_EQ(all.status, 200) << all.raw;
    // The admin list holds every user's tickets, each carrying its author's name and email.
    ASSERT_EQ(all.body["tickets"].size(), 2u);
    EXPECT_EQ(ticketIn("/support/admin_list.php", m_admin, betoId)["user_email"], "beto@example.com");
    EXPECT_EQ(ticketIn("/support/admin_list.php", m_admin, id)["user_name"], "Ana Pérez");
    // As a user, an administrator has only their own tickets.
    EXPECT_TRUE(get("/support/list.php", m_admin).body["tickets"].empty());
    // With admin=0 the administrator acts as an ordinary user, and Ana's ticket is as unknown to
    // them as anyone else's.
    EXPECT_EQ(messages(m_admin, id, false).status, 404);
    EXPECT_EQ(messages(m_admin, id, true).status, 200);
}

// One conversation, step by step: who acts, and the state both lists show afterwards.
TEST_P(SupportTest, StatusAndUnreadCountersFollowTheConversation)
{
    enum class Who { User, Support };
    enum class Does { Send, Read, Close, Reopen };
    // Each step names the actor and the action, plus the status and both counters that every list
    // must show after it.
    struct Step
    {
        Who who;
        Does does;
        std::string status;
        int unreadUser;
        int unreadAdmin;
    };
    // A send adds one unread message for the other side, and a read clears the reader's own count.
    // Closing or reopening leaves both counters as they are. A support send marks the ticket
    // respondido and a user send marks it abierto, which also reopens a closed ticket.
    const std::vector<Step> steps = {
        // Created by the user with the first message: 0 unread for the user, 1 for support.
        {Who::User, Does::Send, "abierto", 0, 2},
        {Who::User, Does::Read, "abierto", 0, 2},
        {Who::Support, Does::Read, "abierto", 0, 0},
        {Who::Support, Does::Send, "respondido", 1, 0},
        {Who::Support, Does::Send, "respondido", 2, 0},
        {Who::Support, Does::Read, "respondido", 2, 0},
        {Who::User, Does::Read, "respondido", 0, 0},
        {Who::User, Does::Send, "abierto", 0, 1},
        {Who::User, Does::Close, "cerrado", 0, 1},
        // Writing to a closed ticket opens it again, from either side's point of view.
        {Who::User, Does::Send, "abierto", 0, 2},
        {Who::Support, Does::Close, "cerrado", 0, 2},
        {Who::Support, Does::Reopen, "abierto", 0, 2},
        {Who::Support, Does::Close, "cerrado", 0, 2},
        {Who::Support, Does::Send, "respondido", 1, 2},
        {Who::Support, Does::Read, "respondido", 1, 0},
    };
    const auto id = createTicket(m_ana);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        // Failures name the 1-based step, matching the number in that step's message text.
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const bool admin = s.who == Who::Support;
        // The user side is always Ana, the ticket's owner.
        const std::string& token = admin ? m_admin : m_ana;
        Reply r;
        switch (s.does) {
        case Does::Send:
            // Messages are numbered by step, so the final checks can tell which step wrote each
            // one.
            r = sendMessage(token, id, "Mensaje " + std::to_string(i + 1), admin);
            break;
        case Does::Read:
            r = messages(token, id, admin);
            break;
        case Does::Close:
            r = setStatus(token, id, "cerrado", admin);
            break;
        case Does::Reopen:
            r = setStatus(token, id, "abierto", admin);
            break;
        }
        ASSERT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(r.body["ok"], true);
        // The owner's list and the admin list must agree after every step.
        const std::vector<std::pair<std::string, std::string>> views = {{"/support/list.php", m_ana},
                                                                         {"/support/admin_list.php", m_admin}};
        for (const auto& [path, viewer] : views) {
            const auto t = ticketIn(path, viewer, id);
            ASSERT_TRUE(t.is_object()) << path;
            EXPECT_EQ(t["status"], s.status) << path;
            EXPECT_EQ(t["unread_user"], s.unreadUser) << path;
            EXPECT_EQ(t["unread_admin"], s.unreadAdmin) << path;
        }
    }

    // The conversation in order, each message with its side and its author.
    auto conversation = messages(m_ana, id, false).body["messages"];
    // The initial message plus the sends of steps 1, 4, 5, 8, 10 and 14; reads and status changes
    // add none.
    ASSERT_EQ(conversation.size(), 7u);
    EXPECT_EQ(conversation[0]["sender_role"], "user");
    EXPECT_EQ(conversation[0]["sender_name"], "Ana Pérez");
    EXPECT_EQ(conversation[0]["message"], "No me deja subir el logo");
    EXPECT_EQ(conversation[2]["sender_role"], "admin");
    EXPECT_EQ(conversation[2]["sender_name"], "Sofía de Soporte");
    // Index 2 is step 4, support's first reply, coming after the initial message and step 1's
    // "Mensaje 1".
    EXPECT_EQ(conversation[2]["message"], "Mensaje 4");
    EXPECT_EQ(conversation[6]["message"], "Mensaje 14");
    // created_at comes back as a 19-character text.
    EXPECT_EQ(conversation[6]["created_at"].get<std::string>().size(), 19u);
    EXPECT_EQ(ticketIn("/support/list.php", m_ana, id)["last_message"], "Mensaje 14");
}

TEST_P(SupportTest, RefusesWhatIsNotAValidTicketOrMessage)
{
    // 4000 characters is the longest message accepted; one more is refused.
    const std::string longest(4000, 'a');
    struct Case
    {
        std::string name;
        nlohmann::json body;
        std::string error; // empty: accepted
    };
    // The short cases are padded with spaces, so lengths count after trimming: " ab " has 2
    // characters and "  1234  " has 4.
    const std::vector<Case> cases = {
        {"short subject", {{"subject", " ab "}, {"message", "Hola, necesito ayuda"}},
         "Escribí un asunto de al menos 3 caracteres."},
        {"short message", {{"subject", "Logo"}, {"message", "  1234  "}}, "Contanos tu consulta en al menos 5 caracteres."},
        {"long message", {{"subject", "Logo"}, {"message", longest + "b"}},
         "El mensaje es demasiado largo (máximo 4000 caracteres)."},
        {"long subject", {{"subject", std::string(121, 's')}, {"message", "Hola, necesito ayuda"}},
         "El asunto es demasiado largo (máximo 120 caracteres)."},
        {"unknown category", {{"category", "Urgente"}, {"subject", "Logo"}, {"message", "Hola, necesito ayuda"}},
         "La categoría de la consulta no es válida."},
        {"message not text", {{"subject", "Logo"}, {"message", 12345}}, "El campo \"message\" debe ser un texto."},
        {"longest message, default category", {{"subject", "Logo"}, {"message", longest}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = create(m_ana, c.body);
        if (c.error.empty()) {
            ASSERT_EQ(r.status, 200) << r.raw;
            const auto t = ticketIn("/support/list.php", m_ana, r.body["ticket_id"]);
            // With no category given, the ticket gets "Consulta".
            EXPECT_EQ(t["category"], "Consulta");
            EXPECT_EQ(t["last_message"], longest);
        } else {
            EXPECT_EQ(r.status, 400) << r.raw;
            EXPECT_EQ(r.body["error"], c.error);
        }
    }
    // Only the one accepted case created a ticket.
    ASSERT_EQ(get("/support/list.php", m_ana).body["tickets"].size(), 1u);

    const auto id = createTicket(m_ana);
    struct Refusal
    {
        std::string name;
        Reply reply;
        int status;
        std::string error;
    };
    // Each request runs while the vector is built, in order, before any check. A missing ticket_id
    // gives 400, while 0 or a non-number such as 12x gives 404.
    const std::vector<Refusal> refusals = {
        {"blank message", sendMessage(m_ana, id, " \n ", false), 400, "Escribí un mensaje."},
        {"message too long", sendMessage(m_ana, id, longest + "b", false), 400,
         "El mensaje es demasiado largo (máximo 4000 caracteres)."},
        {"no ticket", post("/support/send.php", {{"message", "Hola"}}, m_ana), 400, "Falta la consulta."},
        {"ticket zero", sendMessage(m_ana, 0, "Hola", false), 404, "La consulta no existe."},
        {"admin flag not a flag", post("/support/send.php", {{"ticket_id", id}, {"message", "Hola"}, {"admin", "sí"}}, m_ana),
         400, "El campo \"admin\" debe ser verdadero o falso."},
        {"user answers as answered", setStatus(m_ana, id, "respondido", false), 400,
         "El estado de la consulta no es válido."},
        {"user reopens by hand", setStatus(m_ana, id, "abierto", false), 400, "El estado de la consulta no es válido."},
        {"support sets an unknown status", setStatus(m_admin, id, "Cerrado", true), 400,
         "El estado de la consulta no es válido."},
        {"messages without ticket", get("/support/messages.php?admin=0", m_ana), 400, "Falta la consulta."},
        {"messages of a non-number", get("/support/messages.php?ticket_id=12x", m_ana), 404, "La consulta no existe."},
    };
    // A user may close a ticket but not set it respondido or abierto by hand, and status names are
    // matched with their case, so "Cerrado" is refused even for support.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.reply.status, r.status) << r.reply.raw;
        EXPECT_EQ(r.reply.body["error"], r.error);
    }
    // Nothing of the refused requests was written.
    const auto t = ticketIn("/support/admin_list.php", m_admin, id);
    // Had the blank or too-long sends been stored, unread_admin would be above 1 and the
    // conversation longer.
    EXPECT_EQ(t["status"], "abierto");
    EXPECT_EQ(t["unread_admin"], 1);
    EXPECT_EQ(messages(m_ana, id, false).body["messages"].size(), 1u);
}

TEST_P(SupportTest, MessagesAreKeptAsPlainText)
{
    // Tags, entities, quotes, a newline and a multibyte emoji must all come back byte for byte,
    // neither escaped nor stripped.
    const std::string markup = "<b>Hola</b> & <script>alert('x')</script>\n&lt;i&gt; \"comillas\" 🔧";
    auto created = create(m_ana, {{"subject", "<h1>Asunto</h1>"}, {"message", markup}});
    ASSERT_EQ(created.status, 200) << created.raw;
    const auto id = created.body["ticket_id"].get<std::int64_t>();
    ASSERT_EQ(sendMessage(m_admin, id, markup + " respuesta", true).status, 200);

    auto r = messages(m_ana, id, false);
    // The conversation is served as JSON.
    EXPECT_EQ(r.headers.find("Content-Type")->second, "application/json");
    ASSERT_EQ(r.body["messages"].size(), 2u);
    EXPECT_EQ(r.body["messages"][0]["message"], markup);
    EXPECT_EQ(r.body["messages"][1]["message"], markup + " respuesta");
    const auto t = ticketIn("/support/list.php", m_ana, id);
    EXPECT_EQ(t["subject"], "<h1>Asunto</h1>");
    EXPECT_EQ(t["last_message"], markup + " respuesta");
}

TEST_P(SupportTest, DemoAccountGetsConversationsInEveryState)
{
    // Ana's id is read from the database, since seedSoporte takes a user id.
    const auto anaId = m_app->db().read([](store::Connection& c) {
        return c.queryOne("SELECT id FROM users WHERE email_key = 'ana@example.com'")->integer(0);
    });
    app::seedSoporte(m_app->db(), anaId);
    app::seedSoporte(m_app->db(), anaId); // a second run adds nothing

    auto tickets = get("/support/list.php", m_ana).body["tickets"];
    ASSERT_EQ(tickets.size(), 3u);
    // Keyed by status, so a size of 3 proves there is one ticket in each of abierto, respondido
    // and cerrado.
    std::map<std::string, nlohmann::json> byStatus;
    for (const auto& t : tickets)
        byStatus[t["status"].get<std::string>()] = t;
    ASSERT_EQ(byStatus.size(), 3u);
    EXPECT_EQ(byStatus["respondido"]["unread_user"], 1);
    EXPECT_EQ(byStatus["abierto"]["unread_admin"], 1);
    EXPECT_EQ(byStatus["cerrado"]["unread_user"], 0);
    // Each seeded ticket's last_message must equal the last message of its conversation.
    for (const auto& [status, t] : byStatus) {
        auto conversation = messages(m_ana, t["id"], false).body["messages"];
        ASSERT_FALSE(conversation.empty()) << status;
        EXPECT_EQ(conversation.back()["message"], t["last_message"]) << status;
    }
    auto answered = messages(m_ana, byStatus["respondido"]["id"], false).body["messages"];
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[1]["sender_role"], "admin");
    // The seeded support reply carries an empty sender name.
    EXPECT_EQ(answered[1]["sender_name"], "");
}

// Every test in the suite runs once per backend from availableBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, SupportTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
