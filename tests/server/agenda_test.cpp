/*
 * Drives the reminders routes (save, list, delete) and the dashboard stats route over HTTP, once
 * per available backend, with each request carrying a registered user's token. The helpers create
 * a client, fill in a complete reminder body whose defaults each case partly overrides, and fetch
 * the reminders array. The tests check that reminders stay separate per user, how stored fields
 * are normalised, ordering and status filtering, the refusal messages, and how stats group quote
 * statuses written with different case and accents.
 */
#include "server_fixture.h"

namespace obr::test {
namespace {

class RemindersTest : public ServerTest
{
protected:
    // Returns the new client's id as text, because reminders answer `cliente_id` as a string and
    // the tests compare it with this value; EXPECT is used rather than ASSERT because gtest's
    // ASSERT macros only work in functions returning void.
    std::string createClient(const std::string& token, const std::string& nombre, const std::string& apellido)
    {
        auto r = post("/clientes/save.php", {{"nombre", nombre}, {"apellido", apellido}}, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return std::to_string(r.body["id"].get<std::int64_t>());
    }

    Reply save(const std::string& token, nlohmann::json reminder)
    {
        // Every key is present with a valid default: an empty `id` means create, and `fecha` is a
        // real date. A case that overrides one key therefore fails only on that key.
        nlohmann::json body = {{"id", ""},        {"cliente_id", ""},   {"cliente_nombre", ""},
                               {"titulo", "Visita"}, {"descripcion", ""}, {"fecha", "2026-12-15"},
                               {"hora", ""},       {"estado", "pendiente"}};
        // `update` replaces top-level keys only, so a caller's keys win and the rest keep their
        // defaults.
        body.update(reminder);
        return post("/reminders/save.php", body, token);
    }

    // The query is appended unchanged, so it must start with "?".
    nlohmann::json list(const std::string& token, const std::string& query = {})
    {
        auto r = get("/reminders/list.php" + query, token);
        EXPECT_EQ(r.status, 200) << r.raw;
        return r.body["reminders"];
    }
};

TEST_P(RemindersTest, RemindersAreWrittenReadAndFilteredPerUser)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    const auto juan = createClient(ana, "Juan", "Pérez");

    // Padded title, a date-time in `fecha`, an upper-case status and an empty `cliente_nombre`
    // (from the defaults) check trimming, date cutting, case folding and name filling in one save.
    auto created = save(ana, {{"cliente_id", juan},
                              {"titulo", " Instalar termotanque "},
                              {"descripcion", "Llevar flexibles"},
                              {"fecha", "2026-12-20 14:30:00"},
                              {"hora", "09:30"},
                              {"estado", "PENDIENTE"}});
    ASSERT_EQ(created.status, 200) << created.raw;
    const auto id = created.body["id"].get<std::int64_t>();
    const auto& stored = created.body["reminder"];
    // The day alone is kept (the time lives in `hora`); the client's name comes from the client
    // when none is given; the status is kept in the case the app compares with.
    EXPECT_EQ(stored["fecha"], "2026-12-20");
    EXPECT_EQ(stored["titulo"], "Instalar termotanque");
    EXPECT_EQ(stored["cliente_id"], juan);
    EXPECT_EQ(stored["cliente_nombre"], "Juan Pérez");
    EXPECT_EQ(stored["estado"], "pendiente");
    EXPECT_FALSE(stored["created_at"].get<std::string>().empty());

    ASSERT_EQ(save(ana, {{"titulo", "Comprar caños"}, {"fecha", "2026-12-18"}, {"estado", "Hecho"}}).status, 200);
    ASSERT_EQ(save(ana, {{"titulo", "Cobrar"}, {"fecha", "2026-12-20"}, {"hora", "17:00"}}).status, 200);

