/*
 * Exercises the technical library's administration endpoints under /centro-tecnico/admin/ and the
 * review of user contributions ("aportes"). SetUp registers one plain user and two users made
 * admins directly in the database. In the same write, it seeds a catalogue of one category, brand
 * and model, with one error code on the model. The helpers wrap the request shapes: save, remove
 * and list act on an entity as the first admin, and contribute uploads a PDF and files a
 * contribution as the plain user. resolve approves or rejects a contribution, and searchResources
 * shows what plain users can find. The tests cover access control, refusals that keep the
 * catalogue consistent, slug generation, the life of uploaded files, approvals that create or
 * reuse brands and models, and two admins deciding at once.
 */
#include "app/catalogue_writer.h"
#include "server_fixture.h"

#include <atomic>

namespace obr::test {
namespace {

// Minimal PDF content used for every upload. It is 17 bytes long, which the upload reply's size
// must match.
const std::string kPdf = "%PDF-1.4\n%manual\n";
const std::string kBase = "https://api.example.com";
const std::string kAdmin = "/centro-tecnico/admin/";

class CentroTecnicoAdminTest : public ServerTest
{
protected:
    // Setting publicUrl makes uploaded file URLs start with kBase; pathOf(url, kBase) then yields
    // a path the test client can request.
    void configure(app::ServerConfig& config) override { config.publicUrl = kBase; }

    void SetUp() override
    {
        ServerTest::SetUp();
        // Returns before seeding when the base SetUp marked the test as skipped.
        if (IsSkipped())
            return;
        m_user = registerUser("Ana", "ana@example.com");
        m_admin = registerUser("Colaboradora", "colab@example.com");
        m_admin2 = registerUser("Otro admin", "otro@example.com");
        m_app->db().write([&](store::Connection& c) {
            // Promotes the two admin accounts by email_key, leaving m_user as the only plain user.
            c.execute("UPDATE users SET role = 'admin' WHERE email_key IN ('colab@example.com', 'otro@example.com')");
            app::CatalogueWriter w(c);
            m_categoria = w.categoria("Calefones");
            m_marca = w.marca("Termora");
            m_modelo = w.modelo(m_categoria, m_marca, "Aurora 14", "", "", std::nullopt, std::nullopt);
            // The model's single error code is what makes deleting the model fail in the integrity
            // cases. Likewise, the single model blocks deleting the category or brand.
            w.codigo(m_modelo, "E1", "Falta de llama");
        });
    }

    // Takes fields by value and adds action "save". It posts as m_admin unless another token is
    // given.
    Reply save(const std::string& entity, nlohmann::json fields, const std::string& token = {})
    {
        fields["action"] = "save";
        return post(kAdmin + entity + ".php", fields, token.empty() ? m_admin : token);
    }
    Reply remove(const std::string& entity, std::int64_t id)
    {
        return post(kAdmin + entity + ".php", {{"action", "delete"}, {"id", id}}, m_admin);
    }
    // Returns only the reply's "data" array, which the admin endpoints return for a GET.
    nlohmann::json list(const std::string& entity) { return get(kAdmin + entity + ".php", m_admin).body["data"]; }

    // Linear search by id. It returns JSON null when nothing matches, which tests use to check
    // that a row is gone.
    static nlohmann::json byId(const nlohmann::json& list, std::int64_t id)
    {
        for (const auto& item : list)
            if (item["id"] == id)
                return item;
        return nullptr;
    }

    // A contribution of the user's, with its file uploaded as the app does.
    std::int64_t contribute(const nlohmann::json& where, const std::string& titulo)
    {
        auto up = postFile("/centro-tecnico/aporte_upload.php", "archivo", kPdf, "manual.pdf", m_user);
        EXPECT_EQ(up.status, 200) << up.raw;
        nlohmann::json body = {{"categoria_id", m_categoria},
                               {"marca_id", nullptr},
                               {"modelo_id", nullptr},
                               {"marca_sugerida", ""},
                               {"modelo_sugerido", ""},
                               {"tipo", "manual"},
                               {"titulo", titulo},
                               {"descripcion", ""},
                               {"archivo_url", up.body["data"]["url"]},
                               {"mime_type", "application/pdf"},
                               {"tamano_bytes", 1}};
        body.update(where);
        auto created = post("/centro-tecnico/aportes.php", body, m_user);
        EXPECT_EQ(created.status, 200) << created.raw;
        return created.body["id"].get<std::int64_t>();
    }

