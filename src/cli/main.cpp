#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/fileio.h"
#include "common/native.h"

int main(int argc, char** argv) {
    // Ctrl-C or a kill while a file is converted leaves the previous outputs, without temporaries.
    mirotaba::io::RemoveTemporariesOnInterrupt();
    mirotaba::UseUtf8Console();
    const std::vector<std::string> args = mirotaba::ProgramArguments(argc, argv);
    return mirotaba::cli::RunCli(args, std::cout, std::cerr);
}
