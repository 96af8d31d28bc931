/*
 * Tests the suggestions drawn from a user's earlier quotes. The tests cover which quotes match a
 * job text, the price summary built from them, its monthly adjustment, and the materials that
 * recur in similar jobs. The fixture saves quotes through the HTTP API, then backdates each one in
 * the database to the first second of a chosen month, so the month counts behind the figures are
 * fixed. A plain test checks the month and compounding helpers of api::sugerencias directly, and
 * each parameterized test runs once per backend.
 */
#include "api/sugerencias.h"
#include "server_fixture.h"
#include "store/database.h"
#include "util/time.h"

#include <set>

namespace obr::test {
namespace {

class SugerenciasTest : public ServerTest
{
protected:
    struct Quote
    {
        std::string trabajo;
        double total;
        std::string estado;
        // Entered material costs; 0 leaves the margin null, as for quote e below.
        double costos = 0;
        int mesesAtras = 0; // dated the first second of that month, so whole months have passed since
        // Free text of the quote's materials, which the matching also reads, as quote e shows.
        std::string materiales = "";
    };

    std::int64_t newQuote(const std::string& token, const Quote& q)
    {
        // An empty id makes the save create a new quote.
        auto r = post("/presupuestos/save.php",
                      {{"id", ""},
                       {"cliente_nombre", "Mostrador"},
                       {"trabajo", q.trabajo},
                       {"materiales", q.materiales},
                       {"total", q.total},
                       {"estado", q.estado},
                       {"costo_materiales", q.costos}},
                      token);
        EXPECT_EQ(r.status, 200) << r.raw;
        const auto id = r.body.value("id", std::int64_t(0));
        const std::string hoy = util::formatTimestamp(util::nowSeconds());
        // Builds a month index year·12 + month − 1, then subtracts mesesAtras. From month 3 with
        // mesesAtras 5, index / 12 and index % 12 + 1 give month 10 of the previous year. Year and
        // month are read from characters 0–3 and 5–6 of the formatted timestamp.
        const int mes = std::stoi(hoy.substr(0, 4)) * 12 + std::stoi(hoy.substr(5, 2)) - 1 - q.mesesAtras;
        // created_at is rewritten after the save, through a separate handle on the scratch
        // database.
        store::Database::open(m_scratch->spec())->write([&](store::Connection& c) {
            c.execute("UPDATE presupuestos SET created_at = ? WHERE id = ?",
                      {util::monthStartSeconds(mes / 12, mes % 12 + 1), id});
        });
        return id;
    }

    nlohmann::json sugerencias(const std::string& token, const std::string& q, const std::string& extra = "")
    {
        // Only q is encoded. extra is appended as given, so it must already start with & and be
        // valid query text.
        auto r = get("/presupuestos/sugerencias.php?q=" + httplib::detail::encode_query_param(q) + extra, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(r.body["ok"], true) << r.raw;
        return r.body;
    }

    static std::set<std::int64_t> ids(const nlohmann::json& answer)
    {
        std::set<std::int64_t> out;
        // Keeps only the ids of the listed quotes, so cases compare sets regardless of order.
        for (const auto& p : answer["parecidos"])
            out.insert(p["id"].get<std::int64_t>());
        return out;
    }

    void addMaterial(const std::string& token, std::int64_t quote, const std::string& descripcion,
                     const nlohmann::json& precio)
    {
        // Saves a single material line with quantity 1 onto an existing quote; precio may be null
        // for a line with no price.
        auto r = post("/presupuestos/materiales/save.php",
                      {{"presupuesto_id", std::to_string(quote)},
                       {"materiales",
                        {{{"descripcion", descripcion},
                          {"cantidad", 1},
                          {"unidad", "unidad"},
                          {"precio_unitario", precio},
                          {"observaciones", ""}}}}},
                      token);
        ASSERT_EQ(r.status, 200) << r.raw;
    }
};

// The jobs of the issue: two wordings of one job, one unrelated job, one that shares a single word.
TEST_P(SugerenciasTest, SimilarJobsIgnoreAccentsCaseAndLoneSharedWords)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto a = newQuote(ana, {"Cambio de válvula de calefón", 100000, "Aceptado", 40000, 5});
    const auto b = newQuote(ana, {"CALEFON valvula", 80000, "Finalizado", 50000, 3});
    const auto c = newQuote(ana, {"Instalación de split", 300000, "Aceptado"});
    const auto d = newQuote(ana, {"Cambio de válvula de calefón Orbis", 120000, "Pendiente"});
    const auto e = newQuote(ana, {"Reparación", 90000, "en ejecucion", 0, 1, "Calefón: válvula de gas, termocupla"});
    newQuote(ana, {"Cambio de termotanque", 150000, "Aceptado"}); // shares only "cambio"

