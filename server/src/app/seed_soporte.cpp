/*
 * Inserts three fixed support conversations for one account, each ticket with its messages, timed
 * in hours before the current time. Nothing is added if the account already has any ticket; this
 * is checked inside the same write. For each conversation, a first pass finds the last non-empty
 * message and counts the trailing run of messages from one side. These give the ticket's
 * last_message, updated_at and unread counts. A second pass then inserts the messages.
 */
#include "app/seed_soporte.h"

#include "util/time.h"

#include <array>
#include <string>

namespace obr::app {
namespace {

struct Mensaje
{
    bool deSoporte;
    const char* texto;
    // Hours before now. The first message's value also sets the ticket's creation time.
    int horasAtras;
};

struct Consulta
{
    const char* categoria;
    const char* asunto;
    const char* estado;
    std::array<Mensaje, 3> mensajes; // empty texts are left out
};

constexpr std::array kConsultas = {
    Consulta{"Problema técnico",
             "No puedo subir el logo de la empresa",
             "respondido",
             {{{false,
                "Hola, cuando subo el logo desde Configuración me dice que no se pudo subir. Es un PNG de 3 MB "
                "que me pasó el diseñador.",
                50},
               {true,
                "¡Hola! El logo puede pesar hasta 2 MB y ser PNG, JPEG o WebP. Probá exportarlo más liviano "
                "(con 800 píxeles de ancho alcanza para los PDF) y contanos si se resolvió.",
                26},
               {false, "", 0}}}},
    Consulta{"Sugerencia",
             "Exportar los presupuestos a Excel",
             "abierto",
             {{{false,
                "Estaría bueno poder bajar la lista de presupuestos del mes a una planilla para pasársela a mi "
                "contador.",
                5},
               {false, "", 0},
               {false, "", 0}}}},
    Consulta{"Consulta",
             "¿Cómo cambio mis datos en el presupuesto?",
             "cerrado",
             {{{false, "¿Dónde cambio el teléfono que sale al pie de los presupuestos?", 240},
               {true, "Desde Configuración, en los datos de la empresa: lo que guardes ahí sale en cada PDF.", 230},
               {false, "¡Listo, gracias!", 220}}}},
};

} // namespace

void seedSoporte(store::Database& db, std::int64_t userId)
{
    const auto now = util::nowSeconds();
    db.write([&](store::Connection& c) {
        if (c.queryOne("SELECT 1 FROM support_tickets WHERE user_id = ?", {userId}))
            return;
        for (const auto& consulta : kConsultas) {
            // This default only matters if every text were empty. Each conversation here starts
            // with a non-empty message.
            const Mensaje* ultimo = &consulta.mensajes[0];
            int deSoporte = 0, delUsuario = 0; // since the other side last wrote
            // Each message from one side resets the other side's count. The first conversation
            // (user, support) ends with deSoporte 1. The second (a single user message) ends with
            // delUsuario 1.
            for (const auto& m : consulta.mensajes) {
                if (!*m.texto)
                    continue;
                ultimo = &m;
                (m.deSoporte ? deSoporte : delUsuario) += 1;
                (m.deSoporte ? delUsuario : deSoporte) = 0;
            }
            // A closed ticket stores zero unread on both sides, whatever the counts are.
            const bool cerrado = std::string(consulta.estado) == "cerrado";
            // The first conversation's ticket is created 50 hours ago, and its updated_at is 26
            // hours ago, from the support reply.
            const std::int64_t creada = now - consulta.mensajes[0].horasAtras * 3600LL;
            auto row = c.queryOne(
                "INSERT INTO support_tickets (user_id, category, subject, status, last_message, unread_user, "
                "unread_admin, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                {userId, std::string(consulta.categoria), std::string(consulta.asunto), std::string(consulta.estado),
                 std::string(ultimo->texto), std::int64_t(cerrado ? 0 : deSoporte),
                 std::int64_t(cerrado ? 0 : delUsuario), creada, now - ultimo->horasAtras * 3600LL});
            // Empty texts are skipped the same way as in the first pass, so the stored messages
            // match the counts.
            for (const auto& m : consulta.mensajes) {
                if (!*m.texto)
                    continue;
                // Support's answers carry no author: the app shows them as the team's.
                c.execute("INSERT INTO support_messages (ticket_id, sender_id, sender_role, message, created_at) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {row->integer(0), m.deSoporte ? store::Value(nullptr) : store::Value(userId),
                           std::string(m.deSoporte ? "admin" : "user"), std::string(m.texto),
                           now - m.horasAtras * 3600LL});
            }
        }
    });
}

} // namespace obr::app