    // Posts an approve or reject decision with its reason, acting as m_admin unless another
    // admin's token is given.
    Reply resolve(const std::string& action, std::int64_t id, const std::string& motivo = {},
                  const std::string& token = {})
    {
        return post(kAdmin + "aportes.php", {{"action", action}, {"id", id}, {"motivo", motivo}},
                    token.empty() ? m_admin : token);
    }

    // Searches as the plain user and keeps only the resource hits, so it reflects what non-admins
    // can see.
    nlohmann::json searchResources(const std::string& q)
    {
        return get("/centro-tecnico/buscar.php?q=" + q, m_user).body["data"]["recursos"];
    }

    // Session tokens returned by registerUser, filled in SetUp.
    std::string m_user, m_admin, m_admin2;
    // Ids of the seeded catalogue rows, filled in SetUp.
    std::int64_t m_categoria = 0, m_marca = 0, m_modelo = 0;
};

TEST_P(CentroTecnicoAdminTest, OnlyAdministratorsReachTheLibraryAdministration)
{
    // The same rules apply to every entity endpoint, including aportes.
    for (const std::string entity :
         {"categorias", "marcas", "modelos", "recursos", "codigos_error", "etiquetas", "aportes"}) {
        SCOPED_TRACE(entity);
        const std::string path = kAdmin + entity + ".php";
        auto asAdmin = get(path, m_admin);
        EXPECT_EQ(asAdmin.status, 200);
        EXPECT_TRUE(asAdmin.body["data"].is_array());
        // A plain user's token gets 403 and no token at all gets 401, for both reads and deletes.
        for (const auto& [token, status] : {std::pair{m_user, 403}, std::pair{std::string(), 401}}) {
            auto read = get(path, token);
            EXPECT_EQ(read.status, status);
            EXPECT_EQ(read.body["ok"], false);
            auto write = post(path, {{"action", "delete"}, {"id", 1}}, token);
            EXPECT_EQ(write.status, status);
        }
    }
    // The upload endpoint also requires an admin, with its own message.
    auto upload = postFile(kAdmin + "recurso_upload.php", "archivo", kPdf, "m.pdf", m_user);
    EXPECT_EQ(upload.status, 403);
    EXPECT_EQ(upload.body["error"], "Necesitás permisos de administrador para esta acción.");
    // Nothing was deleted by the refused requests.
    EXPECT_FALSE(byId(list("modelos"), m_modelo).is_null());
}

// One request that must be refused, with the status and message it must get.
struct IntegrityCase
{
    std::string name;
    std::string entity;
    nlohmann::json body; // "{modelo}", "{categoria}", "{marca}" stand for the fixture's ids
    int status;
    std::string error;
    // When empty, the reply must not contain an error_id key at all.
    std::string errorId; // empty: none expected
};

TEST_P(CentroTecnicoAdminTest, RefusesWhatWouldBreakTheCatalogue)
{
    // The counts in the deletion messages come from the seed: one model in the category and in the
    // brand, and zero resources plus one error code on the model. "Calefones" as a slug collides
    // with the seeded category's slug after lowercasing. Contributions take no "save" action, so
    // that case is refused as an unknown action.
    const std::vector<IntegrityCase> cases = {
        {"categoria con modelos",
         "categorias",
         {{"action", "delete"}, {"id", "{categoria}"}},
         409,
         "No se puede eliminar la categoría: tiene 1 modelos asociados. Movelos o desactivá la categoría.",
         "CT-101"},
        {"marca con modelos",
         "marcas",
         {{"action", "delete"}, {"id", "{marca}"}},
         409,
         "No se puede eliminar la marca: tiene 1 modelos asociados. Eliminalos antes o desactivá la marca.",
         "CT-102"},
        {"modelo con códigos",
         "modelos",
         {{"action", "delete"}, {"id", "{modelo}"}},
         409,
         "No se puede eliminar el modelo: tiene 0 recursos y 1 códigos de error asociados. Eliminalos antes o "
         "desactivá el modelo.",
         "CT-103"},
        {"modelo sin categoría existente",
         "modelos",
         {{"action", "save"}, {"categoria_id", 999}, {"marca_id", "{marca}"}, {"nombre", "X"}},
         400,
         "La categoría elegida no existe.",
         ""},
        {"modelo sin marca existente",
         "modelos",
         {{"action", "save"}, {"categoria_id", "{categoria}"}, {"marca_id", 999}, {"nombre", "X"}},
         400,
         "La marca elegida no existe.",
         ""},
        {"año fuera de rango",
         "modelos",
         {{"action", "save"},
          {"categoria_id", "{categoria}"},
          {"marca_id", "{marca}"},
          {"nombre", "X"},
          {"anio_desde", "1850"}},
         400,
         "El año desde debe estar entre 1900 y 2100.",
         ""},
        {"años invertidos",
         "modelos",
         {{"action", "save"},
          {"categoria_id", "{categoria}"},
          {"marca_id", "{marca}"},
          {"nombre", "X"},
          {"anio_desde", "2018"},
          {"anio_hasta", "2010"}},
         400,
         "El año desde no puede ser posterior al año hasta.",
         ""},
        {"orden no numérico",
         "categorias",
         {{"action", "save"}, {"nombre", "X"}, {"orden", "3.5"}},
         400,
         "El orden debe ser un número entero.",
         ""},
        {"slug ocupado",
         "categorias",
         {{"action", "save"}, {"nombre", "Otra"}, {"slug", "Calefones"}},
         409,
         "El slug \"calefones\" ya está en uso. Elegí otro o dejalo vacío.",
         "CT-104"},
        {"código repetido",
         "codigos_error",
         {{"action", "save"}, {"modelo_id", "{modelo}"}, {"codigo", "E1"}, {"titulo", "Otra"}},
         409,
         "Ese modelo ya tiene el código \"E1\".",
         "CT-105"},
        {"recurso sin modelo",
         "recursos",
         {{"action", "save"}, {"titulo", "Manual"}, {"modelo_id", 0}},
         400,
         "Seleccioná un modelo.",
         ""},
        {"dirección que no es web",
         "recursos",
         {{"action", "save"}, {"modelo_id", "{modelo}"}, {"titulo", "M"}, {"archivo_url", "javascript:alert(1)"}},
         400,
         "La URL del archivo debe empezar con http:// o https://.",
         ""},
        {"tipo desconocido",
         "recursos",
         {{"action", "save"}, {"modelo_id", "{modelo}"}, {"titulo", "M"}, {"tipo", "exe"}},
         400,
         "El tipo de recurso no es válido.",
         ""},
        {"color inválido",
         "categorias",
         {{"action", "save"}, {"nombre", "X"}, {"color_hex", "red"}},
         400,
         "El color debe tener la forma #RRGGBB.",
         ""},
        {"acción desconocida", "marcas", {{"action", "purge"}}, 400, "La acción \"purge\" no es válida.", ""},
        {"aporte no editable", "aportes", {{"action", "save"}, {"id", 1}}, 400, "La acción \"save\" no es válida.", ""},
    };
    // Works on a copy of the body and replaces top-level placeholder strings with the seeded ids.
    // items() yields references, so each assignment changes the copy.
    const auto fill = [&](nlohmann::json body) {
        for (auto& [key, value] : body.items()) {
            if (value == "{modelo}")
                value = m_modelo;
            else if (value == "{categoria}")
                value = m_categoria;
            else if (value == "{marca}")
                value = m_marca;
        }
        return body;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = post(kAdmin + c.entity + ".php", fill(c.body), m_admin);
        EXPECT_EQ(reply.status, c.status) << reply.raw;
        EXPECT_EQ(reply.body["ok"], false);
        EXPECT_EQ(reply.body["error"], c.error);
        // An error_id is present only for conflicts that carry one.
        if (c.errorId.empty())
            EXPECT_FALSE(reply.body.contains("error_id"));
        else
            EXPECT_EQ(reply.body["error_id"], c.errorId);
    }
    // The catalogue is as it was.
    EXPECT_EQ(list("categorias").size(), 1u);
    EXPECT_EQ(list("modelos").size(), 1u);
    EXPECT_EQ(list("codigos_error").size(), 1u);
    EXPECT_EQ(list("recursos").size(), 0u);
}

TEST_P(CentroTecnicoAdminTest, SavesMakeUniqueSlugsAndEmptyRowsCanGo)
{
    // An id of 0 means create, and an empty slug is generated from the name.
    auto first = save("categorias",
                      {{"id", 0},
                       {"nombre", "Bombas de agua"},
                       {"slug", ""},
                       {"orden", "2"},
                       {"color_hex", "#0891b2"},
                       {"activo", false}});
    ASSERT_EQ(first.status, 200) << first.raw;
    // Collapsing spaces and dropping "!" gives the same base slug as the first category, so the
    // second one becomes "bombas-de-agua-2".
    auto second = save("categorias", {{"nombre", "Bombas de  agua!"}});
    ASSERT_EQ(second.status, 200) << second.raw;
    const auto a = byId(list("categorias"), first.body["id"].get<std::int64_t>());
    const auto b = byId(list("categorias"), second.body["id"].get<std::int64_t>());
    EXPECT_EQ(a["slug"], "bombas-de-agua");
    EXPECT_EQ(b["slug"], "bombas-de-agua-2");
    // The colour is stored in upper case, and the text "2" is stored as the integer 2.
    EXPECT_EQ(a["color_hex"], "#0891B2");
    EXPECT_EQ(a["orden"], 2);
    EXPECT_EQ(a["activo"], false);

    // Editing keeps its own slug; the switch flips only the state.
    auto edit = save("categorias", {{"id", a["id"]}, {"nombre", "Bombas"}, {"slug", "bombas-de-agua"}});
    EXPECT_EQ(edit.status, 200) << edit.raw;
    // toggle changes only activo, so the name saved just before stays "Bombas".
    auto toggle = post(kAdmin + "categorias.php", {{"action", "toggle"}, {"id", a["id"]}, {"activo", true}}, m_admin);
    EXPECT_EQ(toggle.status, 200);
    const auto edited = byId(list("categorias"), a["id"].get<std::int64_t>());
    EXPECT_EQ(edited["nombre"], "Bombas");
    EXPECT_EQ(edited["activo"], true);

    // This category has no models, so it can be deleted. A second delete of the same id gets 404.
    auto gone = remove("categorias", b["id"].get<std::int64_t>());
    EXPECT_EQ(gone.status, 200);
    EXPECT_TRUE(byId(list("categorias"), b["id"].get<std::int64_t>()).is_null());
    EXPECT_EQ(remove("categorias", b["id"].get<std::int64_t>()).status, 404);
}

TEST_P(CentroTecnicoAdminTest, AnUploadedResourceIsSearchableAndDeletingItRemovesItsFile)
{
    auto up = postFile(kAdmin + "recurso_upload.php", "archivo", kPdf, "Manual Aurora.pdf", m_admin);
    ASSERT_EQ(up.status, 200) << up.raw;
    EXPECT_EQ(up.body["data"]["mime_type"], "application/pdf");
    // The reported size is the uploaded file's 17 bytes.
    EXPECT_EQ(up.body["data"]["tamano_bytes"], kPdf.size());
    const std::string url = up.body["data"]["url"];

    // As the form sends it: numbers as texts, the declared type and size ignored for our file.
    auto saved = save("recursos",
                      {{"id", 0},
                       {"activo", true},
                       {"modelo_id", m_modelo},
                       {"tipo", "manual"},
                       {"titulo", "Manual de instalación"},
                       {"archivo_url", url},
                       {"mime_type", "text/html"},
                       {"tamano_bytes", "5"},
                       {"orden", "3"},
                       {"descargable", true}});
    ASSERT_EQ(saved.status, 200) << saved.raw;
    const auto id = saved.body["id"].get<std::int64_t>();
    const auto row = byId(list("recursos"), id);
    EXPECT_EQ(row["archivo_url"], url);
    EXPECT_EQ(row["mime_type"], "application/pdf");
    EXPECT_EQ(row["orden"], 3);
    EXPECT_EQ(row["modelo_nombre"], "Aurora 14");
    // An unaccented query finds the accented title "instalación".
    EXPECT_EQ(searchResources("instalacion").size(), 1u);

    // Switched off, users no longer find it.
    auto off = row;
    off["activo"] = false;
    EXPECT_EQ(save("recursos", off).status, 200);
    EXPECT_EQ(searchResources("instalacion").size(), 0u);

    // The file is served before the resource is deleted and returns 404 after, so deleting the row
    // removes the stored file too.
    EXPECT_EQ(get(pathOf(url, kBase), m_user).status, 200);
    EXPECT_EQ(remove("recursos", id).status, 200);
    EXPECT_EQ(get(pathOf(url, kBase), m_user).status, 404);
    EXPECT_TRUE(list("recursos").empty());
}

TEST_P(CentroTecnicoAdminTest, ApprovingANewBrandAndModelPublishesTheFile)
{
    const auto id
        = contribute({{"marca_sugerida", "Caldonia"}, {"modelo_sugerido", "Brisa 20"}}, "Manual Brisa service");
    auto pending = byId(list("aportes"), id);
    EXPECT_EQ(pending["estado"], "pendiente");
    EXPECT_EQ(pending["usuario_nombre"], "Ana");
    EXPECT_EQ(pending["usuario_email"], "ana@example.com");
    EXPECT_EQ(pending["marca_sugerida"], "Caldonia");
    // A pending contribution is not published.
    EXPECT_TRUE(searchResources("brisa").empty());

    // The reason is stored trimmed, as "Gracias por el aporte".
    auto approved = resolve("approve", id, "  Gracias por el aporte ");
    ASSERT_EQ(approved.status, 200) << approved.raw;
    EXPECT_EQ(approved.body["message"], "Aporte aprobado y publicado.");

    const auto marcas = list("marcas");
    // Two brands means the seeded Termora plus the new Caldonia.
    ASSERT_EQ(marcas.size(), 2u);
    const auto modelo = byId(list("modelos"), approved.body["data"]["modelo_id"].get<std::int64_t>());
    EXPECT_EQ(modelo["nombre"], "Brisa 20");
    EXPECT_EQ(modelo["marca_nombre"], "Caldonia");
    // The new model lands in the category the contribution named.
    EXPECT_EQ(modelo["categoria_id"], m_categoria);

    const auto hits = searchResources("brisa");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["titulo"], "Manual Brisa service");
    EXPECT_EQ(hits[0]["archivo_url"], pending["archivo_url"]);
    // The published resource points at the contributor's uploaded file, whose content is still
    // kPdf.
    EXPECT_EQ(get(pathOf(hits[0]["archivo_url"], kBase), m_user).raw, kPdf);

