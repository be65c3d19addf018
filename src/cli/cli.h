#pragma once
// mirotaba-cli, the batch front end: its command line, and the window operations mapped to a
// terminal (messages on the error stream in UTF-8, a progress line when that is a terminal).
//
//     mirotaba-cli [--settings FILE] convert [--layout LAYOUT.cfg | --copybook COPYFILE] DATAFILE...

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace mirotaba::cli {

// Exit statuses.
constexpr int kExitOk = 0;      // every file converted, no message shown
constexpr int kExitFailed = 1;  // a message or an error was shown, or a file was not converted
constexpr int kExitUsage = 2;   // the command line was wrong

// What the front end takes from the machine it runs on.
struct CliEnvironment {
    std::string defaultSettingsPath;  // the settings file when --settings is not given
    bool showProgress = false;        // write the status text as a progress line on the error stream
};

// The settings file "mirotaba.ini" in the folder of the running executable (where the window
// program keeps its settings file when the two programs are installed side by side), and a
// progress line when standard error is a terminal.
CliEnvironment DefaultEnvironment();

// The usage text (UTF-8), as --help prints it.
const std::string& UsageText();

// Takes the value of an option given as "--name VALUE" or "--name=VALUE" at args[i] (moving i
// past it); false when args[i] is another option. A missing value sets error.
bool OptionValue(const std::vector<std::string>& args, size_t& i, std::string_view name, std::string& value,
                 std::string& error);

// Runs one command line (the arguments after the program's name). Normal output goes to out,
// messages and errors to err. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& env);
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mirotaba::cli
