#include "child_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace obr::test {

SpawnedServer::SpawnedServer(const std::string& database, const std::vector<std::string>& extraArgs,
                             const std::vector<std::string>& environment)
{
    // Everything the child needs is built before fork(): the child only execs.
    std::vector<std::string> args
        = {OBRANOVA_SERVER_BIN, "serve", "--quiet", "--listen", "127.0.0.1:0", "--database", database};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    // Close-on-exec: a server started at the same moment from another thread must not
    // inherit this pipe, or its end would never be reported.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512];
    static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
    static const std::regex metrics(R"(metrics on http://127\.0\.0\.1:(\d+)/metrics)");
    std::cmatch m;
    // The metrics address, when there is one, is announced right after the main one.
    const bool expectMetrics = [&] {
        for (const auto& a : extraArgs)
            if (a == "--metrics-listen")
                return true;
        for (const auto& e : environment)
            if (e.starts_with("OBRANOVA_METRICS_LISTEN="))
                return true;
        return false;
    }();
    while (out && std::fgets(line, sizeof line, out)) {
        if (std::regex_search(line, m, listening)) {
            m_port = std::stoi(m[1]);
            if (!expectMetrics)
                break;
        } else if (std::regex_search(line, m, metrics)) {
            m_metricsPort = std::stoi(m[1]);
            break;
        }
    }
    if (out)
        fclose(out);
}

int SpawnedServer::stop()
{
    if (m_pid <= 0)
        return m_status;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_status;
}

} // namespace obr::test
