/*
 * Exercises the client and quote endpoints over HTTP, once per storage backend. The QuotesTest
 * fixture creates clients, builds the full body the quote editor sends, and lists a user's quotes.
 * The tests save, edit, list and delete through these endpoints and check the JSON that comes
 * back. They cover the client lifecycle and its validation; quote numbers that are per user, never
 * reused, and unchanged by edits or concurrent saves; costs kept when a save leaves them out;
 * refusal of bad amounts and foreign references; isolation between users; and the account
 * statistics.
 */
#include "server_fixture.h"

#include <numeric>
#include <set>

namespace obr::test {
namespace {

class QuotesTest : public ServerTest
{
protected:
    // Creates a client with the given name for the token's user and returns its id as text, or "0"
    // if the reply has none. Email, address and notes are sent empty.
    std::string newClient(const std::string& token, const std::string& nombre, const std::string& apellido = "")
    {
        auto r = post("/clientes/save.php", {{"nombre", nombre}, {"apellido", apellido}, {"telefono", "11 5555-0000"},
                                             {"email", ""}, {"direccion", ""}, {"localidad", "Quilmes"},
                                             {"observaciones", ""}},
                      token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return std::to_string(r.body.value("id", 0));
    }

    // Returns the full sixteen-key body of a new quote. The empty id and numero let the server
    // assign both, and every cost field is set so tests can check that later saves which leave
    // them out keep them.
    nlohmann::json editorBody(const std::string& clientId, const std::string& clientName)
    {
        return {{"id", ""},
                {"cliente_id", clientId},
                {"cliente_nombre", clientName},
                {"numero", ""},
                {"trabajo", "Instalación de termotanque"},
                {"materiales", "Caño, llave de paso"},
                {"observaciones", "Incluye garantía"},
                {"mano_obra", 0},
                {"total", 150000.5},
                {"costo_materiales", 40000},
                {"costo_ayudante", 15000},
                {"costo_combustible", 3000.25},
                {"costo_peajes", 1200},
                {"costo_comidas", 2500},
                {"costo_otros", 0},
                {"estado", "Pendiente"}};
    }

    // Returns the presupuestos entry of the user's list, after recording a failure if the status
    // is not 200.
    nlohmann::json quotes(const std::string& token)
    {
        auto r = get("/presupuestos/list.php", token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body["presupuestos"];
    }
};

TEST_P(QuotesTest, ClientsAreCreatedUpdatedListedAndDeleted)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // The name is padded so the list can show it trimmed, and the notes hold a newline that must
    // survive.
    auto created = post("/clientes/save.php", {{"nombre", "  Juan "}, {"apellido", "Pérez"}, {"telefono", "+54 9 11 4444-5555"},
                                               {"email", "juan@example.com"}, {"direccion", "Mitre 123"},
                                               {"localidad", "Lanús"}, {"observaciones", "Portón verde\nTocar timbre"}},
                        token);
    ASSERT_EQ(created.status, 200) << created.raw;
    const auto id = created.body["id"].get<std::int64_t>();

    auto list = get("/clientes/list.php", token).body["clientes"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], id);
    EXPECT_EQ(list[0]["nombre"], "Juan");
    EXPECT_EQ(list[0]["observaciones"], "Portón verde\nTocar timbre");
    // Only the 19-character length of fecha_alta is checked, because its value depends on when the
    // test runs.
    EXPECT_EQ(list[0]["fecha_alta"].get<std::string>().size(), 19u);

    // The id comes back as text from the app.
    auto updated = post("/clientes/save.php", {{"id", std::to_string(id)}, {"nombre", "Juan Carlos"}, {"apellido", "Pérez"},
                                               {"telefono", ""}, {"email", ""}, {"direccion", ""}, {"localidad", "Lanús"},
                                               {"observaciones", ""}},
                        token);
    ASSERT_EQ(updated.status, 200) << updated.raw;
    list = get("/clientes/list.php", token).body["clientes"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["nombre"], "Juan Carlos");
    EXPECT_EQ(list[0]["telefono"], "");
    // An update leaves fecha_alta as it was at creation, while the empty telefono sent here
    // replaces the earlier one.
    EXPECT_EQ(list[0]["fecha_alta"], created.body["cliente"]["fecha_alta"]);

    // A name of only spaces counts as missing, and a phone sent as a number is refused by type
    // rather than turned into text.
    auto noName = post("/clientes/save.php", {{"nombre", " "}, {"apellido", ""}}, token);
    EXPECT_EQ(noName.status, 400);
    EXPECT_EQ(noName.body["error"], "Ingresá el nombre del cliente.");
    auto badType = post("/clientes/save.php", {{"nombre", "Ana"}, {"telefono", 1144445555}}, token);
    EXPECT_EQ(badType.status, 400);
    EXPECT_EQ(badType.body["error"], "El campo \"telefono\" debe ser un texto.");

