#include "app/cli.h"

#include "api/admin.h"
#include "api/export_data.h"
#include "api/users.h"
#include "app/catalogue_writer.h"
#include "app/seed_catalogue.h"
#include "app/seed_demo.h"
#include "app/seed_soporte.h"
#include "app/server_app.h"
#include "auth/crypto.h"
#include "http/json_body.h"
#include "mail/outbox.h"
#include "store/migrations.h"
#include "store/sqlite_files.h"
#include "util/log.h"
#include "util/time.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace obr::app {
namespace {

const char* kUsage = R"(Uso: obranova-server [COMANDO] [OPCIONES]

Comandos:
  serve                       atiende la API (predeterminado)
  migrate                     aplica las migraciones pendientes y termina
  create-admin --email E --name N [--super]
                              crea (o promueve) un administrador; la contraseña se lee de la entrada estándar
  backup --to ARCHIVO         copia consistente de la base SQLite, también con el servidor en marcha
  restore --from ARCHIVO [--force]
                              recupera una copia SQLite en la base (con el servidor detenido): verifica la
                              copia, la lleva al esquema actual y no reemplaza una base con datos sin --force
  seed-demo [--email E] [--name N] [--clients N] [--quotes N] [--admin-email E] [--collaborator-email E]
                              carga clientes y presupuestos de demostración en una cuenta (si la cuenta
                              no existe, la crea con la contraseña leída de la entrada estándar) y un
                              catálogo técnico de demostración con marcas y modelos ficticios; crea además
                              un super administrador y un administrador colaborador con esa contraseña
                              (al menos 8 caracteres) y algo de actividad
  export --email E --to ARCHIVO.zip [--force]
                              guarda los datos de una cuenta (clientes, presupuestos, materiales, pagos,
                              recordatorios, perfil de la empresa, logo y foto) en un ZIP de archivos CSV,
                              el mismo que la cuenta descarga desde la aplicación; no reemplaza un archivo
                              existente sin --force
  outbox                      muestra los correos salientes (pendientes con su texto completo, p. ej. el
                              enlace para restablecer una contraseña cuando no hay SMTP configurado)
  import-catalogue ARCHIVO.csv
                              agrega o actualiza el catálogo técnico desde un CSV con encabezado y las
                              columnas categoria, marca, modelo (obligatorias), tipo_equipo, combustible,
                              anios ("2005-2012", "2005-", "-2012") y codigos_error ("E1: Falta de llama |
                              E2: Sobretemperatura"), separadas por comas o por punto y coma. Repetirlo no
                              duplica nada y una celda vacía conserva lo cargado; una fila con error
                              cancela toda la importación.

Opciones comunes (cada una también se lee del entorno):
  --listen HOST:PUERTO        OBRANOVA_LISTEN (predeterminado 127.0.0.1:8787; puerto 0 = elegido por el sistema)
  --database RUTA|postgresql://...
                              OBRANOVA_DATABASE (predeterminado: obranova.db en la carpeta de datos del usuario)
  --public-url URL            OBRANOVA_PUBLIC_URL (la dirección con la que los clientes llegan al servidor)
  --threads N                 OBRANOVA_THREADS (hilos que atienden solicitudes; predeterminado: 4 por núcleo, entre 8 y 64)
  --timezone ZONA             OBRANOVA_TIMEZONE (zona horaria del negocio, en la que se escriben las fechas;
                              predeterminada America/Argentina/Buenos_Aires)
  --smtp-url smtp[s]://HOST:PUERTO
                              OBRANOVA_SMTP_URL (servidor de correo saliente; sin él los correos esperan en
                              la bandeja de salida). Usuario y contraseña, si hacen falta, solo desde el
                              entorno: OBRANOVA_SMTP_USER y OBRANOVA_SMTP_PASSWORD
  --mail-from REMITENTE       OBRANOVA_MAIL_FROM (p. ej. "Obranova <no-reply@ejemplo.com>")
  --metrics                   OBRANOVA_METRICS=1 (publica GET /metrics, en formato de Prometheus, en la
                              dirección de --listen; apagado si no se indica)
  --metrics-listen HOST:PUERTO
                              OBRANOVA_METRICS_LISTEN (publica /metrics solo en esta otra dirección y no en
                              la principal)
  --quiet                     sin una línea de registro por solicitud
)";

struct Options
{
    std::string command = "serve";
    std::map<std::string, std::string> values;
    bool super = false;
    bool quiet = false;
    bool force = false;
    bool metrics = false;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    static const std::vector<std::string> valued
        = {"--listen",  "--database", "--public-url", "--threads",     "--timezone",
           "--email",   "--name",     "--to",         "--from",        "--clients",
           "--quotes",  "--admin-email", "--collaborator-email", "--smtp-url", "--mail-from", "--metrics-listen"};
    bool commandSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool hasInline = false;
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
                value = args[++i];
            }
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
    if (const char* v = std::getenv(env); v && *v)
        return v;
    return fallback;
}