    struct Case
    {
        std::string q;
        std::set<std::int64_t> expected;
    };
    // Matching ignores accents and case and drops filler words such as de and la, so the first two
    // queries are the same search. A query of only filler words, or a lone letter, finds nothing.
    const std::vector<Case> cases = {
        {"calefon valvula", {a, b, d, e}},
        {"CAMBIO DE VÁLVULA DE CALEFÓN", {a, b, d, e}}, // f shares only "cambio": 1 of 3 words
        {"instalacion split", {c}},
        {"  Calefó", {a, b, d, e}}, // the last word is still being typed
        {"de la para", {}}, // nothing but filler words
        {"x", {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.q);
        // limit=20 lets all four matches through, so the sets compare in full.
        EXPECT_EQ(ids(sugerencias(ana, tc.q, "&limit=20")), tc.expected);
    }
    // a shares only "cambio" with this query, which is not enough to count as similar.
    EXPECT_FALSE(ids(sugerencias(ana, "cambio de termotanque")).contains(a));

    // Won and priced: a (100,000), b (80,000), e (90,000); d is pending. Sorted 80k, 90k, 100k:
    // p25 at position (n-1)·0.25 = 0.5, halfway 80k..90k -> 85,000; p75 at 1.5 -> 95,000.
    // Margins where costs were entered: a 60 %, b 37.5 %; their median 48.75 %.
    const auto answer = sugerencias(ana, "calefon valvula");
    const auto& r = answer["resumen"];
    EXPECT_EQ(r["cantidad"], 3);
    // The median of 80,000, 90,000 and 100,000 is the middle one; d matches but stays out of the
    // figures because it is Pendiente.
    EXPECT_EQ(r["mediana"], 90000);
    EXPECT_EQ(r["p25"], 85000);
    EXPECT_EQ(r["p75"], 95000);
    EXPECT_EQ(r["margen_mediana"], 48.75);
    // No monthly figure is set in the profile yet, so the adjusted fields are null.
    EXPECT_EQ(r["ajuste_mensual"], nullptr);
    EXPECT_EQ(r["mediana_ajustada"], nullptr);
    // The newest of the three is e, dated this month minus one.
    ASSERT_TRUE(r["ultima_fecha"].is_string());
    const auto parecidos = answer["parecidos"];
    const auto eRow = std::find_if(parecidos.begin(), parecidos.end(), [&](const auto& p) { return p["id"] == e; });
    ASSERT_NE(eRow, parecidos.end());
    // ultima_fecha is the same text as the newest quote's fecha in the list.
    EXPECT_EQ(r["ultima_fecha"], (*eRow)["fecha"]);
    EXPECT_EQ((*eRow)["importe"], 90000);
    EXPECT_EQ((*eRow)["margen"], nullptr); // no costs entered
    EXPECT_EQ((*eRow)["estado"], "en ejecucion");
    for (const auto& p : parecidos)
        if (p["id"] == a) {
            EXPECT_EQ(p["costos"], 40000);
            // The margin is (100,000 − 40,000) / 100,000 = 60 %, and costos comes back as entered.
            EXPECT_EQ(p["margen"], 60);
            EXPECT_EQ(p["trabajo"], "Cambio de válvula de calefón");
        }

    // The quote being edited is left out of the list and of the figures.
    const auto sinA = sugerencias(ana, "calefon valvula", "&excluir=" + std::to_string(a));
    EXPECT_FALSE(ids(sinA).contains(a));
    // Without a, the figures rest on b and e, and the median of 80,000 and 90,000 is 85,000.
    EXPECT_EQ(sinA["resumen"]["cantidad"], 2);
    EXPECT_EQ(sinA["resumen"]["mediana"], 85000);
    // limit caps the list, here to two of the four matches.
    EXPECT_EQ(sugerencias(ana, "calefon valvula", "&limit=2")["parecidos"].size(), 2u);
}

TEST(SugerenciasCalculo, MonthsPassAtTheSameDayAndTimeAndCompoundMonthly)
{
    const auto at = [](int year, int month, std::int64_t day, std::int64_t hour) {
        // A timestamp the given days and hours after the first second of the month.
        return util::monthStartSeconds(year, month) + (day - 1) * 86400 + hour * 3600;
    };
    // A month passes only at the same day and hour of a later month: 15:00 on day 10 to 14:00 on
    // day 10 of the next month is 0, and to 15:00 it is 1.
    EXPECT_EQ(api::sugerencias::mesesEntre(at(2026, 3, 10, 15), at(2026, 4, 10, 14)), 0);
    EXPECT_EQ(api::sugerencias::mesesEntre(at(2026, 3, 10, 15), at(2026, 4, 10, 15)), 1);
    EXPECT_EQ(api::sugerencias::mesesEntre(at(2025, 11, 1, 0), at(2026, 2, 1, 0)), 3);
    // Day 31 to day 28 of the next month never reaches the same day, so it counts 0 months; an end
    // before the start also gives 0.
    EXPECT_EQ(api::sugerencias::mesesEntre(at(2026, 1, 31, 12), at(2026, 2, 28, 12)), 0);
    EXPECT_EQ(api::sugerencias::mesesEntre(at(2026, 4, 1, 0), at(2026, 3, 1, 0)), 0);

    struct Case
    {
        // cents is the amount in cents, and centesimos is the monthly rate in hundredths of a
        // percent: 1000 is 10 % and 450 is 4.5 %.
        std::int64_t cents, centesimos;
        int meses;
        std::int64_t expected;
    };
    const Case cases[] = {
        {10000000, 1000, 2, 12100000}, // 100,000 at 10 %: 110,000, then 121,000
        {123456, 450, 1, 129012}, // 1,234.56 × 1.045 = 1,290.1152 -> 1,290.12
        {101, 5000, 2, 228}, // 1.01 -> 1.515 -> 1.52 -> 2.28 (each month rounded)
        {5000000, 300, 0, 5000000},    {0, 2500, 12, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(api::sugerencias::ajustar(c.cents, c.centesimos, c.meses), c.expected) << c.cents;
    // Doubling 99·10^12 passes 10^14 in the first month, and the result stays at that cap for the
    // remaining 599.
    EXPECT_EQ(api::sugerencias::ajustar(99'000'000'000'000LL, 10000, 600), 100'000'000'000'000LL); // stops, never wraps
}

TEST_P(SugerenciasTest, AmountsComeAdjustedToTodayWithTheProfilesFigure)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto x = newQuote(ana, {"Reparación de bomba de agua", 100000, "Aceptado", 0, 2});
    newQuote(ana, {"bomba de agua, reparacion", 200000, "Finalizado", 0, 3});

    // The profile's ajuste_mensual is the percent applied to older amounts for each month that has
    // passed.
    auto saved = post("/empresa/save.php", {{"nombre_comercial", "Aguas Ana"}, {"ajuste_mensual", 10}}, ana);
    ASSERT_EQ(saved.status, 200) << saved.raw;
    EXPECT_EQ(saved.body["empresa"]["ajuste_mensual"], 10);

    // 100,000 two months back: 110,000, 121,000. 200,000 three months back: 220,000, 242,000, 266,200.
    // Adjusted and sorted 121,000 and 266,200: median 193,600, p25 121,000 + 145,200/4 = 157,300,
    // p75 121,000 + 145,200·3/4 = 229,900.
    const auto answer = sugerencias(ana, "reparacion bomba");
    const auto& r = answer["resumen"];
    EXPECT_EQ(r["ajuste_mensual"], 10);
    // The plain median of 100,000 and 200,000 is still given next to the adjusted one.
    EXPECT_EQ(r["mediana"], 150000);
    EXPECT_EQ(r["mediana_ajustada"], 193600);
    EXPECT_EQ(r["p25_ajustado"], 157300);
    EXPECT_EQ(r["p75_ajustado"], 229900);
    for (const auto& p : answer["parecidos"])
        EXPECT_EQ(p["importe_ajustado"], p["id"] == x ? 121000 : 266200);

    // A fractional figure is kept to the hundredth; null takes the adjustment away.
    ASSERT_EQ(post("/empresa/save.php", {{"ajuste_mensual", 4.5}}, ana).status, 200);
    // 4.5 is kept as given, not rounded to a whole percent.
    EXPECT_EQ(get("/empresa/get.php", ana).body["empresa"]["ajuste_mensual"], 4.5);
    EXPECT_EQ(get("/empresa/get.php", ana).body["empresa"]["nombre_comercial"], "Aguas Ana");
    ASSERT_EQ(post("/empresa/save.php", {{"nombre_comercial", "Aguas Ana SRL"}}, ana).status, 200);
    EXPECT_EQ(get("/empresa/get.php", ana).body["empresa"]["ajuste_mensual"], 4.5); // left out: kept
    // An explicit null clears the figure, unlike leaving the field out.
    ASSERT_EQ(post("/empresa/save.php", {{"ajuste_mensual", nullptr}}, ana).status, 200);
    const auto sinAjuste = sugerencias(ana, "reparacion bomba");
    EXPECT_EQ(sinAjuste["resumen"]["ajuste_mensual"], nullptr);
    EXPECT_EQ(sinAjuste["resumen"]["mediana_ajustada"], nullptr);
    EXPECT_EQ(sinAjuste["parecidos"][0]["importe_ajustado"], nullptr);

    // Text with a decimal comma is not a number, and values outside 0 to 100 are refused.
    const std::vector<std::pair<nlohmann::json, std::string>> refused = {
        {"4,5", "El ajuste mensual debe ser un número."},
        {-1, "El ajuste mensual debe estar entre 0 y 100 %."},
        {250, "El ajuste mensual debe estar entre 0 y 100 %."},
    };
    for (const auto& [value, error] : refused) {
        auto bad = post("/empresa/save.php", {{"nombre_comercial", "Otro"}, {"ajuste_mensual", value}}, ana);
        EXPECT_EQ(bad.status, 400) << bad.raw;
        EXPECT_EQ(bad.body["error"], error);
    }
    // None of the refused saves changed the trade name to "Otro".
    EXPECT_EQ(get("/empresa/get.php", ana).body["empresa"]["nombre_comercial"], "Aguas Ana SRL");
}

TEST_P(SugerenciasTest, NothingOfAnotherUserAppears)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    const auto anas = newQuote(ana, {"Cambio de válvula de calefón", 100000, "Aceptado"});
    newQuote(ana, {"calefon valvula", 110000, "Aceptado"});
    const auto betos = newQuote(beto, {"Cambio de válvula de calefón", 999000, "Aceptado"});
    newQuote(beto, {"Válvula de calefón", 888000, "Aceptado"});
    // Beto's materials sit in a quote that matches Ana's query text, so a leak would show in her
    // list.
    addMaterial(beto, betos, "Válvula de gas", 77000);
    addMaterial(ana, anas, "Válvula de gas", 15000);

    const auto forAna = sugerencias(ana, "valvula calefon");
    EXPECT_EQ(forAna["parecidos"].size(), 2u);
    EXPECT_EQ(forAna["resumen"]["cantidad"], 2);
    // This is the median of Ana's 100,000 and 110,000 alone; Beto's far larger amounts would have
    // moved it.
    EXPECT_EQ(forAna["resumen"]["mediana"], 105000);
    EXPECT_FALSE(ids(forAna).contains(betos));

    auto materiales = get("/presupuestos/materiales_sugeridos.php?q=valvula+calefon", ana);
    ASSERT_EQ(materiales.status, 200) << materiales.raw;
    ASSERT_EQ(materiales.body["materiales"].size(), 1u);
    EXPECT_EQ(materiales.body["materiales"][0]["veces"], 1);
    // Only Ana's line counts: once, at 15,000, not Beto's 77,000.
    EXPECT_EQ(materiales.body["materiales"][0]["ultimo_precio"], 15000);

    // The owner's mark in the index is out of the words' reach: typing it finds nothing.
    const auto ownMark = store::Database::open(m_scratch->spec())->read([&](store::Connection& c) {
        // The mark is built from the stored user_id as text.
        return "u" + c.queryOne("SELECT user_id FROM presupuestos WHERE id = ?", {anas})->text(0);
    });
    EXPECT_TRUE(sugerencias(ana, ownMark)["parecidos"].empty());

    // Without a token, both suggestion endpoints answer 401.
    EXPECT_EQ(get("/presupuestos/sugerencias.php?q=calefon").status, 401);
    EXPECT_EQ(get("/presupuestos/materiales_sugeridos.php?q=calefon").status, 401);
}

TEST_P(SugerenciasTest, TheIndexFollowsEditsAndDeletions)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto id = newQuote(ana, {"Cambio de válvula de calefón", 100000, "Pendiente"});

