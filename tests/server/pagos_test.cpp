/*
 * Exercises the payment and material-line endpoints of a quote over HTTP, once per storage
 * backend. The PagosTest fixture creates quotes through the quote save endpoint, builds payment
 * bodies, and reads payments and material lines back through the list endpoints. Each test drives
 * the server only through requests, except countRows, which opens the database directly to count
 * rows that no endpoint can show anymore. The tests cover receipt numbering, the balance rule,
 * validation messages, isolation between users, concurrent saves, the decimals of material lines,
 * all-or-nothing batches and what happens to a quote's records when the quote is deleted.
 */
#include "server_fixture.h"

#include "store/database.h"

#include <atomic>
#include <set>

namespace obr::test {
namespace {

// Every helper takes a token from registerUser and expects a 200 reply; on any other status it
// records a failure without stopping the test.
class PagosTest : public ServerTest
{
protected:
    // A quote of the user with the given total (and the old labour field), returns its id as text.
    std::string newQuote(const std::string& token, double total, double manoObra = 0)
    {
        // An empty id makes the save create a new quote. If the reply has no id, value yields 0
        // and the helper returns "0", so the failure shows up in later requests rather than here.
        auto r = post("/presupuestos/save.php",
                      {{"id", ""}, {"cliente_nombre", "Mostrador"}, {"trabajo", "Service de caldera"},
                       {"total", total}, {"mano_obra", manoObra}},
                      token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return std::to_string(r.body.value("id", 0));
    }

    // Builds a complete payment body. The observaciones value is padded with spaces so tests can
    // check that the server trims it, and fecha defaults to a fixed valid day so that only date
    // tests need to pass one.
    static nlohmann::json pago(const std::string& quote, const nlohmann::json& monto,
                               const std::string& fecha = "2026-03-05")
    {
        return {{"presupuesto_id", quote}, {"monto", monto},     {"fecha", fecha},
                {"medio_pago", "Transferencia"}, {"concepto", "Anticipo"}, {"observaciones", "  seña  "}};
    }

    // Returns the pagos entry of the list reply, after recording a failure if the status is not
    // 200.
    nlohmann::json pagos(const std::string& token, const std::string& quote)
    {
        auto r = get("/presupuestos/pagos/list.php?presupuesto_id=" + quote, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body["pagos"];
    }

    nlohmann::json materiales(const std::string& token, const std::string& quote)
    {
        auto r = get("/presupuestos/materiales/list.php?presupuesto_id=" + quote, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body["materiales"];
    }

    // Counts rows straight from the store, for cases where the endpoints answer 404 and cannot
    // show whether rows remain. It opens its own Database from the scratch spec and reads the
    // first column of the single row the query returns.
    std::int64_t countRows(const std::string& sql)
    {
        auto db = store::Database::open(m_scratch->spec());
        return db->read([&](store::Connection& c) { return c.queryOne(sql)->integer(0); });
    }
};

// Receipt numbers follow the order of saving, not the payment date: the payment dated the 9th is
// saved first and gets 1, and the one dated the 1st gets 2.
TEST_P(PagosTest, PaymentsAreRecordedListedAndDeletedWithReceiptNumbers)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto quote = newQuote(token, 80000);
    auto first = post("/presupuestos/pagos/save.php", pago(quote, 30000.5, "2026-03-09"), token);
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(first.body["comprobante_numero"], 1);
    ASSERT_EQ(post("/presupuestos/pagos/save.php", pago(quote, 10000, "2026-03-01"), token).status, 200);

    auto list = pagos(token, quote);
    ASSERT_EQ(list.size(), 2u);
    // Oldest date first.
    EXPECT_EQ(list[0]["fecha"], "2026-03-01");
    // Because the list is sorted by date, list[0] is the second save with receipt 2, and list[1]
    // is the first save.
    EXPECT_EQ(list[0]["comprobante_numero"], 2);
    EXPECT_EQ(list[1]["monto"], 30000.5);
    // presupuesto_id comes back as a number, so its dump equals the quote id text.
    EXPECT_EQ(list[1]["presupuesto_id"].dump(), quote);
    EXPECT_EQ(list[1]["medio_pago"], "Transferencia");
    EXPECT_EQ(list[1]["concepto"], "Anticipo");
    // The padded "  seña  " sent by pago comes back trimmed.
    EXPECT_EQ(list[1]["observaciones"], "seña");

    // A deleted receipt's number is never given again.
    ASSERT_EQ(post("/presupuestos/pagos/delete.php", {{"id", list[1]["id"]}}, token).status, 200);
    // Receipts 1 and 2 exist and 1 has been deleted, so the next number is 3, not 1.
    auto again = post("/presupuestos/pagos/save.php", pago(quote, 100), token);
    ASSERT_EQ(again.status, 200) << again.raw;
    EXPECT_EQ(again.body["comprobante_numero"], 3);
    // Deleting the same id a second time is a 404.
    EXPECT_EQ(post("/presupuestos/pagos/delete.php", {{"id", list[1]["id"]}}, token).status, 404);

    // Empty texts take the record's defaults; no date means today.
    auto bare = post("/presupuestos/pagos/save.php", {{"presupuesto_id", quote}, {"monto", 1}}, token);
    ASSERT_EQ(bare.status, 200) << bare.raw;
    EXPECT_EQ(bare.body["pago"]["medio_pago"], "Otro");
    EXPECT_EQ(bare.body["pago"]["concepto"], "Pago parcial");
    // Only the length of the date is checked, ten characters for YYYY-MM-DD, because today's value
    // changes from run to run.
    EXPECT_EQ(bare.body["pago"]["fecha"].get<std::string>().size(), 10u);
}

// With a total of 0, the 20000 labour field sets the balance. The server accepts a payment up to
// one cent over the balance, so 20000.01 passes and 20000.02 is refused with a 409.
TEST_P(PagosTest, TheBalanceRuleAllowsOneCentAndNoMore)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // No total: the old labour field is the job total.
    const auto quote = newQuote(token, 0, 20000);
    auto over = post("/presupuestos/pagos/save.php", pago(quote, 20000.02), token);
    EXPECT_EQ(over.status, 409) << over.raw;
    // The balance in the message is shown in whole pesos, with a dot between thousands.
    EXPECT_EQ(over.body["error"], "El pago supera el saldo pendiente ($20.000).");
    ASSERT_EQ(post("/presupuestos/pagos/save.php", pago(quote, 20000.01), token).status, 200);
    // Nothing is left: even one cent more is refused, naming a balance of zero.
    auto after = post("/presupuestos/pagos/save.php", pago(quote, 0.01), token);
    EXPECT_EQ(after.status, 409);
    // After 20000.01 has been paid the balance is -0.01, and the message still reports it as $0.
    EXPECT_EQ(after.body["error"], "El pago supera el saldo pendiente ($0).");

    const auto big = newQuote(token, 1234567.5);
    ASSERT_EQ(post("/presupuestos/pagos/save.php", pago(big, 1000000), token).status, 200);
    // 1234567.5 minus 1000000 leaves 234567.5, which the message rounds to $234.568.
    EXPECT_EQ(post("/presupuestos/pagos/save.php", pago(big, 300000), token).body["error"],
              "El pago supera el saldo pendiente ($234.568).");
}

TEST_P(PagosTest, BadPaymentsAreRefusedWithSpanishMessages)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto quote = newQuote(token, 50000);
    // Each case is a valid payment body with one key replaced, together with the expected status
    // and the exact error text.
    struct Case
    {
        nlohmann::json body;
        int status;
        std::string error;
    };
    auto with = [&](const std::string& key, const nlohmann::json& value) {
        auto body = pago(quote, 100);
        body[key] = value;
        return body;
    };
    // 0.004 is refused as not above zero, just like 0. An amount sent as text is refused even when
    // it holds only digits, and null means the amount is missing. Dates must be real calendar days
    // written as zero-padded YYYY-MM-DD. A null presupuesto_id is a 400, while "abc" and an
    // unknown id both give 404 with the same text.
    const std::vector<Case> cases = {
        {with("monto", 0), 400, "El monto debe ser mayor a cero."},
        {with("monto", 0.004), 400, "El monto debe ser mayor a cero."},
        {with("monto", -10), 400, "El monto no puede ser negativo."},
        {with("monto", "1500"), 400, "El monto debe ser un número."},
        {with("monto", 1e15), 400, "El monto es demasiado grande."},
        {with("monto", nullptr), 400, "Ingresá el monto del pago."},
        {with("fecha", "2026-02-30"), 400, "La fecha del pago no es válida."},
        {with("fecha", "05/03/2026"), 400, "La fecha del pago no es válida."},
        {with("fecha", "2026-3-5"), 400, "La fecha del pago no es válida."},
        {with("presupuesto_id", nullptr), 400, "Falta el presupuesto."},
        {with("presupuesto_id", "abc"), 404, "El presupuesto no existe o fue eliminado."},
        {with("presupuesto_id", "999999"), 404, "El presupuesto no existe o fue eliminado."},
        {with("concepto", 7), 400, "El campo \"concepto\" debe ser un texto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        auto r = post("/presupuestos/pagos/save.php", c.body, token);
        EXPECT_EQ(r.status, c.status) << r.raw;
        // Every refusal carries ok false alongside its message.
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }
    // A leap day is a real date.
    EXPECT_EQ(post("/presupuestos/pagos/save.php", with("fecha", "2028-02-29"), token).status, 200);
    // Only the leap-day payment is listed, which shows that none of the refused bodies was stored.
    EXPECT_EQ(pagos(token, quote).size(), 1u);
    // Listing without presupuesto_id is refused with the same message as saving without it.
    EXPECT_EQ(get("/presupuestos/pagos/list.php", token).body["error"], "Falta el presupuesto.");
}

// Every attempt Beto makes on Ana's quote, payment or material line must answer 404, the same
// answer given for a record that does not exist.
TEST_P(PagosTest, AnotherUsersPaymentsAndMaterialsAreNotFound)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    const auto quote = newQuote(ana, 50000);
    auto saved = post("/presupuestos/pagos/save.php", pago(quote, 1000), ana);
    ASSERT_EQ(saved.status, 200);
    auto line = post("/presupuestos/materiales/save.php",
                     {{"id", 0}, {"presupuesto_id", quote}, {"descripcion", "Caño"}, {"cantidad", 2},
                      {"unidad", "m"}, {"precio_unitario", 100}, {"observaciones", ""}},
                     ana);
    ASSERT_EQ(line.status, 200) << line.raw;
    const auto payId = saved.body["id"];
    const auto lineId = line.body["id"];