    // Index 0 is the user's only contribution, now showing the decision and the names it was filed
    // under.
    auto mine = get("/centro-tecnico/aportes.php", m_user).body["data"][0];
    EXPECT_EQ(mine["estado"], "aprobado");
    EXPECT_EQ(mine["motivo_admin"], "Gracias por el aporte");
    EXPECT_EQ(mine["marca_nombre"], "Caldonia");
    EXPECT_EQ(mine["modelo_nombre"], "Brisa 20");

    // Who decided about whose contribution stays in the activity log.
    auto entry = m_app->db().read([](store::Connection& c) {
        return c.queryOne("SELECT actor_email, subject_email, details FROM activity_log "
                          "WHERE event_type = 'technical_contribution_approved'");
    });
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(0), "colab@example.com");
    EXPECT_EQ(entry->text(1), "ana@example.com");
    EXPECT_NE(entry->text(2).find("Manual Brisa service"), std::string::npos) << entry->text(2);
}

TEST_P(CentroTecnicoAdminTest, ApprovingIntoWhatExistsCreatesNoDuplicates)
{
    // An existing model chosen, and a proposal naming the existing brand and model in other case.
    const auto chosen = contribute({{"marca_id", m_marca}, {"modelo_id", m_modelo}}, "Despiece Aurora");
    // "TERMORA" and "aurora 14" must match the seeded rows regardless of case, instead of creating
    // new ones.
    const auto proposed = contribute({{"marca_sugerida", "TERMORA"}, {"modelo_sugerido", "aurora 14"}}, "Ficha Aurora");
    ASSERT_EQ(resolve("approve", chosen).status, 200);
    auto second = resolve("approve", proposed);
    ASSERT_EQ(second.status, 200) << second.raw;
    // Both approvals attach to the seeded model, so brand and model counts stay at 1 and
    // total_recursos reaches 2.
    EXPECT_EQ(second.body["data"]["modelo_id"], m_modelo);
    EXPECT_EQ(list("marcas").size(), 1u);
    EXPECT_EQ(list("modelos").size(), 1u);
    const auto recursos = list("recursos");
    ASSERT_EQ(recursos.size(), 2u);
    for (const auto& r : recursos)
        EXPECT_EQ(r["modelo_id"], m_modelo);
    EXPECT_EQ(byId(list("modelos"), m_modelo)["total_recursos"], 2);
}

