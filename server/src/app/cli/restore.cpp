/*
 * Restores a SQLite backup into the configured database after refusing a missing, damaged, foreign
 * or newer-schema copy, or a target that already holds accounts unless --force is given. The copy
 * is migrated in a scratch file and only then copied over the target. Usage errors exit with 2,
 * problems with the files with 1.
 */
#include "app/cli/commands.h"

#include "store/migrations.h"
#include "store/sqlite_files.h"

#include <filesystem>
#include <iostream>

namespace obr::app::cli {

int restore(const Options& o)
{
    const auto from = o.values.find("from");
    if (from == o.values.end() || from->second.empty()) {
        std::cerr << "restore necesita --from ARCHIVO\n";
        return 2;
    }
    const std::string target = option(o, "database", "OBRANOVA_DATABASE", defaultDatabasePath());
    if (target.starts_with("postgres")) {
        std::cerr << "restore recupera copias SQLite; para PostgreSQL usá pg_restore.\n";
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from->second, ec)) {
        std::cerr << "No existe la copia " << from->second << "\n";
        return 1;
    }
    // Comparing as files refuses restoring a database onto itself even through another path; with
    // the error-code overload a failed check counts as different files.
    if (std::filesystem::exists(target, ec) && std::filesystem::equivalent(from->second, target, ec)) {
        std::cerr << "La copia y la base de destino son el mismo archivo.\n";
        return 2;
    }

    store::SqliteFileInfo copy;
    try {
        copy = store::inspectSqliteFile(from->second);
    } catch (const store::StoreError&) {
        std::cerr << "El archivo " << from->second << " no es una copia de la base de Obranova.\n";
        return 1;
    }
    if (copy.integrity != "ok") {
        std::cerr << "La copia está dañada (" << copy.integrity << "); no se recuperó nada.\n";
        return 1;
    }
    if (copy.schemaVersion == 0) {
        std::cerr << "El archivo " << from->second << " no es una copia de la base de Obranova.\n";
        return 1;
    }
    if (copy.schemaVersion > store::latestSchemaVersion()) {
        std::cerr << "La copia es de una versión más nueva del servidor (esquema " << copy.schemaVersion
                  << "; este servidor llega al " << store::latestSchemaVersion() << "). Actualizá el servidor.\n";
        return 1;
    }
    // Without --force an existing target is replaced only when it holds zero accounts, and one
    // that is not SQLite is left untouched.
    if (std::filesystem::exists(target, ec) && !o.force) {
        store::SqliteFileInfo current;
        try {
            current = store::inspectSqliteFile(target);
        } catch (const store::StoreError&) {
            std::cerr << "La base de destino " << target << " no es una base SQLite; no se tocó nada.\n";
            return 1;
        }
        if (current.users > 0) {
            std::cerr << "La base " << target << " ya tiene datos (" << current.users
                      << " cuentas). Usá --force para reemplazarla por la copia.\n";
            return 1;
        }
    }

    // The copy is brought to the current schema in a scratch file beside the target, so a
    // failure leaves the target as it was; only a finished, migrated copy replaces it.
    const std::string scratch = target + ".restaurando";
    // Leftovers of an earlier interrupted restore, with their -wal and -shm companions, are
    // removed before copying.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(scratch + suffix, ec);
    auto cleanup = [&] {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(scratch + suffix, ec);
    };
    try {
        if (const auto parent = std::filesystem::path(target).parent_path(); !parent.empty())
            std::filesystem::create_directories(parent);
        store::copySqliteFile(from->second, scratch);
        int applied = 0;
        {
            auto db = store::Database::open(scratch);
            applied = store::migrate(*db);
        }
        store::copySqliteFile(scratch, target);
        cleanup();
        std::cout << "Base recuperada desde " << from->second << ": " << copy.users << " cuentas, esquema "
                  << copy.schemaVersion;
        // Example: a copy at schema 5 on a server whose latest is 7 gets migrated and the message
        // adds "llevado al 7"; a copy already current adds nothing.
        if (applied > 0)
            std::cout << " llevado al " << store::latestSchemaVersion();
        std::cout << ".\n";
        return 0;
    } catch (...) {
        cleanup();
        throw;
    }
}

} // namespace obr::app::cli
