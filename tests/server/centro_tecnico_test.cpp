/*
 * Tests the technical-centre catalogue on every storage backend: search, the category, brand,
 * model and resource pages, and the CSV import. SetUp writes one small catalogue in a single write
 * call through CatalogueWriter and raw SQL, then registers a user whose token every request
 * carries. buscar calls the search endpoint and returns its three groups (modelos, recursos,
 * codigos_error). names and sorted turn those groups into plain lists to compare. Later tests add
 * rows in their own write calls and query again, so each one also checks that search follows
 * writes made after SetUp.
 */
#include "app/catalogue_writer.h"
#include "server_fixture.h"
#include "util/time.h"

#include <map>
#include <set>
#include <sstream>

namespace obr::test {
namespace {

// A small catalogue: accents, a code that is a prefix of another, a model named
// in another model's description, and inactive rows at every level.
class CentroTecnicoTest : public ServerTest
{
protected:
    // Resources store a relative archivo_url ('/files/abc.pdf'); the answers are expected to
    // prefix it with this public URL, as checked at the end of the first search test.
    void configure(app::ServerConfig& config) override { config.publicUrl = "https://api.example.com"; }

    // Every hidden row contains "Aurora": an inactive model, a model of an inactive brand and a
    // model of an inactive category. A search for "aurora" must therefore return only the two
    // visible models.
    void SetUp() override
    {
        ServerTest::SetUp();
        // When the base fixture skipped the test, nothing here may touch the database.
        if (IsSkipped())
            return;
        // Every catalogue endpoint answers 401 without this token, as the catalogue pages test
        // shows.
        m_token = registerUser("Ana", "ana@example.com");
        m_app->db().write([&](store::Connection& c) {
            app::CatalogueWriter w(c);
            m_calefones = w.categoria("Calefones", "Tiro natural y forzado");
            const auto calderas = w.categoria("Calderas a gas");
            const auto apagada = w.categoria("Categoría apagada");
            m_termora = w.marca("Termora");
            const auto oculta = w.marca("Marca Oculta");
            // Aurora runs from 2005 with no end year, so the model list later reports anio_hasta
            // as null.
            m_aurora = w.modelo(m_calefones, m_termora, "Calefón Aurora 14", "Calefón tiro natural", "Gas natural",
                                2005, std::nullopt);
            m_zenit
                = w.modelo(m_calefones, m_termora, "Zenit 30", "Calefón", "Gas natural", std::nullopt, std::nullopt);
            // The description is set by SQL after creation. Zenit's only link to "aurora" is this
            // passing mention, which must rank below Aurora's exact name.
            c.execute("UPDATE ct_modelos SET descripcion = 'Reemplaza al Calefón Aurora 14' WHERE id = ?", {m_zenit});
            m_caldera = w.modelo(calderas, m_termora, "Brasa 24", "Caldera mural", "Gas natural", 2010, 2018);
            const auto apagado = w.modelo(m_calefones, m_termora, "Aurora Apagado", "", "", std::nullopt, std::nullopt);
            // The model is switched off only after it exists. It still gets a code E1 below, and
            // that code must never appear in answers.
            c.execute("UPDATE ct_modelos SET activo = 0 WHERE id = ?", {apagado});
            w.modelo(m_calefones, oculta, "Aurora de Marca Oculta", "", "", std::nullopt, std::nullopt);
            // The brand is switched off after its model is written, so only the brand's flag hides
            // that model.
            c.execute("UPDATE ct_marcas SET activo = 0 WHERE id = ?", {oculta});
            w.modelo(apagada, m_termora, "Aurora de Categoría Apagada", "", "", std::nullopt, std::nullopt);
            c.execute("UPDATE ct_categorias SET activo = 0 WHERE id = ?", {apagada});
            // "E1" is a prefix of "E10": the query "e1" finds both by prefix, while "E10" finds
            // only E10.
            w.codigo(m_aurora, "E10", "Baja presión de agua");
            w.codigo(m_aurora, "E1", "Falta de encendido", "Revisá el electrodo.");
            w.codigo(m_caldera, "F28", "Sin llama");
            w.codigo(apagado, "E1", "Código de un modelo apagado");
            const auto now = util::nowSeconds();
            // Inserts a resource row directly with a fixed relative file URL, version '2.1' and
            // orden 0. activo is bound as a 64-bit integer to match the other integer parameters.
            const auto recurso = [&](std::int64_t modelo, const char* tipo, const std::string& titulo, int activo) {
                c.execute("INSERT INTO ct_recursos (modelo_id, tipo, titulo, archivo_url, version_documento, activo, "
                          "orden, created_at, updated_at) VALUES (?, ?, ?, '/files/abc.pdf', '2.1', ?, 0, ?, ?)",
                          {modelo, std::string(tipo), titulo, std::int64_t(activo), now, now});
            };
            recurso(m_aurora, "manual", "Manual de instalación", 1);
            recurso(m_aurora, "video", "Video de limpieza del quemador", 1);
            // This retired manual is why total_recursos for Aurora is 2 and not 3.
            recurso(m_aurora, "manual", "Manual retirado", 0);
            recurso(m_caldera, "despiece", "Despiece del intercambiador", 1);
        });
    }

