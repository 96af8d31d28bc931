/*
 * Hands the arguments, minus the program name, to the CLI and returns its exit code.
 */
#include "app/cli.h"

int main(int argc, char** argv)
{
    return obr::app::runCli(std::vector<std::string>(argv + 1, argv + argc));
}