TEST_P(CentroTecnicoAdminTest, ARejectionKeepsTheFileOutAndADecisionIsFinal)
{
    const auto id = contribute({{"marca_sugerida", "Fogón"}, {"modelo_sugerido", "Llama 9"}}, "Manual Llama");
    auto rejected = resolve("reject", id, "Archivo ilegible");
    ASSERT_EQ(rejected.status, 200) << rejected.raw;
    EXPECT_EQ(rejected.body["message"], "Aporte rechazado.");
    // A rejection publishes nothing and creates no brand.
    EXPECT_TRUE(searchResources("llama").empty());
    EXPECT_TRUE(list("recursos").empty());
    EXPECT_EQ(list("marcas").size(), 1u);
    auto mine = get("/centro-tecnico/aportes.php", m_user).body["data"][0];
    EXPECT_EQ(mine["estado"], "rechazado");
    EXPECT_EQ(mine["motivo_admin"], "Archivo ilegible");

    for (const std::string action : {"approve", "reject"}) {
        // Once a contribution has been decided, either action by another admin gets 409 with
        // CT-201, and the first reason is left in place.
        auto again = resolve(action, id, "", m_admin2);
        EXPECT_EQ(again.status, 409);
        EXPECT_EQ(again.body["error"], "Este aporte ya fue rechazado por otro administrador. Actualizá la lista.");
        EXPECT_EQ(again.body["error_id"], "CT-201");
    }
    EXPECT_EQ(byId(list("aportes"), id)["motivo_admin"], "Archivo ilegible");
    // An id with no contribution gets 404 rather than 409.
    EXPECT_EQ(resolve("approve", 9999).status, 404);

    // Only the decision that happened is logged, not the refused second ones.
    auto logged = m_app->db().read([](store::Connection& c) {
        return c.query("SELECT event_type FROM activity_log WHERE event_type IN "
                       "('technical_contribution_approved', 'technical_contribution_rejected')");
    });
    // Exactly one decision event exists, because the refused second attempts log nothing.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].text(0), "technical_contribution_rejected");
}