    // The query is percent-encoded so that accents, quotes, colons and spaces reach the server as
    // typed. limit caps each group separately. The status check does not stop the test, so the
    // caller still receives whatever "data" holds.
    nlohmann::json buscar(const std::string& q, int limit = 20)
    {
        auto r = get("/centro-tecnico/buscar.php?limit=" + std::to_string(limit)
                         + "&q=" + httplib::detail::encode_query_param(q),
                     m_token);
        EXPECT_EQ(r.status, 200) << q << ": " << r.raw;
        return r.body["data"];
    }

    // Keeps the server's order, so a caller can check ranking. Each item's field must hold a
    // string for the conversion to succeed.
    static std::vector<std::string> names(const nlohmann::json& list, const char* key)
    {
        std::vector<std::string> out;
        for (const auto& item : list)
            out.push_back(item[key]);
        return out;
    }

    // Takes its argument by value and returns a sorted copy, for comparisons where the order of
    // hits does not matter.
    static std::vector<std::string> sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string m_token;
    // Filled in by SetUp. They stay zero only when the test was skipped.
    std::int64_t m_calefones = 0, m_termora = 0, m_aurora = 0, m_zenit = 0, m_caldera = 0;
};

TEST_P(CentroTecnicoTest, SearchIgnoresCaseAndAccentsAndMatchesTheLastWordAsAPrefix)
{
    struct Case
    {
        std::string q;
        std::vector<std::string> modelos;
        std::vector<std::string> recursos;
        std::vector<std::string> codigos;
    };
    // The same table on both engines: their hits must not differ.
    // A model's resources and codes are found by its name and brand too.
    const std::vector<std::string> aurora = {"Calefón Aurora 14", "Zenit 30"};
    const std::vector<std::string> auroraRecursos = {"Manual de instalación", "Video de limpieza del quemador"};
    // A few rows traced: "intercambiadores" finds nothing because the last word is only a prefix
    // match and it is longer than "intercambiador". "brasa f28" finds code F28 through its model's
    // name, but not the model itself, which lacks "f28". "manual aurora" finds only the active
    // manual, through its model's name. "a" finds nothing even though it prefixes "Aurora".
    const std::vector<Case> cases = {
        {"calefon aurora", aurora, auroraRecursos, {"E1", "E10"}},
        {"CALEFÓN AURORA 14", aurora, auroraRecursos, {"E1", "E10"}},
        {"auro", aurora, auroraRecursos, {"E1", "E10"}},
        {"e1", {}, {}, {"E1", "E10"}},
        {"E10", {}, {}, {"E10"}},
        {"brasa f28", {}, {}, {"F28"}},
        {"manual aurora", {}, {"Manual de instalación"}, {}},
        {"quemador", {}, {"Video de limpieza del quemador"}, {}},
        {"intercambiadores", {}, {}, {}},
        {"termora brasa", {"Brasa 24"}, {"Despiece del intercambiador"}, {"F28"}},
        // Query syntax of either engine is only text here.
        {"aurora\" OR \"zenit", {}, {}, {}},
        {"zenit:* | brasa", {}, {}, {}},
        {"NEAR(aurora zenit)", {}, {}, {}},
        {"*)('", {}, {}, {}},
        {"a", {}, {}, {}},
    };
    // The same table on both engines: their hits must not differ. The order
    // within a group is checked below where it is meant.
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the query that caused it.
        SCOPED_TRACE(c.q);
        const auto data = buscar(c.q);
        // Each group is sorted first, because ranking is checked separately below.
        EXPECT_EQ(sorted(names(data["modelos"], "nombre")), c.modelos);
        EXPECT_EQ(sorted(names(data["recursos"], "titulo")), c.recursos);
        EXPECT_EQ(sorted(names(data["codigos_error"], "codigo")), c.codigos);
    }

