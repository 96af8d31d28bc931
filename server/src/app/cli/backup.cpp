/*
 * Copies a SQLite database to the `--to` path (or `OBRANOVA_BACKUP_TO`) with `backupTo`, and
 * refuses PostgreSQL and any existing target. A missing path or the wrong dialect gives exit 2,
 * and an existing file gives exit 1.
 */
#include "app/cli/commands.h"

#include <filesystem>
#include <iostream>

namespace obr::app::cli {

int backup(const Options& o)
{
    const std::string to = option(o, "to", "OBRANOVA_BACKUP_TO", "");
    if (to.empty()) {
        std::cerr << "backup necesita --to ARCHIVO\n";
        return 2;
    }
    auto db = openDatabase(o);
    if (db->dialect() != store::Dialect::Sqlite) {
        std::cerr << "backup copia bases SQLite; para PostgreSQL usá pg_dump.\n";
        return 2;
    }
    if (std::filesystem::exists(to)) {
        std::cerr << "El archivo de destino ya existe: " << to << "\n";
        return 1;
    }
    db->backupTo(to);
    std::cout << "Copia guardada en " << to << "\n";
    return 0;
}

} // namespace obr::app::cli
