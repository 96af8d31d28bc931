#pragma once

#include "app/cli/options.h"

// One function per command of obranova-server; each returns the process exit code.
namespace obr::app::cli {

int serve(const Options& o);
int migrateCommand(const Options& o);
int createAdmin(const Options& o);
int backup(const Options& o);
int restore(const Options& o);
int seedDemoCommand(const Options& o);
int exportCommand(const Options& o);
int outboxCommand(const Options& o);
int importCatalogueCommand(const Options& o);

} // namespace obr::app::cli