    // Newest day first, later time first within a day.
    auto all = list(ana);
    // Expected order: Cobrar (2026-12-20 17:00), then Instalar (2026-12-20 09:30), then Comprar
    // (2026-12-18).
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["titulo"], "Cobrar");
    EXPECT_EQ(all[1]["titulo"], "Instalar termotanque");
    EXPECT_EQ(all[2]["titulo"], "Comprar caños");
    // Cobrar never set `estado`, so it takes the default pendiente and joins Instalar, making two.
    EXPECT_EQ(list(ana, "?estado=pendiente").size(), 2u);
    // The filter ignores case: HECHO matches the reminder saved as "Hecho", which comes back
    // lower-case.
    auto done = list(ana, "?estado=HECHO");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]["estado"], "hecho");

    // Beto neither sees, changes nor deletes Ana's reminders, nor links his own to her client.
    EXPECT_TRUE(list(beto).empty());
    const auto idText = std::to_string(id);
    // Another user's reminder answers 404 with the same words as a missing one, so its existence
    // is not revealed.
    auto foreignUpdate = save(beto, {{"id", idText}, {"titulo", "Mío"}});
    EXPECT_EQ(foreignUpdate.status, 404);
    EXPECT_EQ(foreignUpdate.body["error"], "El recordatorio no existe o fue eliminado.");
    EXPECT_EQ(post("/reminders/delete.php", {{"id", id}}, beto).status, 404);
    // With an empty `id` this is a create, refused because the client belongs to Ana.
    auto foreignClient = save(beto, {{"cliente_id", juan}});
    EXPECT_EQ(foreignClient.status, 400);
    EXPECT_EQ(foreignClient.body["error"], "El cliente elegido no existe.");
    EXPECT_TRUE(list(beto).empty());

    // An update keeps what it does not send; marking done is a one-key change.
    auto toggled = post("/reminders/save.php", {{"id", idText}, {"estado", "hecho"}}, ana);
    ASSERT_EQ(toggled.status, 200) << toggled.raw;
    EXPECT_EQ(toggled.body["reminder"]["titulo"], "Instalar termotanque");
    EXPECT_EQ(toggled.body["reminder"]["hora"], "09:30");
    EXPECT_EQ(toggled.body["reminder"]["cliente_id"], juan);
    EXPECT_EQ(toggled.body["reminder"]["estado"], "hecho");

    // Deleting the client keeps its reminders with the name they carry.
    ASSERT_EQ(post("/clientes/delete.php", {{"id", juan}}, ana).status, 200);
    auto kept = list(ana, "?estado=hecho");
    // The two done reminders are the toggled Instalar and Comprar; Instalar is first because
    // 2026-12-20 is the newer day.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]["cliente_id"], "");
    EXPECT_EQ(kept[0]["cliente_nombre"], "Juan Pérez");

    ASSERT_EQ(post("/reminders/delete.php", {{"id", id}}, ana).status, 200);
    EXPECT_EQ(list(ana).size(), 2u);
    // A second delete of the same id finds nothing and answers 404.
    EXPECT_EQ(post("/reminders/delete.php", {{"id", id}}, ana).status, 404);
    EXPECT_EQ(get("/reminders/list.php").status, 401);
}

TEST_P(RemindersTest, BadFieldsAreRefusedAndNothingIsWritten)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    struct Case
    {
        nlohmann::json fields;
        const char* error;
    };
    // 2026 is not a leap year; the hour needs two digits and must stay below 24:00; a non-numeric
    // client id gets the same words as an unknown one; a number in `titulo` is a type error.
    const Case cases[] = {
        {{{"titulo", "   "}}, "El título es obligatorio."},
        {{{"fecha", "2026-02-29"}}, "La fecha no es válida."},
        {{{"fecha", "2026-13-01"}}, "La fecha no es válida."},
        {{{"fecha", "15/12/2026"}}, "La fecha no es válida."},
        {{{"fecha", ""}}, "La fecha no es válida."},
        {{{"hora", "24:00"}}, "La hora no es válida (HH:MM)."},
        {{{"hora", "9:30"}}, "La hora no es válida (HH:MM)."},
        {{{"hora", "09:60"}}, "La hora no es válida (HH:MM)."},
        {{{"estado", "borrado"}}, "El estado debe ser pendiente, hecho o cancelado."},
        {{{"cliente_id", "abc"}}, "El cliente elegido no existe."},
        {{{"cliente_id", "999999"}}, "El cliente elegido no existe."},
        {{{"titulo", 12}}, "El campo \"titulo\" debe ser un texto."},
        {{{"id", "x"}}, "El recordatorio no existe o fue eliminado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        auto r = save(ana, c.fields);
        // Only the 4xx range is checked, so the exact code for each case is left free.
        EXPECT_GE(r.status, 400);
        EXPECT_LT(r.status, 500);
        EXPECT_EQ(r.body["ok"], false);
        EXPECT_EQ(r.body["error"], c.error);
    }
    // None of the refused saves left a reminder behind.
    EXPECT_TRUE(list(ana).empty());
    // A leap day and the last minute of the day are real.
    EXPECT_EQ(save(ana, {{"fecha", "2028-02-29"}, {"hora", "23:59"}}).status, 200);
    // An unknown status filter is refused rather than matching nothing.
    EXPECT_EQ(get("/reminders/list.php?estado=otro", ana).status, 400);
}

