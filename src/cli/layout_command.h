#pragma once
// mirotaba-cli layout: what the program makes of a COPY clause or a layout file, without
// converting anything.
//
//     mirotaba-cli [--settings FILE] layout (--copybook FILE | --layout FILE) [--format csv]
//                  [--redefines first]

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/window_model.h"

namespace mirotaba::cli {

// What the command needs of the terminal: the file the following lines are about, one line
// about it (UTF-8), and the number of lines reported so far.
struct LayoutReporter {
    std::function<void(const std::string&)> setSubject;
    std::function<void(const std::string&)> report;
    std::function<int()> reported;
};

// The usage lines of the command (UTF-8).
const std::string& LayoutUsageText();

// Runs "layout" with its arguments (those behind the command word). settingsPath is the
// settings file to read (the default one when --settings was not given, which may be missing).
// Prints one line per field (offset from 0, width in bytes, layout entry, header name) and the
// record length on out. Returns the exit status; a usage error is written to err with status 2.
int RunLayoutCommand(const std::vector<std::string>& args, const std::string& settingsPath,
                     bool settingsGiven, WindowModel& window, const LayoutReporter& reporter,
                     std::ostream& out, std::ostream& err);

}  // namespace mirotaba::cli