    // An exact name or code ranks over a passing mention or a longer code.
    EXPECT_EQ(buscar("calefon aurora 14")["modelos"][0]["nombre"], "Calefón Aurora 14");
    EXPECT_EQ(buscar("zenit")["modelos"][0]["nombre"], "Zenit 30");
    // Not sorted: the exact code E1 must come before the longer E10, including when a model word
    // is also in the query.
    EXPECT_EQ(names(buscar("e1")["codigos_error"], "codigo"), (std::vector<std::string>{"E1", "E10"}));
    EXPECT_EQ(names(buscar("aurora e1")["codigos_error"], "codigo"), (std::vector<std::string>{"E1", "E10"}));

    // Besides ranking first, the hit carries its nested brand and category names and counts only
    // active resources (2 of the 3 inserted).
    const auto hit = buscar("aurora 14")["modelos"][0];
    EXPECT_EQ(hit["id"], m_aurora);
    EXPECT_EQ(hit["tipo_equipo"], "Calefón tiro natural");
    EXPECT_EQ(hit["marca"]["nombre"], "Termora");
    EXPECT_EQ(hit["categoria"]["nombre"], "Calefones");
    EXPECT_EQ(hit["total_recursos"], 2);
    const auto recurso = buscar("quemador")["recursos"][0];
    // The relative path plus the configured public URL gives an absolute link.
    EXPECT_EQ(recurso["archivo_url"], "https://api.example.com/files/abc.pdf");
    EXPECT_EQ(recurso["modelo_nombre"], "Calefón Aurora 14");
    EXPECT_EQ(recurso["marca_nombre"], "Termora");
}

TEST_P(CentroTecnicoTest, SearchCapsEachGroupAndFollowsEveryWrite)
{
    m_app->db().write([&](store::Connection& c) {
        app::CatalogueWriter w(c);
        for (int i = 0; i < 5; ++i)
            w.codigo(m_caldera, "S" + std::to_string(i), "Sensor de serie");
    });
    // The five codes S0 to S4 share a title. limit=3 returns exactly three of them, and limit=20
    // returns all five.
    EXPECT_EQ(buscar("sensor serie", 3)["codigos_error"].size(), 3u);
    EXPECT_EQ(buscar("sensor serie", 20)["codigos_error"].size(), 5u);

    // Renaming a brand reaches its models, resources and codes; a deleted row leaves.
    m_app->db().write([&](store::Connection& c) {
        // Renames and removals happen in a later write. Search must see the new brand name
        // "Calorvix" on Termora's models and resources, and the new model name "Plus".
        c.execute("UPDATE ct_marcas SET nombre = 'Calorvix' WHERE id = ?", {m_termora});
        c.execute("UPDATE ct_modelos SET nombre = 'Brasa Plus 24' WHERE id = ?", {m_caldera});
        c.execute("DELETE FROM ct_recursos WHERE titulo = 'Video de limpieza del quemador'");
        // E10 is only deactivated, not deleted, yet it must leave the answers.
        c.execute("UPDATE ct_codigos_error SET activo = 0 WHERE codigo = 'E10'");
    });
    auto data = buscar("calorvix aurora");
    EXPECT_EQ(names(data["modelos"], "nombre"), (std::vector<std::string>{"Calefón Aurora 14", "Zenit 30"}));
    EXPECT_EQ(names(data["recursos"], "titulo"), (std::vector<std::string>{"Manual de instalación"}));
    EXPECT_EQ(names(buscar("plus")["recursos"], "titulo"), (std::vector<std::string>{"Despiece del intercambiador"}));
    EXPECT_TRUE(buscar("quemador")["recursos"].empty());
    // Only E1 is left, since E10 is now inactive.
    EXPECT_EQ(names(buscar("e1")["codigos_error"], "codigo"), (std::vector<std::string>{"E1"}));
}

// Many better-ranked hits that users may not see (an inactive brand's models named
// exactly so) never push the visible ones out of the answer.
TEST_P(CentroTecnicoTest, HiddenHitsDoNotCrowdOutVisibleOnes)
{
    // 120 models named "Quimera N" belong to a brand that is switched off afterwards. The three
    // visible Vega models mention Quimera only in their description.
    m_app->db().write([&](store::Connection& c) {
        app::CatalogueWriter w(c);
        const auto oculta = w.marca("Quimera Oculta");
        for (int i = 0; i < 120; ++i)
            w.modelo(m_calefones, oculta, "Quimera " + std::to_string(i), "", "", std::nullopt, std::nullopt);
        c.execute("UPDATE ct_marcas SET activo = 0 WHERE id = ?", {oculta});
        for (const char* nombre : {"Vega 1", "Vega 2", "Vega 3"}) {
            const auto id = w.modelo(m_calefones, m_termora, nombre, "", "", std::nullopt, std::nullopt);
            c.execute("UPDATE ct_modelos SET descripcion = 'Sucesor de la serie Quimera' WHERE id = ?", {id});
        }
    });
    // With limit 2, the visible Vega models still fill the answer, ahead of the 120 exact-name
    // hidden hits.
    EXPECT_EQ(names(buscar("quimera", 2)["modelos"], "nombre"), (std::vector<std::string>{"Vega 1", "Vega 2"}));
    EXPECT_EQ(names(buscar("quimera", 20)["modelos"], "nombre"),
              (std::vector<std::string>{"Vega 1", "Vega 2", "Vega 3"}));
}

TEST_P(CentroTecnicoTest, CataloguePagesShowOnlyActiveEntriesInOrder)
{
    EXPECT_EQ(get("/centro-tecnico/categorias.php").status, 401);

    auto categorias = get("/centro-tecnico/categorias.php", m_token);
    ASSERT_EQ(categorias.status, 200) << categorias.raw;
    // Categories come in name order ("Calderas a gas" before "Calefones"); the inactive category
    // is absent. Calefones counts 2 models, because the inactive model and the hidden brand's
    // model are excluded.
    EXPECT_EQ(names(categorias.body["data"], "nombre"), (std::vector<std::string>{"Calderas a gas", "Calefones"}));
    EXPECT_EQ(categorias.body["data"][1]["total_modelos"], 2);
    EXPECT_EQ(categorias.body["data"][1]["descripcion"], "Tiro natural y forzado");

    auto marcas = get("/centro-tecnico/marcas.php?categoria=" + std::to_string(m_calefones), m_token);
    ASSERT_EQ(marcas.status, 200) << marcas.raw;
    // Only Termora is listed for Calefones, since "Marca Oculta" is inactive.
    ASSERT_EQ(marcas.body["data"].size(), 1u);
    EXPECT_EQ(marcas.body["data"][0]["nombre"], "Termora");
    EXPECT_EQ(marcas.body["data"][0]["total_modelos"], 2);
    // A non-numeric category id is refused with 400.
    EXPECT_EQ(get("/centro-tecnico/marcas.php?categoria=x", m_token).status, 400);

    auto modelos = get("/centro-tecnico/modelos.php?categoria=" + std::to_string(m_calefones)
                           + "&marca=" + std::to_string(m_termora) + "&limit=200",
                       m_token);
    ASSERT_EQ(modelos.status, 200) << modelos.raw;
    EXPECT_EQ(names(modelos.body["data"], "nombre"), (std::vector<std::string>{"Calefón Aurora 14", "Zenit 30"}));
    const auto& aurora = modelos.body["data"][0];
    EXPECT_EQ(aurora["anio_desde"], 2005);
    EXPECT_TRUE(aurora["anio_hasta"].is_null());
    EXPECT_EQ(aurora["total_recursos"], 2);
    // Aurora has two active codes, E1 and E10. The E1 written for the inactive model belongs to a
    // different model.
    EXPECT_EQ(aurora["total_codigos_error"], 2);

    auto recursos = get("/centro-tecnico/recursos.php?modelo=" + std::to_string(m_aurora), m_token);
    ASSERT_EQ(recursos.status, 200) << recursos.raw;
    EXPECT_EQ(names(recursos.body["data"], "titulo"),
              (std::vector<std::string>{"Manual de instalación", "Video de limpieza del quemador"}));
    EXPECT_EQ(recursos.body["data"][0]["version_documento"], "2.1");
    // The tipo filter leaves only the active manual.
    auto manuales = get("/centro-tecnico/recursos.php?tipo=manual&modelo=" + std::to_string(m_aurora), m_token);
    EXPECT_EQ(names(manuales.body["data"], "titulo"), (std::vector<std::string>{"Manual de instalación"}));

    // Once the model is switched off, its resource page answers 404 with ok false instead of an
    // empty list.
    m_app->db().write(
        [&](store::Connection& c) { c.execute("UPDATE ct_modelos SET activo = 0 WHERE id = ?", {m_aurora}); });
    auto gone = get("/centro-tecnico/recursos.php?modelo=" + std::to_string(m_aurora), m_token);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.body["ok"], false);
}

