/*
 * Creates an administrator, or promotes the account already registered under the same normalized
 * email, with a password read from standard input. Email, name and password length are all checked
 * before the database is opened. The lookup and the insert or update then run inside a single
 * `write` call.
 */
#include "app/cli/commands.h"

#include "api/admin.h"
#include "api/users.h"
#include "auth/crypto.h"
#include "http/json_body.h"
#include "store/migrations.h"

#include <iostream>
#include <stdexcept>

namespace obr::app::cli {

int createAdmin(const Options& o)
{
    const auto email = http::trim(option(o, "email", "OBRANOVA_ADMIN_EMAIL", ""));
    const auto name = http::trim(option(o, "name", "OBRANOVA_ADMIN_NAME", ""));
    if (email.empty() || name.empty()) {
        std::cerr << "create-admin necesita --email y --name\n";
        return 2;
    }
    if (!api::looksLikeEmail(email)) {
        std::cerr << "El email no es válido: " << email << "\n";
        return 2;
    }
    // The length is counted in UTF-8 characters, not bytes, so "contraseñ" passes with 9
    // characters even though it is 10 bytes.
    const std::string password = readPassword();
    if (http::utf8Length(password) < 8) {
        std::cerr << "La contraseña de un administrador debe tener al menos 8 caracteres.\n";
        return 2;
    }
    auto db = openDatabase(o);
    store::migrate(*db);
    const std::string hash = auth::hashPassword(password);
    // The lambda's return value separates "created" from "promoted" for the message; a throw
    // inside it leaves `write` without changing anything.
    const bool created = db->write([&](store::Connection& c) {
        auto existing = c.queryOne("SELECT id FROM users WHERE email_key = ?", {api::emailKey(email)});
        if (existing) {
            // Without `--super`, rewriting the row would clear `is_super_admin`, so the update is
            // refused when this account is the last active super administrator.
            if (!o.super && api::admin::isLastActiveSuperAdmin(c, existing->integer(0)))
                throw std::runtime_error("es el último super administrador activo; agregá --super para conservarlo");
            // Promotion also replaces the name and password and sets the account back to active.
            c.execute("UPDATE users SET name = ?, password_hash = ?, role = 'admin', is_super_admin = ?, "
                      "status = 'active' WHERE id = ?",
                      {name, hash, std::int64_t(o.super ? 1 : 0), existing->integer(0)});
            return false;
        }
        api::NewUser user{name, email, hash, "admin", o.super};
        api::insertUser(c, user);
        return true;
    });
    std::cout << (created ? "Administrador creado: " : "Cuenta existente promovida a administrador: ") << email
              << (o.super ? " (super administrador)" : "") << "\n";
    return 0;
}

} // namespace obr::app::cli
