/*
 * Lists every outbox message with its state, attempt count, subject and body, migrating first so
 * the tables exist on a fresh database.
 */
#include "app/cli/commands.h"

#include "mail/outbox.h"
#include "store/migrations.h"
#include "util/time.h"

#include <iostream>

namespace obr::app::cli {

int outboxCommand(const Options& o)
{
    auto db = openDatabase(o);
    store::migrate(*db);
    const auto entries = mail::listOutbox(*db);
    if (entries.empty())
        std::cout << "La bandeja de salida está vacía.\n";
    for (const auto& m : entries) {
        // Only "sent" and "failed" have their own wording; any other status shows as pending, and
        // only sent mail shows its send time.
        const std::string state = m.status == "sent" ? "enviado " + util::formatTimestamp(m.sentAt)
                                : m.status == "failed" ? "no se pudo enviar"
                                                       : "pendiente";
        std::cout << "#" << m.id << "  " << util::formatTimestamp(m.createdAt) << "  para " << m.recipient << "  ("
                  << state << ", " << m.attempts << (m.attempts == 1 ? " intento" : " intentos") << ")\n"
                  << "Asunto: " << m.subject << "\n";
        if (!m.lastError.empty() && m.status != "sent")
            std::cout << "Último error: " << m.lastError << "\n";
        if (!m.body.empty())
            std::cout << "\n" << m.body << "\n";
        std::cout << "----\n";
    }
    return 0;
}

} // namespace obr::app::cli
