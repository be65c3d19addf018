#pragma once
// The edges where names and text meet the system. Inside the program a file name is a UTF-8
// byte string on every system; on Windows it crosses to the system as UTF-16 through the wide
// calls, so that any name works whatever the code page of the machine (and "\" never hides in
// the second byte of a Shift_JIS character).

#include <string>
#include <string_view>
#include <vector>

namespace mirotaba {

// The command line's arguments (after the program's name) as UTF-8: on Windows taken from the
// system's wide command line, elsewhere argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes a terminal show the UTF-8 text the program writes: on Windows a console is switched to
// the UTF-8 code page (restored when the program ends); elsewhere nothing to do.
void UseUtf8Console();

// Whether the stream (1 standard output, 2 standard error) is a terminal.
bool IsTerminal(int stream);

#ifdef _WIN32
// UTF-8 to UTF-16 and back for the wide calls; bytes that are no UTF-8 become U+FFFD.
std::wstring WidePath(std::string_view utf8);
std::string NarrowPath(std::wstring_view wide);
#endif

}  // namespace mirotaba
