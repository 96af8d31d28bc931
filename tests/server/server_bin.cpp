/*
 * Returns the server executable's path, compiled in through a macro.
 */
#include "server_bin.h"

const char* server_test::serverBin()
{
    return OBRANOVA_SERVER_PATH;
}