std::string defaultDatabasePath()
{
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

bool parseListen(const std::string& text, ServerConfig& config)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    config.host = text.substr(0, colon);
    if (config.host.size() > 2 && config.host.front() == '[' && config.host.back() == ']')
        config.host = config.host.substr(1, config.host.size() - 2);
    try {
        std::size_t used = 0;
        const int port = std::stoi(text.substr(colon + 1), &used);
        if (used != text.size() - colon - 1 || port < 0 || port > 65535)
            return false;
        config.port = port;
    } catch (...) {
        return false;
    }
    return true;
}

bool metricsOptions(const Options& o, MetricsConfig& metrics)
{
    metrics.enabled = o.metrics;
    if (!metrics.enabled) {
        const char* env = std::getenv("OBRANOVA_METRICS");
        const std::string flag = env ? env : "";
        if (flag == "1" || flag == "true")
            metrics.enabled = true;
        else if (!flag.empty() && flag != "0" && flag != "false") {
            std::cerr << "OBRANOVA_METRICS debe ser 1 o 0 (se recibió " << flag << ")\n";
            return false;
        }
    }
    const std::string listen = option(o, "metrics-listen", "OBRANOVA_METRICS_LISTEN", "");
    if (!listen.empty()) {
        ServerConfig parsed;
        if (!parseListen(listen, parsed)) {
            std::cerr << "Dirección de métricas inválida: " << listen << " (se espera HOST:PUERTO)\n";
            return false;
        }
        metrics.enabled = true;
        metrics.host = parsed.host;
        metrics.port = parsed.port;
    }
    return true;
}