    EXPECT_EQ(post("/clientes/delete.php", {{"id", std::to_string(id)}}, token).status, 200);
    EXPECT_TRUE(get("/clientes/list.php", token).body["clientes"].empty());
    // Deleting a client that is already deleted is a 404 with its own message.
    auto again = post("/clientes/delete.php", {{"id", std::to_string(id)}}, token);
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(again.body["error"], "El cliente no existe o fue eliminado.");
}

TEST_P(QuotesTest, QuoteLifecycleKeepsNumberAndPrivateCosts)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto clientId = newClient(token, "Juan", "Pérez");
    auto saved = post("/presupuestos/save.php", editorBody(clientId, "Juan Pérez"), token);
    ASSERT_EQ(saved.status, 200) << saved.raw;
    // The first quote of a new user is number "1", as text.
    EXPECT_EQ(saved.body["numero"], "1");

    auto list = quotes(token);
    ASSERT_EQ(list.size(), 1u);
    auto q = list[0];
    EXPECT_EQ(q["numero"], "1");
    // cliente_id comes back as text, equal to the id string newClient returned.
    EXPECT_EQ(q["cliente_id"], clientId);
    EXPECT_EQ(q["cliente_nombre"], "Juan Pérez");
    EXPECT_EQ(q["total"], 150000.5);
    EXPECT_EQ(q["costo_combustible"], 3000.25);
    EXPECT_EQ(q["costo_materiales"], 40000);
    EXPECT_EQ(q["estado"], "Pendiente");
    EXPECT_EQ(q["fecha"].get<std::string>().size(), 19u);

    // The status change sends ten keys and no costs: the costs stay as they were.
    nlohmann::json status = {{"id", std::to_string(q["id"].get<std::int64_t>())},
                             {"cliente_id", q["cliente_id"]},
                             {"cliente_nombre", q["cliente_nombre"]},
                             {"numero", q["numero"]},
                             {"trabajo", q["trabajo"]},
                             {"materiales", q["materiales"]},
                             {"observaciones", q["observaciones"]},
                             {"mano_obra", q["mano_obra"]},
                             {"total", q["total"]},
                             {"estado", "En ejecución"}};
    ASSERT_EQ(post("/presupuestos/save.php", status, token).status, 200);
    auto after = quotes(token)[0];
    EXPECT_EQ(after["estado"], "En ejecución");
    EXPECT_EQ(after["numero"], "1");
    // Each cost the editor set keeps its value after the save that left costs out; costo_otros is
    // not checked.
    for (const char* key : {"costo_materiales", "costo_ayudante", "costo_combustible", "costo_peajes", "costo_comidas"})
        EXPECT_EQ(after[key], q[key]) << key;

    // An edit may not renumber the quote, whatever number it sends.
    auto edit = editorBody(clientId, "Juan Pérez");
    // The id taken from the list is a number, while editorBody used text; the save must accept
    // both.
    edit["id"] = after["id"];
    edit["numero"] = "999";
    edit["total"] = 200000;
    ASSERT_EQ(post("/presupuestos/save.php", edit, token).status, 200);
    EXPECT_EQ(quotes(token)[0]["numero"], "1");
    // The total sent in the same edit is applied, so only the number is held back.
    EXPECT_EQ(quotes(token)[0]["total"], 200000);

    // Deleting the client keeps its quotes, with the name they carry.
    ASSERT_EQ(post("/clientes/delete.php", {{"id", clientId}}, token).status, 200);
    auto orphan = quotes(token);
    ASSERT_EQ(orphan.size(), 1u);
    // Once its client is gone, the quote's cliente_id becomes empty.
    EXPECT_EQ(orphan[0]["cliente_id"], "");
    EXPECT_EQ(orphan[0]["cliente_nombre"], "Juan Pérez");

    ASSERT_EQ(post("/presupuestos/delete.php", {{"id", std::to_string(orphan[0]["id"].get<std::int64_t>())}}, token).status, 200);
    EXPECT_TRUE(quotes(token).empty());
    // Numbers are never reused.
    ASSERT_EQ(post("/presupuestos/save.php", editorBody("", "Mostrador"), token).status, 200);
    // Quote 1 was deleted, so the next quote gets 2.
    EXPECT_EQ(quotes(token)[0]["numero"], "2");
}

TEST_P(QuotesTest, AmountsAndReferencesAreChecked)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto other = registerUser("Beto", "beto@example.com");
    const auto betosClient = newClient(other, "Cliente de Beto");
    struct Case
    {
        std::string key;
        nlohmann::json value;
        std::string error;
    };
    // Each case puts one bad value into an otherwise valid editor body, and every one is a 400. A
    // client of another user is reported as not existing, the same as a non-numeric id.
    const std::vector<Case> cases = {
        {"total", -1, "El total no puede ser negativo."},
        {"total", "1500", "El total debe ser un número."},
        {"costo_peajes", 1e15, "El costo de peajes es demasiado grande."},
        {"costo_otros", true, "Otros costos debe ser un número."},
        {"cliente_id", betosClient, "El cliente elegido no existe."},
        {"cliente_id", "abc", "El cliente elegido no existe."},
        {"trabajo", 12, "El campo \"trabajo\" debe ser un texto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value.dump());
        auto body = editorBody("", "Mostrador");
        body[c.key] = c.value;
        auto r = post("/presupuestos/save.php", body, token);
        EXPECT_EQ(r.status, 400) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }
    // None of the refused saves created a quote.
    EXPECT_TRUE(quotes(token).empty());
}

TEST_P(QuotesTest, UsersNeverSeeOrTouchEachOthersRecords)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    const auto anasClient = newClient(ana, "Cliente de Ana");
    ASSERT_EQ(post("/presupuestos/save.php", editorBody(anasClient, "Cliente de Ana"), ana).status, 200);
    const auto anasQuote = std::to_string(quotes(ana)[0]["id"].get<std::int64_t>());