TEST_P(CentroTecnicoTest, ModelListIsCappedAtTwoHundred)
{
    m_app->db().write([&](store::Connection& c) {
        app::CatalogueWriter w(c);
        // Together with Aurora and Zenit this makes 207 visible models, more than the cap.
        for (int i = 0; i < 205; ++i)
            w.modelo(m_calefones, m_termora, "Serie " + std::to_string(i), "", "", std::nullopt, std::nullopt);
    });
    const std::string path = "/centro-tecnico/modelos.php?categoria=" + std::to_string(m_calefones)
        + "&marca=" + std::to_string(m_termora);
    EXPECT_EQ(get(path + "&limit=200", m_token).body["data"].size(), 200u);
    // Any larger limit is clamped to 200, while a smaller one is honoured.
    EXPECT_EQ(get(path + "&limit=5000", m_token).body["data"].size(), 200u);
    EXPECT_EQ(get(path + "&limit=3", m_token).body["data"].size(), 3u);
}

TEST_P(CentroTecnicoTest, ImportUpsertsAndARejectedRowWritesNothing)
{
    // The file starts with a UTF-8 byte-order mark and uses ';' as separator. One quoted brand
    // cell contains ';' and the model cell uses doubled quotes, so it becomes Tanque "80" L. The
    // Aurora row leaves tipo_equipo and combustible empty and sets years 2005-2012. The second
    // row's "2019-" has no end year.
    const std::string csv = "\xEF\xBB\xBF"
                            "categoria;marca;modelo;tipo_equipo;combustible;anios;codigos_error\n"
                            "Calefones;Termora;Calefón Aurora 14;;;2005-2012;E1: Falta de encendido | E7: Sin agua\n"
                            "Termotanques;\"Hidro; Sur\";\"Tanque \"\"80\"\" L\";Termotanque;Gas;2019-;\n";
    const auto count = [&](const char* table) {
        return m_app->db().read(
            [&](store::Connection& c) { return c.queryOne(std::string("SELECT COUNT(*) FROM ") + table)->integer(0); });
    };
    const auto before = count("ct_modelos");
    // Importing the same file twice must upsert: each round reports the same counts, and the
    // tables grow only once.
    for (int round = 0; round < 2; ++round) {
        std::istringstream in(csv);
        const auto summary = app::importCatalogue(m_app->db(), in);
        EXPECT_EQ(summary.rows, 2);
        EXPECT_EQ(summary.codigos, 2);
    }
    // Aurora matches its existing row, so only the Tanque model is new. The brands are Termora,
    // Marca Oculta and "Hidro; Sur", which makes 3.
    EXPECT_EQ(count("ct_modelos"), before + 1);
    EXPECT_EQ(count("ct_marcas"), 3);
    auto aurora = m_app->db().read([&](store::Connection& c) {
        return c.queryOne("SELECT tipo_equipo, anio_desde, anio_hasta FROM ct_modelos WHERE id = ?", {m_aurora});
    });
    EXPECT_EQ(aurora->text(0), "Calefón tiro natural"); // an empty cell keeps what was there
    EXPECT_EQ(aurora->integer(1), 2005);
    // The "2005-2012" cell sets both ends, replacing the open end set in SetUp.
    EXPECT_EQ(aurora->integer(2), 2012);
    // Imported codes and models are searchable right away, and the unquoted model name keeps its
    // quotes.
    EXPECT_EQ(names(buscar("sin agua")["codigos_error"], "codigo"), (std::vector<std::string>{"E7"}));
    EXPECT_EQ(names(buscar("tanque 80")["modelos"], "nombre"), (std::vector<std::string>{"Tanque \"80\" L"}));

    std::istringstream bad("categoria,marca,modelo,anios\nCalderas,Nueva Marca,Nuevo,2001\nCalderas,Otra,X,20x1\n");
    try {
        app::importCatalogue(m_app->db(), bad);
        ADD_FAILURE() << "a bad year was accepted";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Línea 3: el año \"20x1\" no es válido");
    }
    EXPECT_EQ(count("ct_marcas"), 3);
}