TEST_P(RemindersTest, DashboardStatsCountTheUsersOwnQuotesByStatus)
{
    const auto ana = registerUser("Ana", "ana@example.com");
    const auto beto = registerUser("Beto", "beto@example.com");
    const auto juan = createClient(ana, "Juan", "Pérez");
    createClient(ana, "Marta", "Gómez");
    createClient(beto, "Otro", "Cliente");

    // Stored statuses in the forms the app sends and older ones in other cases.
    const std::pair<const char*, int> quotes[] = {{"Pendiente", 1000},    {"pendiente", 500},  {"Aceptado", 2000},
                                                  {"En ejecución", 3000}, {"EN EJECUCION", 700}, {"Finalizado", 4000},
                                                  {"Rechazado", 800}};
    std::string finalizadoId;
    for (const auto& [estado, total] : quotes) {
        auto r = post("/presupuestos/save.php",
                      {{"cliente_id", juan}, {"trabajo", "Trabajo"}, {"total", total}, {"estado", estado}}, ana);
        ASSERT_EQ(r.status, 200) << r.raw;
        if (std::string(estado) == "Finalizado")
            finalizadoId = std::to_string(r.body["id"].get<std::int64_t>());
    }
    ASSERT_EQ(post("/presupuestos/pagos/save.php",
                   {{"presupuesto_id", finalizadoId}, {"monto", 1500}, {"fecha", "2026-12-01"}}, ana)
                  .status,
              200);

    auto r = get("/dashboard/stats.php", ana);
    ASSERT_EQ(r.status, 200) << r.raw;
    const auto& s = r.body["stats"];
    // The 14-key count catches an added or dropped key, even for the keys not checked by value
    // below.
    EXPECT_EQ(s.size(), 14u) << s.dump();
    // Two clients: Beto's client is not counted for Ana.
    EXPECT_EQ(s["clientes"], 2);
    EXPECT_EQ(s["presupuestos"], 7);
    EXPECT_EQ(s["pendientes"], 2);
    EXPECT_EQ(s["aceptados"], 1);
    EXPECT_EQ(s["en_ejecucion"], 2);
    EXPECT_EQ(s["finalizados"], 1);
    EXPECT_EQ(s["rechazados"], 1);
    EXPECT_DOUBLE_EQ(s["total_presupuestado"].get<double>(), 12000);
    EXPECT_DOUBLE_EQ(s["monto_pendientes"].get<double>(), 1500);
    EXPECT_DOUBLE_EQ(s["monto_en_ejecucion"].get<double>(), 3700);
    EXPECT_DOUBLE_EQ(s["monto_finalizados"].get<double>(), 4000);
    // The finished job counts what was paid on it; the accepted one without payments its whole total.
    EXPECT_DOUBLE_EQ(s["ingresos_total"].get<double>(), 1500 + 2000);

    auto empty = get("/dashboard/stats.php", beto).body["stats"];
    EXPECT_EQ(empty["clientes"], 1);
    EXPECT_EQ(empty["presupuestos"], 0);
    EXPECT_DOUBLE_EQ(empty["ingresos_total"].get<double>(), 0);
    EXPECT_EQ(get("/dashboard/stats.php").status, 401);
}

// Runs every test once for each backend from `availableBackends`, named by `backendName`.
INSTANTIATE_TEST_SUITE_P(Backends, RemindersTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
