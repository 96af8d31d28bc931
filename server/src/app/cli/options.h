#pragma once

#include "store/database.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace obr::app::cli {

// The command line as read: the command, the valued options by name (without "--") and the flags.
struct Options
{
    std::string command = "serve";
    std::map<std::string, std::string> values;
    bool super = false;
    bool quiet = false;
    bool force = false;
    bool metrics = false;
};

// Reads the arguments; on an unknown option or a missing value, fills error and returns nothing.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

// An option's value: the flag, else the environment variable, else the fallback.
std::string option(const Options& o, const std::string& key, const char* env, const std::string& fallback);

std::string defaultDatabasePath();
std::unique_ptr<store::Database> openDatabase(const Options& o);

// A password from standard input, without echo when it is a terminal.
std::string readPassword();

} // namespace obr::app::cli
