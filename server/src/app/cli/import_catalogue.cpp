/*
 * Loads the catalogue CSV named by the `file` value into the database after migrating its schema,
 * then reports how many models and error codes were imported. A missing file argument gives exit 2
 * and an unopenable file gives exit 1. A bad row throws from `importCatalogue`, which `runCli`
 * turns into exit 1.
 */
#include "app/cli/commands.h"

#include "app/catalogue_writer.h"
#include "store/migrations.h"

#include <fstream>
#include <iostream>

namespace obr::app::cli {

int importCatalogueCommand(const Options& o)
{
    const auto it = o.values.find("file");
    if (it == o.values.end()) {
        std::cerr << "import-catalogue necesita el archivo CSV\n";
        return 2;
    }
    std::ifstream csv(it->second, std::ios::binary);
    if (!csv) {
        std::cerr << "No se pudo abrir " << it->second << "\n";
        return 1;
    }
    auto db = openDatabase(o);
    store::migrate(*db);
    const auto summary = importCatalogue(*db, csv);
    std::cout << "Catálogo importado: " << summary.rows << " modelos y " << summary.codigos
              << " códigos de error\n";
    return 0;
}

} // namespace obr::app::cli
