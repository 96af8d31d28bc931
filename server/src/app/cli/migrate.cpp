/*
 * Applies any pending schema migrations to the configured database, then prints how many ran and
 * the newest schema version.
 */
#include "app/cli/commands.h"

#include "store/migrations.h"

#include <iostream>

namespace obr::app::cli {

int migrateCommand(const Options& o)
{
    auto db = openDatabase(o);
    const int n = store::migrate(*db);
    std::cout << "Migraciones aplicadas: " << n << " (esquema " << store::latestSchemaVersion() << ")\n";
    return 0;
}

} // namespace obr::app::cli