int serve(const Options& o)
{
    ServerConfig config;
    const std::string listen = option(o, "listen", "OBRANOVA_LISTEN", "127.0.0.1:8787");
    if (!parseListen(listen, config)) {
        std::cerr << "Dirección de escucha inválida: " << listen << " (se espera HOST:PUERTO)\n";
        return 2;
    }
    config.publicUrl = option(o, "public-url", "OBRANOVA_PUBLIC_URL", "");
    while (!config.publicUrl.empty() && config.publicUrl.back() == '/')
        config.publicUrl.pop_back();
    try {
        const std::string threads = option(o, "threads", "OBRANOVA_THREADS", "");
        config.threads = threads.empty() ? defaultWorkerThreads() : std::max(2, std::stoi(threads));
    } catch (...) {
        std::cerr << "Cantidad de hilos inválida\n";
        return 2;
    }
    config.smtp.url = option(o, "smtp-url", "OBRANOVA_SMTP_URL", "");
    config.smtp.from = option(o, "mail-from", "OBRANOVA_MAIL_FROM", "");
    if (!config.smtp.url.empty() && !mail::isSmtpUrl(config.smtp.url)) {
        std::cerr << "--smtp-url debe tener la forma smtp://HOST:PUERTO o smtps://HOST:PUERTO\n";
        return 2;
    }
    if (!config.smtp.url.empty() && config.smtp.from.empty()) {
        std::cerr << "--smtp-url necesita también --mail-from\n";
        return 2;
    }
    // Credentials only from the environment: a command line is visible to every user of the machine.
    for (auto [env, target] : {std::pair{"OBRANOVA_SMTP_USER", &config.smtp.user},
                               std::pair{"OBRANOVA_SMTP_PASSWORD", &config.smtp.password}}) {
        if (const char* v = std::getenv(env))
            *target = v;
    }
    if (!metricsOptions(o, config.metrics))
        return 2;
    util::setQuiet(o.quiet);

    // Every connection is a descriptor: take what the system allows, and accept no more
    // connections than that leaves room for (database, files, logs).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 256)
            config.http.maxConnections = std::min<std::size_t>(config.http.maxConnections, files.rlim_cur - 128);
    }
    // Large answers are allocated apart and given back to the system when freed, and the
    // threads share a few heaps: memory after a burst of long lists returns to its level.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_ARENA_MAX, 4);

    // Block the stop signals in every thread; one thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto db = openDatabase(o);
    ServerApp app(config, std::move(db));
    if (!app.bind()) {
        const std::string address
            = app.metricsBindFailed() ? option(o, "metrics-listen", "OBRANOVA_METRICS_LISTEN", "") : listen;
        std::cerr << "No se pudo escuchar en " << address << ": la dirección está en uso o no es válida.\n";
        return 1;
    }
    util::logLine("database: " + app.db().describe());
    std::cout << "obranova-server listening on http://" << (config.host.find(':') != std::string::npos ? "[" + config.host + "]" : config.host)
              << ":" << app.port() << std::endl;
    if (app.metricsPort() > 0)
        std::cout << "obranova-server metrics on http://"
                  << (config.metrics.host.find(':') != std::string::npos ? "[" + config.metrics.host + "]"
                                                                          : config.metrics.host)
                  << ":" << app.metricsPort() << "/metrics" << std::endl;

    std::thread waiter([&app, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        util::logLine("stopping");
        app.stop();
    });
    app.run();
    // run() also returns when the listener fails; wake the waiter so it can exit.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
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
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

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
    const std::string password = readPassword();
    if (http::utf8Length(password) < 8) {
        std::cerr << "La contraseña de un administrador debe tener al menos 8 caracteres.\n";
        return 2;
    }
    auto db = openDatabase(o);
    store::migrate(*db);
    const std::string hash = auth::hashPassword(password);
    const bool created = db->write([&](store::Connection& c) {
        auto existing = c.queryOne("SELECT id FROM users WHERE email_key = ?", {api::emailKey(email)});
        if (existing) {
            if (!o.super && api::admin::isLastActiveSuperAdmin(c, existing->integer(0)))
                throw std::runtime_error("es el último super administrador activo; agregá --super para conservarlo");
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

int seedDemoCommand(const Options& o)
{
    const auto email = http::trim(option(o, "email", "OBRANOVA_DEMO_EMAIL", "demo@obranova.com.ar"));
    const auto name = http::trim(option(o, "name", "OBRANOVA_DEMO_NAME", "Técnico Demo"));
    SeedOptions seed;
    try {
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
            return c.queryOne("SELECT id FROM users WHERE email_key = ?", {api::emailKey(address)});
        });
    };
    // Read once, the first time an account has to be created; the same for all of them.
    std::optional<std::string> typed;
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

int outboxCommand(const Options& o)
{
    auto db = openDatabase(o);
    store::migrate(*db);
    const auto entries = mail::listOutbox(*db);
    if (entries.empty())
        std::cout << "La bandeja de salida está vacía.\n";
    for (const auto& m : entries) {
        const std::string state = m.status == "sent" ? "enviado " + util::formatTimestamp(m.sentAt)
                                : m.status == "failed" ? "no se pudo enviar"
                                                       : "pendiente";
        std::cout << "#" << m.id << "  " << util::formatTimestamp(m.createdAt) << "  para " << m.recipient << "  ("
                  << state << ", " << m.attempts << (m.attempts == 1 ? " intento" : " intentos") << ")\n"
                  << "Asunto: " << m.subject << "\n";
        if (!m.lastError.empty() && m.status != "sent")
            std::cout << "Último error: " << m.lastError << "\n";
        if (!m.body.empty())
            std::cout << "\n" << m.body << "\n";
        std::cout << "----\n";
    }
    return 0;
}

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
        if (applied > 0)
            std::cout << " llevado al " << store::latestSchemaVersion();
        std::cout << ".\n";
        return 0;
    } catch (...) {
        cleanup();
        throw;
    }
}