    // The attempts cover payment saves and deletes, single-line and batch material saves, and
    // material deletes.
    const std::vector<std::pair<std::string, nlohmann::json>> attempts = {
        {"/presupuestos/pagos/save.php", pago(quote, 1)},
        {"/presupuestos/pagos/delete.php", {{"id", payId}}},
        {"/presupuestos/materiales/save.php",
         {{"id", lineId}, {"presupuesto_id", quote}, {"descripcion", "Robado"}, {"cantidad", 1}}},
        {"/presupuestos/materiales/save.php", {{"presupuesto_id", quote}, {"materiales", {{{"descripcion", "X"}, {"cantidad", 1}}}}}},
        {"/presupuestos/materiales/delete.php", {{"id", lineId}}},
    };
    for (const auto& [path, body] : attempts) {
        SCOPED_TRACE(path);
        auto r = post(path, body, beto);
        EXPECT_EQ(r.status, 404) << r.raw;
        EXPECT_EQ(r.body["ok"], false);
    }
    // Both list endpoints also refuse to show Ana's quote to Beto.
    for (const auto* path : {"/presupuestos/pagos/list.php", "/presupuestos/materiales/list.php"})
        EXPECT_EQ(get(std::string(path) + "?presupuesto_id=" + quote, beto).status, 404) << path;

