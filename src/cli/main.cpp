#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/fileio.h"

int main(int argc, char** argv) {
    // Ctrl-C or a kill while a file is converted leaves the previous outputs, without temporaries.
    mirotaba::io::RemoveTemporariesOnInterrupt();
    std::vector<std::string> args(argv + 1, argv + argc);
    return mirotaba::cli::RunCli(args, std::cout, std::cerr);
}
