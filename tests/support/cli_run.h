#pragma once
// The command-line front end run in-process for the tests, with its two streams caught.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace mirotaba::test {

// What one command line gave: the exit status and the texts of the two streams.
struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs one command line (the arguments after the program's name).
inline CliOutcome RunCli(const std::vector<std::string>& args, const cli::CliEnvironment& env = {}) {
    std::ostringstream out;
    std::ostringstream err;
    CliOutcome o;
    o.status = cli::RunCli(args, out, err, env);
    o.out = out.str();
    o.err = err.str();
    return o;
}

}  // namespace mirotaba::test