// The same archive a user downloads, for an operator. Written beside the target under a
// temporary name, flushed, then renamed: a failure never leaves a half-written ZIP, and
// without --force an existing file is never replaced (not even one that appears meanwhile).
int exportCommand(const Options& o)
{
    const auto email = o.values.find("email");
    const auto to = o.values.find("to");
    if (email == o.values.end() || http::trim(email->second).empty() || to == o.values.end() || to->second.empty()) {
        std::cerr << "export necesita --email CORREO y --to ARCHIVO.zip\n";
        return 2;
    }
    const std::string target = to->second;
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        std::cerr << target << " es una carpeta; indicá el nombre del archivo ZIP.\n";
        return 2;
    }
    if (std::filesystem::exists(target, ec) && !o.force) {
        std::cerr << "El archivo " << target << " ya existe. Usá --force para reemplazarlo.\n";
        return 1;
    }
    auto db = openDatabase(o);
    store::migrate(*db);
    const std::string key = api::emailKey(http::trim(email->second));
    const auto user = db->read([&](store::Connection& c) {
        return c.queryOne("SELECT id, email FROM users WHERE email_key = ?", {key});
    });
    if (!user) {
        std::cerr << "No hay ninguna cuenta con el correo " << http::trim(email->second) << "; no se guardó nada.\n";
        return 1;
    }
    const std::string zip = api::exportdata::buildZip(*db, user->integer(0));

    std::filesystem::path path(target);
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        std::cerr << "No se puede escribir en " << dir.string() << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < zip.size();) {
        const ssize_t n = ::write(fd, zip.data() + done, zip.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    const int writeError = ok ? 0 : errno;
    ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (ok) {
        // RENAME_NOREPLACE: a file that appeared since the check above is still not replaced.
        const unsigned flags = o.force ? 0 : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), flags) != 0) {
            const int why = errno;
            ::unlink(temp.c_str());
            if (why == EEXIST)
                std::cerr << "El archivo " << target << " ya existe. Usá --force para reemplazarlo.\n";
            else
                std::cerr << "No se pudo guardar " << target << ": " << std::strerror(why) << "\n";
            return 1;
        }
    } else {
        ::unlink(temp.c_str());
        std::cerr << "No se pudo guardar " << target << ": " << std::strerror(writeError ? writeError : errno)
                  << "\n";
        return 1;
    }
    std::cout << "Datos de " << user->text(1) << " guardados en " << target << " (" << zip.size() << " bytes).\n";
    return 0;
}

} // namespace

int runCli(const std::vector<std::string>& args)
{
    std::string error;
    auto options = parse(args, error);
    if (!options) {
        std::cerr << error << "\n\n" << kUsage;
        return 2;
    }
    try {
        auth::initCrypto();
        const std::string zone = option(*options, "timezone", "OBRANOVA_TIMEZONE", util::kDefaultTimeZone);
        if (!util::setBusinessTimeZone(zone)) {
            std::cerr << "Zona horaria desconocida: " << zone
                      << " (se espera un nombre como America/Argentina/Buenos_Aires o UTC)\n";
            return 2;
        }
        const auto& cmd = options->command;
        if (cmd == "help") {
            std::cout << kUsage;
            return 0;
        }
        if (cmd == "serve")
            return serve(*options);
        if (cmd == "migrate") {
            auto db = openDatabase(*options);
            const int n = store::migrate(*db);
            std::cout << "Migraciones aplicadas: " << n << " (esquema " << store::latestSchemaVersion() << ")\n";
            return 0;
        }
        if (cmd == "create-admin")
            return createAdmin(*options);
        if (cmd == "backup")
            return backup(*options);
        if (cmd == "restore")
            return restore(*options);
        if (cmd == "seed-demo")
            return seedDemoCommand(*options);
        if (cmd == "export")
            return exportCommand(*options);
        if (cmd == "outbox")
            return outboxCommand(*options);
        if (cmd == "import-catalogue")
            return importCatalogueCommand(*options);
        std::cerr << "Comando desconocido: " << cmd << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << "\n";
        return 1;
    }
}

} // namespace obr::app
