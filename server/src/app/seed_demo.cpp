/*
 * Fills a demo account with clients and dated quotes, and through seedCobrosYMateriales and
 * seedReminders with their payments, materials and reminders. It also adds a few activity-log
 * entries. seedDemo makes three mt19937 generators from one seed: one for clients and quotes, one
 * for payments and materials, and one for the cents added to amounts. This way, extra draws in one
 * stream do not change the values of the others. All rows are written inside one db.write call,
 * and quote dates are drawn and sorted first, so the "presupuesto" counter gives out numbers in
 * date order. seedActivity runs on its own and reads back the newest rows seedDemo wrote.
 */
#include "app/seed_demo.h"

#include "api/activity.h"
#include "api/presupuestos.h"
#include "app/seed_cobros.h"
#include "http/json_body.h"
#include "app/seed_agenda.h"
#include "util/time.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace obr::app {
namespace {

constexpr std::array kNombres = {"Juan",   "María",  "Carlos",  "Laura",  "Jorge",    "Silvia", "Diego",
                                 "Gabriela", "Martín", "Claudia", "Sergio", "Patricia", "Pablo",  "Verónica",
                                 "Ricardo", "Mónica", "Hernán",  "Lucía",  "Gustavo",  "Romina", "Facundo",
                                 "Natalia", "Raúl",   "Florencia", "Ezequiel", "Valeria"};
constexpr std::array kApellidos = {"González", "Rodríguez", "Gómez",    "Fernández", "López",   "Díaz",
                                   "Martínez", "Pérez",     "García",   "Sánchez",   "Romero",  "Sosa",
                                   "Álvarez",  "Torres",    "Ruiz",     "Ramírez",   "Flores",  "Benítez",
                                   "Acosta",   "Medina",    "Herrera",  "Suárez",    "Aguirre", "Giménez"};
constexpr std::array kComercios = {"Panadería La Espiga", "Consorcio Av. Mitre 1450", "Kiosco El Trébol",
                                   "Club Social y Deportivo Unión", "Farmacia Del Pueblo", "Escuela N° 12"};
constexpr std::array kLocalidades = {"Quilmes",    "Lanús",        "Avellaneda", "La Plata",      "Morón",
                                     "San Isidro", "Lomas de Zamora", "Banfield", "Tigre",        "Pilar",
                                     "Merlo",      "Ituzaingó",    "Berazategui", "Caseros",      "Ramos Mejía",
                                     "Córdoba",    "Rosario",      "Mar del Plata", "Bahía Blanca", "Tandil"};
constexpr std::array kCalles = {"Av. Rivadavia", "San Martín", "Belgrano", "Mitre",   "Sarmiento", "9 de Julio",
                                "Moreno",        "Alsina",     "Av. Calchaquí", "Brown", "Lavalle", "Dorrego"};
// Three of the eight notes are empty, so about 3 clients in 8 have no observation.
constexpr std::array kNotas = {"", "", "", "Tocar timbre del portón", "Horario: después de las 17 h",
                               "Perro en el patio", "Pedir llave al encargado", "Cliente de hace años, paga en efectivo"};

// A job template. An empty materiales means no material cost and no material rows for quotes built
// from it.
struct Trabajo
{
    const char* trabajo;
    const char* materiales;
    int minK; // price range in thousands of pesos
    int maxK;
};
constexpr std::array kTrabajos = {
    Trabajo{"Instalación de termotanque a gas de 80 litros con conexión de agua y ventilación",
            "Termotanque 80 l, flexible de gas, llave de paso, caño de ventilación, teflón", 180, 420},
    Trabajo{"Cambio de calefón y prueba de hermeticidad de la instalación de gas",
            "Calefón 14 l, flexibles, llave de paso 1/2\"", 150, 380},
    Trabajo{"Instalación de split frío/calor 3000 frigorías con cañería de hasta 4 metros",
            "Kit de cañería de cobre, ménsulas, cable, caño de desagote", 120, 260},
    Trabajo{"Service de aire acondicionado: limpieza de filtros, control de gas y drenaje", "Líquido limpiador",
            35, 70},
    Trabajo{"Reparación de pérdida en cañería de agua fría del baño, con rotura y reparación de pared",
            "Caño termofusión 3/4\", codos, cemento, pastina", 60, 160},
    Trabajo{"Destapación de cloaca principal con máquina", "", 40, 90},
    Trabajo{"Recambio de tablero eléctrico con disyuntor diferencial y térmicas",
            "Tablero 12 bocas, disyuntor 40 A, 4 térmicas, cable 4 mm", 140, 330},
    Trabajo{"Instalación de 6 bocas eléctricas nuevas en cocina y lavadero",
            "Caño corrugado, cajas, cable 2,5 mm, tomas dobles", 110, 240},
    Trabajo{"Prueba de hermeticidad y certificación de instalación de gas para habilitación",
            "", 90, 200},
    Trabajo{"Instalación de caldera dual con 5 radiadores",
            "Caldera dual, 5 radiadores de aluminio, cañería, válvulas termostáticas", 900, 2400},
    Trabajo{"Mantenimiento anual de caldera: limpieza de quemador y control de seguridad", "Juntas, electrodo",
            60, 130},
    Trabajo{"Cambio de grifería de cocina y baño", "Grifería monocomando, flexibles", 50, 120},
    Trabajo{"Reparación de mochila de inodoro y cambio de válvula de descarga", "Válvula de descarga, flotante",
            25, 55},
    Trabajo{"Instalación de bomba presurizadora para toda la casa", "Bomba presurizadora, flexibles, llaves", 160,
            350},
    Trabajo{"Colocación de tanque de agua de 1000 litros con flotante y colector",
            "Tanque tricapa 1000 l, flotante, colector, caños", 260, 520},
    Trabajo{"Puesta a tierra con jabalina y medición", "Jabalina 1,5 m, cable verde-amarillo, caja de inspección",
            70, 150},
    Trabajo{"Reparación de cocina: cambio de termocupla y regulación de hornallas", "Termocupla, robinetes", 30, 75},
    Trabajo{"Instalación de estufas tiro balanceado en dos ambientes",
            "2 estufas TB 3000 kcal, caño de gas epoxi, llaves", 300, 650},
};
// The empty last entry leaves about one quote in five without an observation.
constexpr std::array kObservaciones = {
    "Precio válido por 15 días. Se requiere 50% de anticipo.",
    "Incluye mano de obra y materiales detallados. Garantía de 6 meses.",
    "No incluye trabajos de albañilería ni pintura.",
    "Trabajo a coordinar en horario de mañana.",
    "",
};

// Both bounds are included, so pick(rng, 0, 2) has three outcomes.
std::int64_t pick(std::mt19937& rng, std::int64_t lo, std::int64_t hi)
{
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
}

// values must not be empty. The returned pointer points into the array's own string literals.
template <class A>
const char* any(std::mt19937& rng, const A& values)
{
    return values[pick(rng, 0, static_cast<std::int64_t>(values.size()) - 1)];
}

// Holds what a quote copies from its client: the id for cliente_id and the display name for
// cliente_nombre.
struct Client
{
    std::int64_t id;
    std::string name;
};

} // namespace