    // Only trabajo is sent, yet the index drops the old words and takes in the new ones.
    auto edited
        = post("/presupuestos/save.php", {{"id", std::to_string(id)}, {"trabajo", "Instalación de split"}}, ana);
    ASSERT_EQ(edited.status, 200) << edited.raw;
    EXPECT_TRUE(ids(sugerencias(ana, "valvula calefon")).empty());
    EXPECT_EQ(ids(sugerencias(ana, "split")), std::set<std::int64_t>{id});

    // A status change sends the texts as stored and keeps the quote findable.
    auto status = post("/presupuestos/save.php", {{"id", std::to_string(id)}, {"estado", "Aceptado"}}, ana);
    ASSERT_EQ(status.status, 200) << status.raw;
    // The count is 1 now that the quote is Aceptado; as Pendiente it would stay out of the
    // figures.
    EXPECT_EQ(sugerencias(ana, "split")["resumen"]["cantidad"], 1);

    ASSERT_EQ(post("/presupuestos/delete.php", {{"id", std::to_string(id)}}, ana).status, 200);
    // Deleting the quote removes it from the index too.
    EXPECT_TRUE(ids(sugerencias(ana, "split")).empty());
}

TEST_P(SugerenciasTest, EmptyHistoryAndBadParameters)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto answer = sugerencias(ana, "cambio de válvula de calefón");
    EXPECT_TRUE(answer["parecidos"].empty());
    EXPECT_EQ(answer["resumen"]["cantidad"], 0);
    // With no similar quotes, every figure except cantidad is null rather than 0.
    for (const char* key : {"mediana", "p25", "p75", "margen_mediana", "ultima_fecha"})
        EXPECT_EQ(answer["resumen"][key], nullptr) << key;
    // An empty query lists nothing and still answers 200.
    EXPECT_TRUE(sugerencias(ana, "")["parecidos"].empty());
    auto materiales = get("/presupuestos/materiales_sugeridos.php?q=calefon", ana);
    ASSERT_EQ(materiales.status, 200) << materiales.raw;
    EXPECT_TRUE(materiales.body["materiales"].empty());

