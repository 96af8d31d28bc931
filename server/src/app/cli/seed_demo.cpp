/*
 * Loads a demonstration account: validates the options, creates the demo user and two back-office
 * accounts when missing, then seeds clients, quotes, the technical catalogue, support data and
 * activity for that user. Existing accounts are found by email and reused, so a second run creates
 * no duplicate users. One typed password serves every account created in the run.
 */
#include "app/cli/commands.h"

#include "api/users.h"
#include "app/seed_catalogue.h"
#include "app/seed_demo.h"
#include "app/seed_soporte.h"
#include "auth/crypto.h"
#include "http/json_body.h"
#include "store/migrations.h"

#include <iostream>
#include <tuple>

namespace obr::app::cli {

int seedDemoCommand(const Options& o)
{
    const auto email = http::trim(option(o, "email", "OBRANOVA_DEMO_EMAIL", "demo@obranova.com.ar"));
    const auto name = http::trim(option(o, "name", "OBRANOVA_DEMO_NAME", "Técnico Demo"));
    SeedOptions seed;
    try {
        // std::stoi accepts a leading number, so "40abc" reads as 40; only text that does not
        // start with a number, or one too large for an int, fails here.
        seed.clients = std::stoi(option(o, "clients", "OBRANOVA_DEMO_CLIENTS", "40"));
        seed.quotes = std::stoi(option(o, "quotes", "OBRANOVA_DEMO_QUOTES", "250"));
    } catch (...) {
        std::cerr << "--clients y --quotes deben ser números enteros\n";
        return 2;
    }
    if (seed.clients < 0 || seed.quotes < 0 || seed.clients > 100000 || seed.quotes > 1000000) {
        std::cerr << "--clients y --quotes deben estar entre 0 y 100000 / 1000000\n";
        return 2;
    }
    if (!api::looksLikeEmail(email)) {
        std::cerr << "El email no es válido: " << email << "\n";
        return 2;
    }
    const auto adminEmail = http::trim(option(o, "admin-email", "OBRANOVA_DEMO_ADMIN_EMAIL", "admin@obranova.com.ar"));
    const auto collaboratorEmail = http::trim(
        option(o, "collaborator-email", "OBRANOVA_DEMO_COLLABORATOR_EMAIL", "colaborador@obranova.com.ar"));
    if (!api::looksLikeEmail(adminEmail) || !api::looksLikeEmail(collaboratorEmail)) {
        std::cerr << "El email de un administrador de demostración no es válido\n";
        return 2;
    }
    auto db = openDatabase(o);
    store::migrate(*db);
    const auto findAccount = [&](const std::string& address) {
        return db->read([&](store::Connection& c) {
            // Accounts are matched by api::emailKey of the address, not by the raw text.
            return c.queryOne("SELECT id FROM users WHERE email_key = ?", {api::emailKey(address)});
        });
    };
    // Read once, the first time an account has to be created; the same for all of them.
    std::optional<std::string> typed;
    // The prompt appears only when some account must be created; when all exist the password is
    // never read.
    const auto password = [&]() -> const std::string& {
        if (!typed)
            typed = readPassword();
        return *typed;
    };
    auto existing = findAccount(email);
    std::int64_t userId = 0;
    if (existing) {
        userId = existing->integer(0);
    } else {
        // With a 6 or 7 character password the demo user is created, but any missing administrator
        // is then skipped by the 8-character rule below.
        if (http::utf8Length(password()) < 6) {
            std::cerr << "La contraseña de la cuenta de demostración debe tener al menos 6 caracteres.\n";
            return 2;
        }
        api::NewUser user{name, email, auth::hashPassword(password()), "user", false};
        userId = db->write([&](store::Connection& c) { return api::insertUser(c, user); });
    }
    // The back-office of the demo: a super administrator and a collaborator.
    std::vector<std::pair<std::string, std::int64_t>> admins;
    for (const auto& [address, adminName, super] :
         {std::tuple{adminEmail, std::string("Administración Demo"), true},
          std::tuple{collaboratorEmail, std::string("Colaborador Demo"), false}}) {
        if (auto found = findAccount(address)) {
            admins.emplace_back(address, found->integer(0));
            continue;
        }
        if (http::utf8Length(password()) < 8) {
            std::cerr << "No se creó " << address
                      << ": la contraseña de un administrador debe tener al menos 8 caracteres.\n";
            // A skipped administrator is not added to admins, so seedActivity only receives ids of
            // accounts that exist.
            continue;
        }
        api::NewUser admin{adminName, address, auth::hashPassword(password()), "admin", super};
        admins.emplace_back(address, db->write([&](store::Connection& c) { return api::insertUser(c, admin); }));
        std::cout << (super ? "Super administrador" : "Administrador colaborador") << " de demostración: " << address
                  << " (con la misma contraseña)\n";
    }
    {
        // A running server's list cache sees the new records.
        store::DataOwnerScope owner(userId);
        seedDemo(*db, userId, seed);
        seedCatalogue(*db, userId);
        seedSoporte(*db, userId);
    }
    std::vector<std::int64_t> adminIds;
    for (const auto& entry : admins)
        adminIds.push_back(entry.second);
    seedActivity(*db, userId, adminIds);
    std::cout << "Cuenta " << email << ": " << seed.clients << " clientes y " << seed.quotes
              << " presupuestos de demostración cargados, y el catálogo técnico de demostración\n";
    return 0;
}

} // namespace obr::app::cli
