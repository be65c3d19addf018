#pragma once
// Starting a program directly (no shell between), in a folder, with its standard output and
// error going to files; and the count of open files where the system tells it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
// The other Windows headers need windows.h first.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "common/native.h"
#include "common/paths.h"

namespace mirotaba::test {

struct ProgramRun {
    int status = -1;          // the exit status; -1 when it could not start or did not exit
    long peakKilobytes = -1;  // the most memory it held, -1 when unknown
};

#ifdef _WIN32
// A Windows command line of args, each argument quoted as the C runtime reads it back:
// backslashes doubled before a quote.
inline std::wstring CommandLine(const std::vector<std::string>& args) {
    std::wstring line;
    for (const std::string& arg : args) {
        const std::wstring a = WidePath(arg);
        line += line.empty() ? L"\"" : L" \"";
        size_t slashes = 0;
        for (wchar_t c : a) {
            if (c == L'\\') {
                ++slashes;
            } else {
                if (c == L'"') line.append(slashes + 1, L'\\');
                slashes = 0;
            }
            line += c;
        }
        line.append(slashes, L'\\');
        line += L'"';
    }
    return line;
}
#endif

#ifdef _WIN32
// Starts args[0] with the other arguments in folder, with the given (inheritable) standard
// handles; its process handle, nullptr when it could not start.
inline HANDLE StartProcess(const std::vector<std::string>& args, const std::string& folder, HANDLE input,
                           HANDLE output, HANDLE error) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::wstring line = CommandLine(args);
    const std::wstring program = WidePath(args.at(0));
    const std::wstring where = WidePath(folder);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                          &startup, &process)) {
        return nullptr;
    }
    ::CloseHandle(process.hThread);
    return process.hProcess;
}
#else
// Starts args[0] with the other arguments in folder, with the given descriptors as its standard
// input, output and error; its process id, -1 when it could not start.
inline pid_t StartProcess(const std::vector<std::string>& args, const std::string& folder, int input,
                          int output, int error) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(error, STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}
#endif

// Runs args[0] with the other arguments in folder; its standard output and error go to the
// files outFile and errFile (relative to folder unless absolute), its standard input reads
// nothing.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& folder,
                             const std::string& outFile, const std::string& errFile) {
    ProgramRun run;
    auto in = [&](const std::string& name) {
        const bool absolute =
            (name.size() > 1 && name[1] == ':') || (!name.empty() && IsPathSeparator(name[0]));
        return absolute ? name : folder + name;
    };
#ifdef _WIN32
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const std::wstring& name, DWORD access, DWORD disposition) {
        return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE input = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = open(WidePath(in(outFile)), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE error = open(WidePath(in(errFile)), GENERIC_WRITE, CREATE_ALWAYS);
    if (const HANDLE process = StartProcess(args, folder, input, output, error)) {
        ::WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process, &code)) run.status = static_cast<int>(code);
        PROCESS_MEMORY_COUNTERS memory{};
        if (::K32GetProcessMemoryInfo(process, &memory, sizeof memory)) {
            run.peakKilobytes = static_cast<long>(memory.PeakWorkingSetSize / 1024);
        }
        ::CloseHandle(process);
    }
    for (HANDLE h : {input, output, error}) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