    auto badExcluir = get("/presupuestos/sugerencias.php?q=calefon&excluir=abc", ana);
    // excluir and limit must be whole numbers; text instead gives 400 with a message naming that
    // field.
    EXPECT_EQ(badExcluir.status, 400);
    EXPECT_EQ(badExcluir.body["error"], "El presupuesto a excluir no es válido.");
    auto badLimit = get("/presupuestos/materiales_sugeridos.php?q=calefon&limit=muchos", ana);
    EXPECT_EQ(badLimit.status, 400);
    EXPECT_EQ(badLimit.body["error"], "El límite debe ser un número entero.");
}

TEST_P(SugerenciasTest, MaterialsRecurringInSimilarJobsComeWithTheirLastPrice)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto a = newQuote(ana, {"Cambio de válvula de calefón", 100000, "Aceptado"});
    // b is Rechazado and e is Pendiente, yet their lines still count toward the materials.
    const auto b = newQuote(ana, {"calefon valvula", 80000, "Rechazado"});
    const auto e = newQuote(ana, {"Válvula de calefón y termocupla", 90000, "Pendiente"});
    const auto split = newQuote(ana, {"Instalación de split", 300000, "Aceptado"});
    // Lines are dated as they are written: a's first, then b's, then e's.
    addMaterial(ana, a, "Válvula de gas 1/2", 15000);
    addMaterial(ana, a, "Termocupla", 8000);
    addMaterial(ana, b, "valvula de gas 1/2", 18000);
    // This line has no price, so the last price for Termocupla stays at a's 8,000.
    addMaterial(ana, e, "Termocupla", nullptr);
    addMaterial(ana, e, "Cinta teflón", 1200);
    // split is not similar to the query, so its line never shows.
    addMaterial(ana, split, "Caño de cobre", 30000);