    EXPECT_TRUE(get("/clientes/list.php", beto).body["clientes"].empty());
    EXPECT_TRUE(quotes(beto).empty());

    // Beto tries to change and delete Ana's client and quote, and every attempt must answer 404,
    // as for records that do not exist.
    const std::vector<std::pair<std::string, nlohmann::json>> attempts = {
        {"/clientes/save.php", {{"id", anasClient}, {"nombre", "Robado"}}},
        {"/clientes/delete.php", {{"id", anasClient}}},
        {"/presupuestos/save.php", {{"id", anasQuote}, {"estado", "Rechazado"}, {"total", 1}}},
        {"/presupuestos/delete.php", {{"id", anasQuote}}},
    };
    for (const auto& [path, body] : attempts) {
        SCOPED_TRACE(path);
        auto r = post(path, body, beto);
        EXPECT_EQ(r.status, 404) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
    }
    // Beto's own first quote is number 1 too: numbering is per user.
    ASSERT_EQ(post("/presupuestos/save.php", editorBody("", "Mostrador"), beto).status, 200);
    EXPECT_EQ(quotes(beto)[0]["numero"], "1");

    // Ana's client keeps its name and her quote keeps its status and total, so none of the
    // attempts changed anything.
    auto clients = get("/clientes/list.php", ana).body["clientes"];
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0]["nombre"], "Cliente de Ana");
    auto q = quotes(ana);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["estado"], "Pendiente");
    EXPECT_EQ(q[0]["total"], 150000.5);
}

TEST_P(QuotesTest, ConcurrentSavesGetDistinctConsecutiveNumbers)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // Eight threads saving five quotes each make 40 saves in parallel, and all of them must
    // succeed.
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5;
    std::vector<std::thread> threads;
    // Each thread counts its failures in its own slot, so no two threads write the same element
    // and no atomic is needed.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", m_app->port());
            client.set_read_timeout(30);
            const httplib::Headers headers{{"Authorization", "Bearer " + token}};
            for (int i = 0; i < kPerThread; ++i) {
                auto res = client.Post("/presupuestos/save.php", headers, editorBody("", "Mostrador").dump(),
                                       "application/json");
                if (!res || res->status != 200)
                    ++failures[t];
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::accumulate(failures.begin(), failures.end(), 0), 0);
    std::set<int> numbers;
    for (const auto& q : quotes(token))
        numbers.insert(std::stoi(q["numero"].get<std::string>()));
    ASSERT_EQ(numbers.size(), std::size_t(kThreads * kPerThread));
    EXPECT_EQ(*numbers.begin(), 1);
    // Forty distinct numbers between 1 and 40 mean that no number was skipped or shared.
    EXPECT_EQ(*numbers.rbegin(), kThreads * kPerThread);
}

TEST_P(QuotesTest, AccountStatisticsCountClientsAndQuotes)
{
    const auto token = registerUser("Ana", "ana@example.com");
    newClient(token, "Juan");
    newClient(token, "Marta");
    // The statuses vary in case and accents. "PENDIENTE" counts as pending, "en ejecucion" counts
    // as accepted along with "Aceptado", and "Rechazado" counts as neither.
    const std::vector<std::pair<std::string, double>> quotesToSave = {
        {"Pendiente", 1000}, {"PENDIENTE", 2000}, {"Aceptado", 3000}, {"en ejecucion", 4000.5}, {"Rechazado", 9000},
    };
    for (const auto& [estado, total] : quotesToSave) {
        auto body = editorBody("", "Mostrador");
        body["estado"] = estado;
        body["total"] = total;
        ASSERT_EQ(post("/presupuestos/save.php", body, token).status, 200);
    }
    auto stats = get("/dashboard/account.php", token).body["account"]["stats"];
    EXPECT_EQ(stats["clients_total"], 2);
    EXPECT_EQ(stats["budgets_total"], 5);
    EXPECT_EQ(stats["pending"], 2);
    EXPECT_EQ(stats["accepted"], 2);
    // The accepted amount is 3000 + 4000.5 = 7000.5, and the rate is 2 accepted out of 5 quotes,
    // which is 40.0 percent.
    EXPECT_EQ(stats["accepted_amount"], 7000.5);
    EXPECT_EQ(stats["acceptance_rate"], 40.0);
}

// Runs every test of the suite once for each backend from availableBackends, naming each run with
// backendName.
INSTANTIATE_TEST_SUITE_P(Backends, QuotesTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