#else
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open(in(outFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int error = ::open(in(errFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const pid_t child =
        input >= 0 && output >= 0 && error >= 0 ? StartProcess(args, folder, input, output, error) : -1;
    for (const int fd : {input, output, error}) {
        if (fd >= 0) ::close(fd);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        run.peakKilobytes = usage.ru_maxrss;
    }
#endif
    return run;
}

// A program's standard output or error as written to a file, with "\n" ending its lines (a
// Windows program's text streams end them with CR LF).
inline std::string ReadStreamFile(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#ifdef _WIN32
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    }
    return lines;
#else
    return text;
#endif
}

// A program held at its first message: started in folder with its standard error going to a
// pipe that is already full (standard input and output reach nothing), so that it waits in its
// first write until Interrupt stops it: SIGINT or SIGTERM, on Windows Ctrl-C or Ctrl-Break sent
// to a console that the test shares with it. Interrupt returns its exit status (-1 when it did
// not exit by itself).
class InterruptibleProgram {
  public:
    InterruptibleProgram(const std::vector<std::string>& args, const std::string& folder) {
#ifdef _WIN32
        // A console of the test's own, shared with the program, and a handler that lets the test
        // go on when it sends the events to every process of that console.
        static const bool handled = ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE) != 0;
        ::FreeConsole();
        if (!handled || !::AllocConsole()) return;
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE readEnd = nullptr;
        if (!::CreatePipe(&readEnd, &pipe_, &inherit, 0)) return;
        ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        readEnd_ = readEnd;
        DWORD mode = PIPE_NOWAIT;
        ::SetNamedPipeHandleState(pipe_, &mode, nullptr, nullptr);
        const std::string filler(4096, 'x');
        DWORD written = 0;
        while (::WriteFile(pipe_, filler.data(), static_cast<DWORD>(filler.size()), &written, nullptr) &&
               written > 0) {
        }
        mode = PIPE_WAIT;
        ::SetNamedPipeHandleState(pipe_, &mode, nullptr, nullptr);
        const HANDLE nothing =
            ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        process_ = StartProcess(args, folder, nothing, nothing, pipe_);
        ::CloseHandle(nothing);
        ::CloseHandle(pipe_);
        pipe_ = nullptr;
#else
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, 'x');
        while (::write(fds[1], filler.data(), filler.size()) > 0) {
        }
        ::fcntl(fds[1], F_SETFL, 0);
        readEnd_ = fds[0];
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (nothing >= 0) {
            child_ = StartProcess(args, folder, nothing, nothing, fds[1]);
            ::close(nothing);
        }
        ::close(fds[1]);
#endif
    }

    InterruptibleProgram(const InterruptibleProgram&) = delete;
    InterruptibleProgram& operator=(const InterruptibleProgram&) = delete;

    ~InterruptibleProgram() {
#ifdef _WIN32
        if (process_ != nullptr) {
            ::TerminateProcess(process_, 1);
            ::WaitForSingleObject(process_, INFINITE);
            ::CloseHandle(process_);
        }
        if (readEnd_ != nullptr) ::CloseHandle(readEnd_);
#else
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (readEnd_ >= 0) ::close(readEnd_);
#endif
    }

    bool Started() const {
#ifdef _WIN32
        return process_ != nullptr;
#else
        return child_ > 0;
#endif
    }

    // Sends Ctrl-C or SIGINT (with terminate, Ctrl-Break or SIGTERM) and waits for the program's
    // end: its exit status, -1 when it did not exit by itself (on Windows within 30 seconds);
    // nothing when this system cannot send that event.
    std::optional<int> Interrupt(bool terminate) {
        int status = -1;
#ifdef _WIN32
        if (process_ == nullptr) return status;
        if (!::GenerateConsoleCtrlEvent(terminate ? CTRL_BREAK_EVENT : CTRL_C_EVENT, 0)) return std::nullopt;
        if (::WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) return status;
        DWORD code = 0;
        if (::GetExitCodeProcess(process_, &code)) status = static_cast<int>(code);
        ::CloseHandle(process_);
        process_ = nullptr;
#else
        if (child_ <= 0) return status;
        ::kill(child_, terminate ? SIGTERM : SIGINT);
        int waited = 0;
        if (::waitpid(child_, &waited, 0) == child_ && WIFEXITED(waited)) status = WEXITSTATUS(waited);
        child_ = -1;
#endif
        return status;
    }

#ifndef _WIN32
    // Sends the signal and waits for the program's end: its exit status, -1 when it did not exit
    // by itself (ended by a signal).
    int Signal(int signal) {
        if (child_ <= 0) return -1;
        ::kill(child_, signal);
        int waited = 0;
        const bool exited = ::waitpid(child_, &waited, 0) == child_ && WIFEXITED(waited);
        child_ = -1;
        return exited ? WEXITSTATUS(waited) : -1;
    }
#endif

  private:
#ifdef _WIN32
    HANDLE pipe_ = nullptr;
    HANDLE readEnd_ = nullptr;
    HANDLE process_ = nullptr;
#else
    int readEnd_ = -1;
    pid_t child_ = -1;
#endif
};

// The number of files this process has open, -1 where the system does not tell.
inline int OpenFileCount() {
#ifdef _WIN32
    return -1;
#else
    int count = -1;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        count = 0;
        while (const dirent* e = ::readdir(dir)) count += e->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
#endif
}

}  // namespace mirotaba::test
