#pragma once

#include "server_bin.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace obr::test {

// `obranova-server serve` in a process of its own, on a port the system picks, with extra
// arguments and environment. Reads its standard output until it announces its address.
class SpawnedServer
{
public:
    SpawnedServer(const std::string& database, const std::vector<std::string>& extraArgs = {},
                  const std::vector<std::string>& environment = {});
    ~SpawnedServer() { stop(); }
    SpawnedServer(const SpawnedServer&) = delete;
    SpawnedServer& operator=(const SpawnedServer&) = delete;

    // 0 when the server never announced its address.
    int port() const { return m_port; }
    // The separate metrics listener's port, when it announced one.
    int metricsPort() const { return m_metricsPort; }

    // SIGTERM, then waits for the process: its exit status, or -1 when a signal ended it.
    int stop();

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_metricsPort = 0;
    int m_status = -1;
};

} // namespace obr::test
