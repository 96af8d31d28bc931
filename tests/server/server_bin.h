#pragma once

// The obranova-server executable under test. Its absolute path is compiled into server_bin.cpp
// alone: on every file's command line it would keep a clone in another folder from hitting ccache.
namespace server_test {
const char* serverBin();
}

#define OBRANOVA_SERVER_BIN (::server_test::serverBin())