TEST_P(CentroTecnicoAdminTest, TwoAdministratorsApprovingAtOncePublishOnce)
{
    const auto id = contribute({{"marca_sugerida", "Veloz"}, {"modelo_sugerido", "Turbo 3"}}, "Manual Turbo");
    // Atomics because both threads update the counters. A reply that is neither 200 nor CT-201
    // leaves both unchanged, which fails the checks below.
    std::atomic<int> ok{0}, refused{0};
    std::vector<std::thread> admins;
    for (const auto& token : {m_admin, m_admin2}) {
        // Each thread keeps its own copy of its admin's token.
        admins.emplace_back([&, token] {
            auto reply = resolve("approve", id, "", token);
            if (reply.status == 200)
                ++ok;
            else if (reply.status == 409 && reply.body["error_id"] == "CT-201")
                ++refused;
        });
    }
    for (auto& t : admins)
        t.join();
    // One approval wins and the other is refused as already decided. So there is one new resource,
    // one new brand (two in all) and one search hit.
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(list("recursos").size(), 1u);
    EXPECT_EQ(list("marcas").size(), 2u);
    EXPECT_EQ(searchResources("turbo").size(), 1u);
}

// Runs every CentroTecnicoAdminTest once per backend returned by availableBackends.
INSTANTIATE_TEST_SUITE_P(Backends, CentroTecnicoAdminTest, ::testing::ValuesIn(availableBackends()), backendName);

} // namespace
} // namespace obr::test