    // Beto's own quote cannot adopt Ana's line either.
    const auto betosQuote = newQuote(beto, 1000);
    // Even with Beto's own quote, Ana's line id gives a 404, so the test requires ownership to be
    // checked on the line and not only on the quote.
    EXPECT_EQ(post("/presupuestos/materiales/save.php",
                   {{"id", lineId}, {"presupuesto_id", betosQuote}, {"descripcion", "Robado"}, {"cantidad", 1}}, beto)
                  .status,
              404);
    // Beto's receipts are numbered on their own.
    EXPECT_EQ(post("/presupuestos/pagos/save.php", pago(betosQuote, 10), beto).body["comprobante_numero"], 1);

    // Ana's payment and line survive all of Beto's attempts, and the line keeps its description.
    ASSERT_EQ(pagos(ana, quote).size(), 1u);
    auto lines = materiales(ana, quote);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["descripcion"], "Caño");
}

TEST_P(PagosTest, ConcurrentSavesNeverShareAReceiptNumberNorOverCollect)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // Two quotes of one user share the receipt numbering.
    const std::vector<std::string> quotes = {newQuote(token, 100000), newQuote(token, 100000)};
    // Eight threads saving four payments each make 32 attempts.
    constexpr int kThreads = 8;
    constexpr int kPerThread = 4;
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied so each thread starts alternating from its own quote. The counters are
        // atomics because all threads update them.
        threads.emplace_back([&, t] {
            // Each thread opens its own client with a 30-second read timeout, so the requests
            // really run in parallel.
            httplib::Client client("127.0.0.1", m_app->port());
            client.set_read_timeout(30);
            const httplib::Headers headers{{"Authorization", "Bearer " + token}};
            for (int i = 0; i < kPerThread; ++i) {
                // 32 payments of 10000 against 200000 in all: exactly 20 fit.
                auto res = client.Post("/presupuestos/pagos/save.php", headers,
                                       pago(quotes[(t + i) % 2], 10000).dump(), "application/json");
                // A missing response, a timeout or any other status counts as unexpected; 409 is
                // the balance refusal.
                if (res && res->status == 200)
                    ++accepted;
                else if (res && res->status == 409)
                    ++refused;
                else
                    ++unexpected;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(accepted, 20);
    // The other 12 attempts must all be balance refusals.
    EXPECT_EQ(refused, kThreads * kPerThread - 20);

    std::set<std::int64_t> numbers;
    for (const auto& q : quotes) {
        double collected = 0;
        for (const auto& p : pagos(token, q)) {
            numbers.insert(p["comprobante_numero"].get<std::int64_t>());
            collected += p["monto"].get<double>();
        }
        // Each quote collects exactly its 100000 total, ten payments of 10000, a sum a double
        // holds exactly.
        EXPECT_EQ(collected, 100000);
    }
    // Twenty distinct numbers running from 1 to 20 mean the receipts of both quotes form one run,
    // with no gap and no duplicate.
    ASSERT_EQ(numbers.size(), 20u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 20);
}

TEST_P(PagosTest, MaterialLinesKeepTheirDecimalsAndCanBeEdited)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto quote = newQuote(token, 50000);
    // One batch of three lines carries fractional quantities, a null price, a zero price and an
    // empty unit.
    auto batch = post("/presupuestos/materiales/save.php",
                      {{"presupuesto_id", quote},
                       {"materiales",
                        {{{"descripcion", "Caño termofusión 3/4\""}, {"cantidad", 2.5}, {"unidad", "m"},
                          {"precio_unitario", 1500.5}, {"observaciones", ""}},
                         {{"descripcion", "Teflón"}, {"cantidad", 0.1}, {"unidad", ""}, {"precio_unitario", nullptr},
                          {"observaciones", ""}},
                         {{"descripcion", "Codo"}, {"cantidad", 0.333}, {"unidad", "unidad"},
                          {"precio_unitario", 0}}}}},
                      token);
    ASSERT_EQ(batch.status, 200) << batch.raw;
    auto lines = materiales(token, quote);
    ASSERT_EQ(lines.size(), 3u);
    // The wire form is the decimal typed, not a float's approximation of it.
    EXPECT_NE(batch.raw.find("\"cantidad\":2.5,"), std::string::npos) << batch.raw;
    EXPECT_NE(batch.raw.find("\"cantidad\":0.1,"), std::string::npos) << batch.raw;
    EXPECT_NE(batch.raw.find("\"cantidad\":0.333,"), std::string::npos) << batch.raw;
    EXPECT_EQ(lines[0]["descripcion"], "Caño termofusión 3/4\"");
    EXPECT_EQ(lines[0]["precio_unitario"], 1500.5);
    // An empty unit is stored as "unidad".
    EXPECT_EQ(lines[1]["unidad"], "unidad");
    // A null price stays null and a 0 price stays 0, so the two are kept apart.
    EXPECT_TRUE(lines[1]["precio_unitario"].is_null());
    EXPECT_EQ(lines[2]["precio_unitario"], 0);

    // Editing one line: a null price removes it, keys left out keep their value.
    const auto id = lines[0]["id"];
    auto edit = post("/presupuestos/materiales/save.php",
                     {{"id", id}, {"presupuesto_id", quote}, {"descripcion", "Caño 1\""}, {"cantidad", 3},
                      {"precio_unitario", nullptr}, {"observaciones", "Marca Acqua"}},
                     token);
    ASSERT_EQ(edit.status, 200) << edit.raw;
    lines = materiales(token, quote);
    // The edit keeps the line's id, and unidad, which the body left out, keeps its "m".
    EXPECT_EQ(lines[0]["id"], id);
    EXPECT_EQ(lines[0]["descripcion"], "Caño 1\"");
    EXPECT_EQ(lines[0]["cantidad"], 3.0);
    EXPECT_EQ(lines[0]["unidad"], "m");
    EXPECT_TRUE(lines[0]["precio_unitario"].is_null());
    EXPECT_EQ(lines[0]["observaciones"], "Marca Acqua");

    ASSERT_EQ(post("/presupuestos/materiales/delete.php", {{"id", id}}, token).status, 200);
    EXPECT_EQ(materiales(token, quote).size(), 2u);
    // A line that is already deleted gives 404.
    EXPECT_EQ(post("/presupuestos/materiales/delete.php", {{"id", id}}, token).status, 404);
}

// Good lines surround each bad one, so the error must name position 2 and neither good line may be
// stored.
TEST_P(PagosTest, ABatchWithOneBadLineSavesNothing)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto quote = newQuote(token, 50000);
    auto good = nlohmann::json{{"descripcion", "Cable 2,5 mm"}, {"cantidad", 10}, {"unidad", "m"}};
    struct Case
    {
        nlohmann::json bad;
        std::string error;
    };
    // Quantities must be numbers above zero with at most six decimals. A description of only
    // spaces and a missing quantity are both refused, as are a negative price and a line that is a
    // plain string.
    const std::vector<Case> cases = {
        {{{"descripcion", "Caja"}, {"cantidad", 0}}, "Material 2: La cantidad debe ser mayor a cero."},
        {{{"descripcion", "Caja"}, {"cantidad", -1}}, "Material 2: La cantidad debe ser mayor a cero."},
        {{{"descripcion", "Caja"}, {"cantidad", "2"}}, "Material 2: La cantidad debe ser un número."},
        {{{"descripcion", "Caja"}, {"cantidad", 0.1234567}}, "Material 2: La cantidad admite hasta 6 decimales."},
        {{{"descripcion", "   "}, {"cantidad", 1}}, "Material 2: Ingresá la descripción del material."},
        {{{"descripcion", "Caja"}}, "Material 2: Ingresá la cantidad del material."},
        {{{"descripcion", "Caja"}, {"cantidad", 1}, {"precio_unitario", -5}},
         "Material 2: El precio unitario no puede ser negativo."},
        {"Caja", "Material 2: Cada material debe ser un objeto JSON."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad.dump());
        auto r = post("/presupuestos/materiales/save.php",
                      {{"presupuesto_id", quote}, {"materiales", {good, c.bad, good}}}, token);
        EXPECT_EQ(r.status, 400) << r.raw;
        EXPECT_EQ(r.body["error"], c.error);
    }
    auto empty = post("/presupuestos/materiales/save.php",
                      {{"presupuesto_id", quote}, {"materiales", nlohmann::json::array()}}, token);
    EXPECT_EQ(empty.body["error"], "Ingresá al menos un material.");
    // No line from any refused batch, or from the empty one, was stored.
    EXPECT_TRUE(materiales(token, quote).empty());
}

TEST_P(PagosTest, DeletingAQuoteDeletesItsPaymentsAndMaterials)
{
    const auto token = registerUser("Ana", "ana@example.com");
    const auto quote = newQuote(token, 50000);
    const auto kept = newQuote(token, 50000);
    // Each of the two quotes gets one payment and one material line, and then only the first quote
    // is deleted.
    for (const auto& q : {quote, kept}) {
        ASSERT_EQ(post("/presupuestos/pagos/save.php", pago(q, 1000), token).status, 200);
        ASSERT_EQ(post("/presupuestos/materiales/save.php",
                       {{"presupuesto_id", q}, {"materiales", {{{"descripcion", "Caño"}, {"cantidad", 1}}}}}, token)
                      .status,
                  200);
    }
    ASSERT_EQ(post("/presupuestos/delete.php", {{"id", quote}}, token).status, 200);
    // The rows are counted in the database because the list endpoints answer 404 for a deleted
    // quote.
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM pagos WHERE presupuesto_id = " + quote), 0);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM materiales_presupuesto WHERE presupuesto_id = " + quote), 0);
    // The kept quote still has its payment and its line.
    EXPECT_EQ(pagos(token, kept).size(), 1u);
    EXPECT_EQ(materiales(token, kept).size(), 1u);
    EXPECT_EQ(get("/presupuestos/pagos/list.php?presupuesto_id=" + quote, token).status, 404);
}

// Runs every test of the suite once for each backend from availableBackends, naming each run with
// backendName.
INSTANTIATE_TEST_SUITE_P(Backends, PagosTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