void seedDemo(store::Database& db, std::int64_t userId, const SeedOptions& options)
{
    std::mt19937 rng(options.seed);
    // Payments and materials draw from their own sequence, so the quotes stay what they always were.
    std::mt19937 cobrosRng(options.seed ^ 0x9a605u);
    // Real prices and costs carry cents; they come from a third sequence for the same reason.
    std::mt19937 centavosRng(options.seed ^ 0xce475u);
    // Adds 1–99 cents to positive amounts only, so costs that are absent stay exactly zero and use
    // no draw from centavosRng.
    auto centavos = [&](std::int64_t cents) { return cents > 0 ? cents + pick(centavosRng, 1, 99) : cents; };
    const auto now = util::nowSeconds();
    // 548 days; clients and quotes are dated within this window before now.
    const std::int64_t span = 548LL * 24 * 3600; // eighteen months

    db.write([&](store::Connection& c) {
        std::vector<Client> clients;
        for (int i = 0; i < options.clients; ++i) {
            std::string nombre, apellido;
            // One client in ten is a business from kComercios, with an empty surname.
            if (pick(rng, 0, 9) == 0) {
                nombre = any(rng, kComercios);
            } else {
                nombre = any(rng, kNombres);
                apellido = any(rng, kApellidos);
            }
            const std::string telefono = "11 " + std::to_string(pick(rng, 4000, 6999)) + "-"
                                         + std::to_string(pick(rng, 1000, 9999));
            std::string email;
            if (pick(rng, 0, 2) > 0 && !apellido.empty())
                email = "cliente" + std::to_string(i + 1) + "@example.com";
            const std::string direccion = std::string(any(rng, kCalles)) + " " + std::to_string(pick(rng, 100, 4999));
            // Clients were registered between 30 and 548 days ago.
            const auto alta = now - pick(rng, 30LL * 24 * 3600, span);
            auto row = c.queryOne("INSERT INTO clientes (user_id, nombre, apellido, telefono, email, direccion, "
                                  "localidad, observaciones, created_at, updated_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                                  {userId, nombre, apellido, telefono, email, direccion,
                                   std::string(any(rng, kLocalidades)), std::string(any(rng, kNotas)), alta, alta});
            // Businesses keep the bare name, so the name carries no trailing space.
            std::string full = apellido.empty() ? nombre : nombre + " " + apellido;
            clients.push_back({row->integer(0), full});
        }

        // All dates are drawn before any job, so these draws come first in the main sequence.
        // Sorting them ascending makes later quotes get higher numbers.
        std::vector<std::int64_t> dates;
        for (int i = 0; i < options.quotes; ++i)
            dates.push_back(now - pick(rng, 0, span));
        std::sort(dates.begin(), dates.end());
        for (const auto date : dates) {
            const auto& t = kTrabajos[pick(rng, 0, kTrabajos.size() - 1)];
            // Older jobs have mostly been decided; recent ones are still open.
            const bool recent = now - date < 20LL * 24 * 3600;
            const int roll = static_cast<int>(pick(rng, 0, 99));
            // Recent quotes are 60 % Pendiente, 25 % Aceptado and 15 % En ejecución. Older ones
            // are 12 % Pendiente, 18 % Rechazado, 12 % Aceptado, 8 % En ejecución and 50 %
            // Finalizado.
            const char* estado = recent ? (roll < 60 ? "Pendiente" : roll < 85 ? "Aceptado" : "En ejecución")
                                        : (roll < 12   ? "Pendiente"
                                           : roll < 30 ? "Rechazado"
                                           : roll < 42 ? "Aceptado"
                                           : roll < 50 ? "En ejecución"
                                                       : "Finalizado");
            // Thousands of pesos and some cents, in cents.
            const std::int64_t total = centavos(pick(rng, t.minK, t.maxK) * 100'000);
            // Material cost is 20–45 % of the total, rounded down to whole hundreds of cents
            // before cents are added. For example, 15,000,037 at 30 % gives 4,500,011, which
            // rounds down to 4,500,000. It is zero when the template lists no materials.
            const std::int64_t materiales = centavos(t.materiales[0] ? total * pick(rng, 20, 45) / 100 / 100 * 100 : 0);
            const std::int64_t ayudante
                = centavos(pick(rng, 0, 2) == 0 ? total * pick(rng, 5, 15) / 100 / 100 * 100 : 0);
            // A draw of 3–25 times 10,000 gives 30,000 to 250,000 cents before the added cents.
            const std::int64_t combustible = centavos(pick(rng, 3, 25) * 100'000 / 10);
            // One quote in four has tolls, 1 to 4 times 120,000 cents.
            const std::int64_t peajes = centavos(pick(rng, 0, 3) == 0 ? pick(rng, 1, 4) * 120'000 : 0);
            const std::int64_t comidas = centavos(pick(rng, 0, 2) == 0 ? pick(rng, 5, 15) * 100'000 / 10 : 0);
            // With no clients, every quote goes to "Consumidor final" with a null cliente_id.
            const Client* client = clients.empty() ? nullptr : &clients[pick(rng, 0, clients.size() - 1)];
            const auto numero = api::nextCounter(c, userId, "presupuesto");
            // mano_obra_cents and costo_otros_cents are always 0 in seeded quotes.
            auto row = c.queryOne(
                "INSERT INTO presupuestos (user_id, numero, cliente_id, cliente_nombre, trabajo, materiales, "
                "observaciones, mano_obra_cents, total_cents, costo_materiales_cents, costo_ayudante_cents, "
                "costo_combustible_cents, costo_peajes_cents, costo_comidas_cents, costo_otros_cents, estado, "
                "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?) RETURNING id",
                {userId, numero, client ? store::Value(client->id) : store::Value(nullptr),
                 client ? client->name : std::string("Consumidor final"), std::string(t.trabajo),
                 std::string(t.materiales), std::string(any(rng, kObservaciones)), total, materiales, ayudante,
                 combustible, peajes, comidas, std::string(estado), date, date});
            // The quote's own date is passed as createdAt, so its payments fall between that date
            // and now.
            seedCobrosYMateriales(c, cobrosRng, userId, {row->integer(0), estado, total, date, t.materiales}, now);
        }
        // Reminders get the raw seed rather than one of the generators above, so drawing more here
        // does not change them.
        seedReminders(c, options.seed, userId, now);
    });
}

// Records one login for each admin id and one for the demo user. It then adds client_created
// events for the three clients with the highest ids and budget_created events for the five quotes
// with the highest ids, all by the demo user.
void seedActivity(store::Database& db, std::int64_t userId, const std::vector<std::int64_t>& adminIds)
{
    namespace activity = api::activity;
    db.write([&](store::Connection& c) {
        for (const auto id : adminIds)
            activity::record(c, activity::Event("login", "Inicio de sesión", activity::kUsuarios).by(id));
        activity::record(c, activity::Event("login", "Inicio de sesión", activity::kUsuarios).by(userId));
        // trim removes the space left between the name and an empty surname for business clients.
        for (const auto& r :
             c.query("SELECT nombre, apellido FROM clientes WHERE user_id = ? ORDER BY id DESC LIMIT 3", {userId}))
            activity::record(c,
                             activity::Event("client_created", "Cliente creado", activity::kClientes,
                                             {{"nombre", http::trim(r.text(0) + " " + r.text(1))}})
                                 .by(userId));
        for (const auto& r : c.query("SELECT numero, cliente_nombre FROM presupuestos WHERE user_id = ? "
                                     "ORDER BY id DESC LIMIT 5",
                                     {userId}))
            activity::record(c,
                             activity::Event("budget_created", "Presupuesto creado", activity::kPresupuestos,
                                             {{"numero", r.text(0)}, {"cliente", r.text(1)}})
                                 .by(userId));
    });
}

} // namespace obr::app
