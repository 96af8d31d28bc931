/*
 * Exercises the monthly income dashboard end to end. Quotes are saved through the API, then their
 * creation time is rewritten in the database so each lands in a chosen month. Payments are posted
 * with written dates, and the stats endpoint is read back for a given year and month. Expected
 * figures are worked out by hand from those inputs: income, amount owed, costs, profit, margin and
 * the comparison with the month before.
 */
#include "server_fixture.h"
#include "store/database.h"
#include "util/time.h"

namespace obr::test {
namespace {

class IngresosTest : public ServerTest
{
protected:
    // Fields are filled positionally by brace initialisers, so {1000, "Aceptado", 2025, 12, 200}
    // sets materials to 200 and leaves the other costs at 0.
    struct Quote
    {
        double total;
        std::string estado;
        int year, month;
        double costoMateriales = 0;
        double costoOtros = 0;
        // One hour into the month by default keeps the date clear of either boundary; a negative
        // value moves it back into the previous month.
        std::int64_t secondsIntoMonth = 3600;
    };

    // A quote dated inside a month (its date is the server's own, so it is set in the database).
    std::string newQuote(const std::string& token, const Quote& q)
    {
        auto r = post("/presupuestos/save.php",
                      {{"id", ""},
                       {"cliente_nombre", "Mostrador"},
                       {"trabajo", "Instalación"},
                       {"total", q.total},
                       {"estado", q.estado},
                       {"costo_materiales", q.costoMateriales},
                       {"costo_otros", q.costoOtros}},
                      token);
        EXPECT_EQ(r.status, 200) << r.raw;
        // A failed save leaves id at 0, so the UPDATE below matches no row and the expectation
        // above reports the failure.
        const auto id = r.body.value("id", std::int64_t(0));
        auto db = store::Database::open(m_scratch->spec());
        db->write([&](store::Connection& c) {
            // The save stamps the server's own time, and overwriting created_at here is how the
            // test places a quote in the month it wants.
            c.execute("UPDATE presupuestos SET created_at = ? WHERE id = ?",
                      {util::monthStartSeconds(q.year, q.month) + q.secondsIntoMonth, id});
        });
        return std::to_string(id);
    }

    void pay(const std::string& token, const std::string& quote, double monto, const std::string& fecha)
    {
        auto r = post("/presupuestos/pagos/save.php", {{"presupuesto_id", quote}, {"monto", monto}, {"fecha", fecha}},
                      token);
        ASSERT_EQ(r.status, 200) << r.raw;
    }

    nlohmann::json stats(const std::string& token, int year, int month)
    {
        auto r = get("/dashboard/ingresos.php?year=" + std::to_string(year) + "&month=" + std::to_string(month), token);
        EXPECT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(r.body["ok"], true);
        return r.body["stats"];
    }
};

TEST_P(IngresosTest, IncomeCountsPaymentsByTheirDateAndUnpaidAcceptedQuotesByTheirs)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // December before: an accepted quote with no payment counts whole; its costs too.
    newQuote(token, {1000, "Aceptado", 2025, 12, 200});
    // A pending quote without payments adds no income, but its costs count in its month.
    newQuote(token, {5000, "Pendiente", 2026, 1, 300, 50});
    // Once paid in part, only the payments count, each in its own month; the rest is owed.
    const auto partial = newQuote(token, {8000, "  finalizado ", 2025, 12});
    pay(token, partial, 3000, "2025-12-20");
    pay(token, partial, 2000.5, "2026-01-31");
    // A finished quote without payments counts whole; "En ejecución" does not.
    newQuote(token, {700, "Finalizado", 2026, 1});
    newQuote(token, {900, "En ejecución", 2026, 1});

    auto january = stats(token, 2026, 1);
    // January income is the 2000.5 paid on 2026-01-31 plus the 700 finished quote with no
    // payments; the pending quote and the one in progress add nothing.
    EXPECT_EQ(january["ingresos"], 2700.5);
    EXPECT_EQ(january["cobrado"], 2700.5);
    // Owed is what remains of the partly paid quote: 8000 − 3000 − 2000.5 = 2999.5.
    EXPECT_EQ(january["pendiente_cobro"], 2999.5);
    // December brought 1000 from the unpaid accepted quote and 3000 from the first payment, 4000
    // in all.
    EXPECT_EQ(january["comparacion_mes_anterior"]["ingresos_mes_anterior"], 4000);
    EXPECT_EQ(january["costos"]["materiales"], 300);
    EXPECT_EQ(january["costos"]["otros"], 50);
    EXPECT_EQ(january["costos"]["total"], 350);
    // Only the pending January quote carries costs (300 + 50), hence a count of 1.
    EXPECT_EQ(january["costos"]["presupuestos_computados"], 1);
    EXPECT_EQ(january["ganancia"], 2350.5);
    // Profit is income minus costs, 2700.5 − 350 = 2350.5, and the margin is that profit as a
    // percentage of income.
    EXPECT_DOUBLE_EQ(january["margen"].get<double>(), 2350.5 / 2700.5 * 100);
    const auto& trend = january["comparacion_ganancia_mes_anterior"];
    EXPECT_EQ(trend["ganancia_mes_anterior"], 3800);
    // December's profit is 4000 − 200 = 3800, so the difference is 2350.5 − 3800 = −1449.5 and the
    // trend is down.
    EXPECT_EQ(trend["diferencia"], -1449.5);
    EXPECT_DOUBLE_EQ(trend["porcentaje"].get<double>(), -1449.5 / 3800 * 100);
    EXPECT_EQ(trend["tendencia"], "bajo");