    auto r = get("/presupuestos/materiales_sugeridos.php?q=" + httplib::detail::encode_query_param("válvula calefón"), ana);
    ASSERT_EQ(r.status, 200) << r.raw;
    const auto lista = r.body["materiales"];
    // Three materials: the gas valve from a and b, the thermocouple from a and e, and e's teflon
    // tape.
    ASSERT_EQ(lista.size(), 3u) << lista.dump();
    std::map<std::string, nlohmann::json> porTexto;
    for (const auto& m : lista)
        porTexto[m["descripcion"]] = m;
    // The two that recur come first; a material is one whatever its capitals and accents,
    // written as it was the last time, with the last price given for it.
    EXPECT_EQ(lista[0]["veces"], 2);
    EXPECT_EQ(lista[1]["veces"], 2);
    ASSERT_TRUE(porTexto.contains("valvula de gas 1/2"));
    // b wrote the valve last, in lower case without the accent, so that wording and its 18,000 are
    // shown.
    EXPECT_EQ(porTexto["valvula de gas 1/2"]["ultimo_precio"], 18000);
    ASSERT_TRUE(porTexto.contains("Termocupla"));
    EXPECT_EQ(porTexto["Termocupla"]["ultimo_precio"], 8000);
    EXPECT_EQ(porTexto["Termocupla"]["unidad"], "unidad");
    EXPECT_EQ(porTexto["Cinta teflón"]["veces"], 1);
    EXPECT_FALSE(porTexto.contains("Caño de cobre"));

    // The quote being edited does not suggest its own lines.
    auto sinA = get("/presupuestos/materiales_sugeridos.php?q=valvula+calefon&excluir=" + std::to_string(a), ana);
    ASSERT_EQ(sinA.status, 200) << sinA.raw;
    // Without a, the valve and the thermocouple each appear only once, in b and e.
    for (const auto& m : sinA.body["materiales"])
        EXPECT_EQ(m["veces"], 1) << m.dump();
}

// Every test in the suite runs once per backend from availableBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, SugerenciasTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
