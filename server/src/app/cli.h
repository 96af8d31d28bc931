#pragma once

#include <string>
#include <vector>

namespace obr::app {

// Runs the obranova-server command line; returns the process exit code.
int runCli(const std::vector<std::string>& args);

} // namespace obr::app
