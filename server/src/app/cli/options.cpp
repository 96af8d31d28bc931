/*
 * Turns the argument list into an Options record and resolves settings from it. parse fills the
 * record, option looks a setting up as flag, then environment variable, then fallback, and
 * openDatabase uses defaultDatabasePath as that fallback.
 */
#include "app/cli/options.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace obr::app::cli {

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    // These options take a value, inline as --key=value or as the next argument; anything else
    // starting with a dash must be one of the flags below.
    static const std::vector<std::string> valued
        = {"--listen",  "--database", "--public-url", "--threads",     "--timezone",
           "--email",   "--name",     "--to",         "--from",        "--clients",
           "--quotes",  "--admin-email", "--collaborator-email", "--smtp-url", "--mail-from", "--metrics-listen"};
    bool commandSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool hasInline = false;
        // Only arguments beginning with "--" are split at the first '='; a flag written with a
        // value, such as --force=1, still sets the flag and the value is dropped.
        if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasInline = true;
        }
        if (a == "--super") {
            o.super = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--metrics") {
            o.metrics = true;
        } else if (a == "-h" || a == "--help") {
            o.command = "help";
            commandSeen = true;
        } else if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
            if (!hasInline) {
                if (i + 1 >= args.size()) {
                    error = "Falta el valor de " + a;
                    return std::nullopt;
                }
                // The next argument is taken as the value even if it starts with a dash, so
                // "--name --quiet" stores "--quiet" as the name.
                value = args[++i];
            }
            // A repeated option overwrites the earlier value.
            o.values[a.substr(2)] = value;
        } else if (!a.starts_with("-") && !commandSeen) {
            o.command = a;
            commandSeen = true;
        } else if (!a.starts_with("-") && o.command == "import-catalogue" && !o.values.contains("file")) {
            o.values["file"] = a;
        } else {
            error = "Opción desconocida: " + a;
            return std::nullopt;
        }
    }
    return o;
}

std::string option(const Options& o, const std::string& key, const char* env, const std::string& fallback)
{
    if (auto it = o.values.find(key); it != o.values.end())
        return it->second;
    // An environment variable set to the empty string counts as unset, but an explicit empty flag
    // value is returned as given.
    if (const char* v = std::getenv(env); v && *v)
        return v;
    return fallback;
}

std::string defaultDatabasePath()
{
    // For example, with XDG_DATA_HOME unset and HOME=/home/u the result is
    // /home/u/.local/share/obranova/obranova.db; with neither set it is relative to the working
    // directory.
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    return (base / "obranova" / "obranova.db").string();
}

std::unique_ptr<store::Database> openDatabase(const Options& o)
{
    return store::Database::open(option(o, "database", "OBRANOVA_DATABASE", defaultDatabasePath()));
}

std::string readPassword()
{
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::cerr << "Contraseña: " << std::flush;
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::cerr << "\n";
    }
    // A trailing carriage return is dropped; at end of input the result is empty.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace obr::app::cli