    // Another user's month is empty; nothing of Ana's leaks into it.
    const auto other = registerUser("Beto", "beto@example.com");
    auto empty = stats(other, 2026, 1);
    EXPECT_EQ(empty["ingresos"], 0);
    EXPECT_EQ(empty["pendiente_cobro"], 0);
    EXPECT_EQ(empty["costos"]["total"], 0);
    // With no income the margin is reported as 0, and two empty months compare as "igual".
    EXPECT_EQ(empty["margen"], 0);
    EXPECT_EQ(empty["comparacion_ganancia_mes_anterior"]["tendencia"], "igual");
}

TEST_P(IngresosTest, MonthBoundariesFollowTheWrittenDates)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // The last second of March and the first of April, in the business's own time.
    const auto lastOfMarch = newQuote(token, {100, "Pendiente", 2025, 4, 10, 0, -1});
    newQuote(token, {100, "Pendiente", 2025, 4, 20, 0, 0});
    auto list = get("/presupuestos/list.php", token);
    ASSERT_EQ(list.status, 200) << list.raw;
    bool seen = false;
    for (const auto& p : list.body["presupuestos"])
        if (std::to_string(p.value("id", std::int64_t(0))) == lastOfMarch) {
            EXPECT_EQ(p["fecha"], "2025-03-31 23:59:59");
            seen = true;
        }
    EXPECT_TRUE(seen);
    // Costs follow the stored date, so the two quotes split 10 and 20 across the boundary.
    EXPECT_EQ(stats(token, 2025, 3)["costos"]["materiales"], 10);
    EXPECT_EQ(stats(token, 2025, 4)["costos"]["materiales"], 20);
    // Payments count by their written fecha rather than by the quote's date, so the same March
    // quote yields 40 in March and 60 in April.
    pay(token, lastOfMarch, 40, "2025-03-31");
    pay(token, lastOfMarch, 60, "2025-04-01");
    EXPECT_EQ(stats(token, 2025, 3)["ingresos"], 40);
    EXPECT_EQ(stats(token, 2025, 4)["ingresos"], 60);
}

TEST_P(IngresosTest, ProfitTrendAgainstThePreviousMonth)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // February: costs only, a loss of 100. March: 300 collected, 250 of costs, a profit of 50.
    newQuote(token, {0, "Pendiente", 2026, 2, 100});
    const auto march = newQuote(token, {300, "Aceptado", 2026, 3, 250});
    auto february = stats(token, 2026, 2);
    EXPECT_EQ(february["ganancia"], -100);
    EXPECT_EQ(february["margen"], 0);
    // January holds nothing, so February has no month to compare against and its percentage stays
    // 0.
    EXPECT_EQ(february["comparacion_ganancia_mes_anterior"]["tendencia"], "sin_referencia");
    EXPECT_EQ(february["comparacion_ganancia_mes_anterior"]["porcentaje"], 0);

    auto trend = stats(token, 2026, 3)["comparacion_ganancia_mes_anterior"];
    EXPECT_EQ(trend["ganancia_mes_anterior"], -100);
    EXPECT_EQ(trend["diferencia"], 150);
    // The percentage is taken against the size of the previous profit: 150 / 100 × 100 = 150,
    // positive although that profit was negative.
    EXPECT_EQ(trend["porcentaje"], 150);
    EXPECT_EQ(trend["tendencia"], "subio");

    // Paid beyond a total lowered afterwards: nothing is owed, never a negative amount.
    pay(token, march, 300, "2026-03-10");
    auto db = store::Database::open(m_scratch->spec());
    db->write([&](store::Connection& c) {
        // 20000 cents lowers the total to 200 while 300 has already been paid.
        c.execute("UPDATE presupuestos SET total_cents = 20000 WHERE id = ?", {std::stoll(march)});
    });
    EXPECT_EQ(stats(token, 2026, 3)["pendiente_cobro"], 0);
    EXPECT_EQ(stats(token, 2026, 3)["ingresos"], 300);
}

TEST_P(IngresosTest, AMonthThatIsNotOneIsRefusedInSpanish)
{
    const auto token = registerUser("Ana", "ana@example.com");
    // Each malformed query must give 400 with the Spanish message for the field at fault;
    // 99999999999 lies beyond a 32-bit int, and "3x" shows that trailing characters are not
    // ignored.
    const std::pair<std::string, std::string> cases[] = {
        {"year=2026", "El mes no es válido."},
        {"year=2026&month=0", "El mes no es válido."},
        {"year=2026&month=13", "El mes no es válido."},
        {"year=2026&month=3x", "El mes no es válido."},
        {"month=3", "El año no es válido."},
        {"year=abc&month=3", "El año no es válido."},
        {"year=99999999999&month=3", "El año no es válido."},
    };
    for (const auto& [query, message] : cases) {
        auto r = get("/dashboard/ingresos.php?" + query, token);
        EXPECT_EQ(r.status, 400) << query;
        EXPECT_EQ(r.body["ok"], false) << query;
        EXPECT_EQ(r.body["error"], message) << query;
    }
    EXPECT_EQ(get("/dashboard/ingresos.php?year=2026&month=3").status, 401);
}

// Runs every test above once per backend that availableBackends() reports, naming each instance
// with backendName.
INSTANTIATE_TEST_SUITE_P(Backends, IngresosTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
