/*
 * Writes a fixed set of demo agenda reminders for one account, each kPlans entry becoming one
 * reminders row dated by its day offset from now. Job-linked entries take the account's newest
 * accepted or running quotes in turn, and client-linked ones pick a client at random from a
 * generator derived from seed, over clients ordered by id, so the same seed and data give the same
 * choices.
 */
#include "app/seed_agenda.h"

#include "util/time.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace obr::app {
namespace {

// Seconds in a day, 86400.
constexpr std::int64_t kDay = 24 * 3600;

struct Plan
{
    int dayOffset; // from today
    const char* hora;
    const char* titulo;
    const char* descripcion;
    const char* estado;
    // Nadie leaves the reminder unlinked, Cliente links a random client, Trabajo links the next
    // open quote and its client.
    enum { Nadie, Cliente, Trabajo } link;
};

// A realistic fortnight and a bit: the past mostly done, today busy, the weeks ahead filling up.
constexpr std::array<Plan, 16> kPlans = {{
    {-12, "09:00", "Revisión de caldera", "Control anual, limpieza de quemador.", "hecho", Plan::Cliente},
    {-9, "15:30", "Presupuestar split", "Medir pared y ver recorrido de cañería.", "hecho", Plan::Cliente},
    {-6, "", "Comprar materiales", "Termofusión 20 mm, codos, llaves de paso.", "hecho", Plan::Nadie},
    {-4, "10:00", "Visita técnica", "El cliente no estaba; reprogramar.", "cancelado", Plan::Cliente},
    {-2, "08:30", "Cambio de flexibles", "", "hecho", Plan::Trabajo},
    {-1, "17:00", "Llamar al proveedor", "Consultar precio de termotanques de 80 l.", "pendiente", Plan::Nadie},
    {0, "09:30", "Instalar termotanque", "Llevar flexibles y cinta de teflón.", "pendiente", Plan::Trabajo},
    {0, "14:00", "Visita técnica", "Pérdida en el baño, revisar descarga.", "pendiente", Plan::Cliente},
    {0, "", "Enviar presupuestos pendientes", "", "pendiente", Plan::Nadie},
    {1, "08:00", "Service de aire acondicionado", "Limpieza de filtros y control de gas.", "pendiente", Plan::Cliente},
    {2, "11:00", "Terminar instalación de gas", "Prueba de hermeticidad con el gasista matriculado.", "pendiente",
     Plan::Trabajo},
    {4, "16:30", "Visita para presupuestar", "Ampliación de cocina, ver bajadas.", "pendiente", Plan::Cliente},
    {7, "09:00", "Mantenimiento preventivo", "Edificio: bombas de agua y tanque.", "pendiente", Plan::Cliente},
    {10, "", "Renovar matrícula", "Llevar constancia de pago.", "pendiente", Plan::Nadie},
    {14, "10:30", "Colocar grifería", "", "pendiente", Plan::Trabajo},
    {21, "15:00", "Control de instalación nueva", "Revisar presión y pérdidas a las tres semanas.", "pendiente",
     Plan::Cliente},
}};

} // namespace

void seedReminders(store::Connection& c, std::uint32_t seed, std::int64_t userId, std::int64_t now)
{
    std::mt19937 rng(seed ^ 0xa6e9d4u);
    const auto clients = c.query("SELECT id, TRIM(nombre || ' ' || apellido) FROM clientes WHERE user_id = ? "
                                 "ORDER BY id",
                                 {userId});
    // The newest open jobs are the ones still to be scheduled.
    const auto jobs = c.query("SELECT id, numero, cliente_id, cliente_nombre, trabajo FROM presupuestos "
                              "WHERE user_id = ? AND estado IN ('Aceptado', 'En ejecución') "
                              "ORDER BY created_at DESC, id DESC LIMIT 8",
                              {userId});
    // Four plans are job-linked, so at most four of the eight fetched quotes are used, newest
    // first.
    std::size_t nextJob = 0;
    for (const auto& plan : kPlans) {
        store::Value clienteId = nullptr;
        std::string nombre;
        std::string titulo = plan.titulo;
        std::string descripcion = plan.descripcion;
        if (plan.link == Plan::Trabajo && nextJob < jobs.size()) {
            const auto& job = jobs[nextJob++];
            // A quote without a client still gives its client name, but cliente_id stays null.
            if (!job.isNull(2))
                clienteId = job.integer(2);
            nombre = job.text(3);
            // A non-empty job text replaces the plan title, and the quote number heads the
            // description, followed by the plan text on a new line when there is one.
            titulo = job.text(4).empty() ? titulo : job.text(4);
            descripcion = "Presupuesto: " + std::to_string(job.integer(1))
                          + (descripcion.empty() ? std::string() : "\n" + descripcion);
        } else if (plan.link != Plan::Nadie && !clients.empty()) {
            const auto& client = clients[std::uniform_int_distribution<std::size_t>(0, clients.size() - 1)(rng)];
            clienteId = client.integer(0);
            nombre = client.text(1);
            if (titulo == "Visita técnica")
                titulo = "Visita a " + nombre;
        }
        const auto when = now + plan.dayOffset * kDay;
        // Creation is three days before now, and further back for future plans by a quarter of
        // their offset: for the plan 21 days ahead, 5.25 + 3 = 8.25 days before now. Past and
        // today's plans get now minus 3 days.
        const auto stamp = now - std::max(plan.dayOffset, 0) * kDay / 4 - 3 * kDay;
        // updated_at is the later of the creation time and the reminder's date capped at now: the
        // plans 1 and 2 days back get their own date, those 4 or more back keep the creation time,
        // today's and future ones get now.
        c.execute("INSERT INTO reminders (user_id, cliente_id, cliente_nombre, titulo, descripcion, fecha, hora, "
                  "estado, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {userId, clienteId, nombre, titulo, descripcion, util::formatTimestamp(when).substr(0, 10),
                   std::string(plan.hora), std::string(plan.estado), stamp, std::max(stamp, std::min(when, now))});
    }
}

} // namespace obr::app
