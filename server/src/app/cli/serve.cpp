/*
 * Starts the HTTP server: resolves listen address, public URL, thread count, SMTP and metrics
 * settings from flags and environment, raises the open-file limit, tunes malloc, then binds and
 * runs ServerApp. Stop signals are blocked and handled by one waiter thread that calls stop; when
 * run returns, for a signal or a listener failure, the command ends. Invalid settings exit with 2,
 * a failed bind with 1.
 */
#include "app/cli/commands.h"

#include "app/server_app.h"
#include "mail/outbox.h"
#include "util/log.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace obr::app::cli {
namespace {

bool parseListen(const std::string& text, ServerConfig& config)
{
    // The last colon splits host from port, so "[::1]:8787" gives host "::1" once the brackets are
    // removed; ":8787" with no host is rejected.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    config.host = text.substr(0, colon);
    if (config.host.size() > 2 && config.host.front() == '[' && config.host.back() == ']')
        config.host = config.host.substr(1, config.host.size() - 2);
    try {
        std::size_t used = 0;
        const int port = std::stoi(text.substr(colon + 1), &used);
        // The whole text after the colon must be the number: "8787x" fails because not every
        // character was used, and an empty port throws. Port 0 passes the range check.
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
        // Without --metrics, OBRANOVA_METRICS of "1" or "true" turns metrics on; unset, empty, "0"
        // or "false" leave them off; any other value is an error.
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
        // A metrics address turns metrics on even when neither the flag nor the variable did.
        metrics.enabled = true;
        metrics.host = parsed.host;
        metrics.port = parsed.port;
    }
    return true;
}

} // namespace

int serve(const Options& o)
{
    ServerConfig config;
    const std::string listen = option(o, "listen", "OBRANOVA_LISTEN", "127.0.0.1:8787");
    if (!parseListen(listen, config)) {
        std::cerr << "Dirección de escucha inválida: " << listen << " (se espera HOST:PUERTO)\n";
        return 2;
    }
    config.publicUrl = option(o, "public-url", "OBRANOVA_PUBLIC_URL", "");
    // Every trailing slash is stripped, not just one.
    while (!config.publicUrl.empty() && config.publicUrl.back() == '/')
        config.publicUrl.pop_back();
    try {
        const std::string threads = option(o, "threads", "OBRANOVA_THREADS", "");
        // An explicit count below 2 becomes 2; text that is not a number ends with exit 2.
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
        // Example: a granted limit of 1024 caps connections at 896; with 256 or fewer, or no
        // limit, the default maximum stays. The second getrlimit reads what was actually granted,
        // since raising to the hard limit can fail.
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
    // The mask is set before the database, ServerApp and the waiter are created, since new threads
    // inherit the mask of the thread that creates them.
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

} // namespace obr::app::cli
