/*
 * Carries file names, arguments and console output across the edge to the system. On Windows,
 * names and arguments are converted between UTF-8 and UTF-16, and a console's output code page may
 * be changed until exit; elsewhere bytes pass as they are. UseUtf8Console acts only when
 * IsTerminal finds a terminal on either output stream.
 */
#include "common/native.h"

#ifdef _WIN32
// The other Windows headers need windows.h first.
// clang-format off
#include <windows.h>
#include <io.h>
#include <shellapi.h>
// clang-format on

#include <cstdlib>
#else
#include <unistd.h>
#endif

namespace mirotaba {

#ifdef _WIN32

std::wstring WidePath(std::string_view utf8) {
    // The system call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    // Without a buffer the call only returns the length needed. As the input length is explicit,
    // no terminating null is counted.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string NarrowPath(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(NarrowPath(wide[i]));
        ::LocalFree(wide);
        return args;
    }
    // Reached only when the wide command line could not be split. With argc 0 nothing is skipped,
    // since argv + 1 would lie behind the end of the range.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

namespace {
UINT previousOutputCodePage = 0;
void RestoreConsole() {
    ::SetConsoleOutputCP(previousOutputCodePage);
}
}  // namespace

void UseUtf8Console() {
    if (!IsTerminal(1) && !IsTerminal(2)) return;
    previousOutputCodePage = ::GetConsoleOutputCP();
    // The code page belongs to the console, which can outlive the process, so a successful switch
    // is undone at exit.
    if (previousOutputCodePage == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
    std::atexit(RestoreConsole);
}

bool IsTerminal(int stream) {
    const HANDLE h = ::GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, so redirected output gives false.
    return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetConsoleMode(h, &mode) != 0;
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseUtf8Console() {}

bool IsTerminal(int stream) {
    return ::isatty(stream) == 1;
}

#endif

}  // namespace mirotaba
