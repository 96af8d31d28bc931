/*
 * Turns the command line into the process exit code: `parse` builds the options, crypto and the
 * business time zone are set up, and the command name selects one function from `commands.h`. Exit
 * code 2 marks a usage problem: bad arguments, an unknown time zone or an unknown command. Exit
 * code 1 marks any exception thrown while setting up or running a command. Any other code is
 * whatever the chosen command returns. The time zone is set before the command is looked at, so a
 * bad zone stops every command, `help` included.
 */
#include "app/cli.h"

#include "app/cli/commands.h"
#include "auth/crypto.h"
#include "util/time.h"

#include <iostream>

namespace obr::app {
namespace {

using namespace cli;

// The help text is printed to standard output for `help`, and to standard error after a parse
// failure or an unknown command name; each command it lists has a matching branch in `runCli`.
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

} // namespace

int runCli(const std::vector<std::string>& args)
{
    std::string error;
    // On failure `parse` returns no options and leaves its message in `error`, so the message can
    // be shown above the usage text.
    auto options = parse(args, error);
    if (!options) {
        std::cerr << error << "\n\n" << kUsage;
        return 2;
    }
    // Everything from here on is inside the try, so a failure while starting crypto or running any
    // command becomes one "Error:" line and exit code 1 instead of an uncaught exception.
    try {
        auth::initCrypto();
        // The zone comes from `--timezone` or `OBRANOVA_TIMEZONE`, and falls back to the library
        // default when neither is given.
        const std::string zone = option(*options, "timezone", "OBRANOVA_TIMEZONE", util::kDefaultTimeZone);
        // A zone name that cannot be set counts as a usage error (exit 2), and it is checked
        // before dispatch, so even `help` fails with a bad value in the environment.
        if (!util::setBusinessTimeZone(zone)) {
            std::cerr << "Zona horaria desconocida: " << zone
                      << " (se espera un nombre como America/Argentina/Buenos_Aires o UTC)\n";
            return 2;
        }
        const auto& cmd = options->command;
        // `help` needs no database, so it returns before any command function could open one.
        if (cmd == "help") {
            std::cout << kUsage;
            return 0;
        }
        // Each branch passes on the command's own exit code unchanged; a name matching none of
        // them falls through to the unknown-command error below.
        if (cmd == "serve")
            return serve(*options);
        if (cmd == "migrate")
            return migrateCommand(*options);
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