// The import writes hundreds of rows per statement: a model repeated in the file, in
// the same batch or in a later one, ends as if its rows had been written in turn, and
// importing the file again adds nothing.
TEST_P(CentroTecnicoTest, ImportMergesRepeatedRowsAcrossBatches)
{
    // 1200 distinct models of brand "Lote", plus "Serie 1" three more times. Two repeats come
    // early, near the original row, and one comes after row 1100 in uppercase, which makes 1203
    // rows. The later rows also move the model from Calefones to "Calderas a gas".
    std::string csv = "categoria,marca,modelo,tipo_equipo,combustible,anios,codigos_error\n";
    for (int i = 0; i < 1200; ++i) {
        csv += "Calefones,Lote,Serie " + std::to_string(i) + ",,,,\n";
        if (i == 2 || i == 3)
            csv += "Calderas a gas,Lote,Serie 1,Caldera mural,,2001-,E1: Primera\n";
        if (i == 1100)
            csv += "Calderas a gas,Lote,SERIE 1,,Gas envasado,-2009,E1: | E2: Segunda\n";
    }
    const auto count = [&](const std::string& sql) {
        return m_app->db().read([&](store::Connection& c) { return c.queryOne(sql)->integer(0); });
    };
    for (int round = 0; round < 2; ++round) {
        std::istringstream in(csv);
        const auto summary = app::importCatalogue(m_app->db(), in);
        EXPECT_EQ(summary.rows, 1203);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ct_modelos m JOIN ct_marcas b ON b.id = m.marca_id "
                        "WHERE b.nombre = 'Lote'"),
                  1200);
        // 4 codes from SetUp (E10, E1, F28 and the inactive model's E1) plus E1 and E2 of Serie 1
        // give 6, in both rounds.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ct_codigos_error"), 4 + 2);
    }
    // The slug 'serie-1' is the same for "Serie 1" and "SERIE 1", which is how the repeats join
    // one row.
    auto serie = m_app->db().read([&](store::Connection& c) {
        return c.queryOne("SELECT m.nombre, m.tipo_equipo, m.combustible, m.anio_desde, m.anio_hasta, k.nombre, m.id "
                          "FROM ct_modelos m JOIN ct_categorias k ON k.id = m.categoria_id WHERE m.slug = 'serie-1'");
    });
    ASSERT_TRUE(serie);
    // Traced in file order: the name is taken from the last row ("SERIE 1"). tipo_equipo comes
    // from the first repeat, since later cells are empty. combustible comes from the last row.
    // "-2009" sets only the end, so 2001 stays as the start.
    EXPECT_EQ(serie->text(0), "SERIE 1");
    EXPECT_EQ(serie->text(1), "Caldera mural");
    EXPECT_EQ(serie->text(2), "Gas envasado");
    EXPECT_EQ(serie->integer(3), 2001);
    EXPECT_EQ(serie->integer(4), 2009);
    EXPECT_EQ(serie->text(5), "Calderas a gas");
    std::map<std::string, std::string> titulos;
    const auto found = buscar("serie 1 e");
    for (const auto& codigo : found["codigos_error"])
        titulos[codigo["codigo"]] = codigo["titulo"];
    // An empty meaning keeps the one before.
    EXPECT_EQ(titulos, (std::map<std::string, std::string>{{"E1", "Primera"}, {"E2", "Segunda"}}));
    // The very last row, in the last batch, was imported too.
    EXPECT_EQ(buscar("serie 1199")["modelos"].size(), 1u);
}

// Runs every test once for each backend that availableBackends() returns.
INSTANTIATE_TEST_SUITE_P(Backends, CentroTecnicoTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
