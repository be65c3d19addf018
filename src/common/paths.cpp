/*
 * Splits paths by text alone and asks the system for the current folder and the running
 * executable. FolderEnd finds where the folder part stops, and the functions for folder, name and
 * extension all cut there, so folder and name joined give the path again. The system queries
 * repeat with a larger buffer until the answer fits.
 */
#include "common/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "common/native.h"
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <vector>

#include "common/cp932.h"

namespace mirotaba {

bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

namespace {

// The position of the last character of the folder part (a separator, or a drive's colon on
// Windows), npos when the path has no folder part.
size_t FolderEnd(std::string_view path) {
    // Counts down from one past the last character, so that the unsigned index can stop at 0
    // without wrapping.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) return i - 1;
    }
#ifdef _WIN32
    // Reached only without a separator: "C:a.txt" gives 1, so its folder is "C:" and its name
    // "a.txt".
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) return 1;
#endif
    return std::string_view::npos;
}

}  // namespace

std::string ExtractFilePath(std::string_view path) {
    size_t sep = FolderEnd(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t sep = FolderEnd(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

namespace {
size_t ExtensionPos(std::string_view path) {
    size_t dot = path.rfind('.');
    size_t sep = FolderEnd(path);
    if (dot == std::string_view::npos) return path.size();
    // A dot inside a folder's name starts no extension: in "a.b/c" the dot is at 1 and the
    // separator at 3, so the result is the path's length. ChangeFileExt then appends, and
    // ExtractFileExt returns an empty text.
    if (sep != std::string_view::npos && dot < sep) return path.size();
    return dot;
}
}  // namespace

std::string ExtractFileExt(std::string_view path) { return std::string(path.substr(ExtensionPos(path))); }

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::string result(path.substr(0, ExtensionPos(path)));
    result += ext;
    return result;
}

std::string FolderName(std::string_view path) {
    std::string folder = ExtractFilePath(path);
    if (!folder.empty()) return folder;
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return std::string(".") + kPathSeparator;
        // When the buffer is too small, n is the size needed including the closing null; when it
        // fits, n leaves the null out. Only a fit is therefore below the buffer's size.
        if (n < buffer.size()) {
            folder = NarrowPath(std::wstring_view(buffer.data(), n));
            break;
        }
        buffer.resize(n);
    }
#else
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            folder = buffer.data();
            break;
        }
        // ERANGE means only that the buffer is too small; any other error would come back on each
        // try, so it ends the loop with the relative folder.
        if (errno != ERANGE) return std::string(".") + kPathSeparator;
        buffer.resize(buffer.size() * 2);
    }
#endif
    // A root folder such as "/" already ends with a separator and must not get a second one.
    if (folder.empty() || !IsPathSeparator(folder.back())) folder += kPathSeparator;
    return folder;
}

std::string ExecutablePath() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return NarrowPath(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
#else
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        // readlink cuts a long path without an error and writes no closing null. A completely
        // filled buffer may hold a cut path, so only a shorter result is accepted, with its length
        // given.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
#endif
}

std::string PathToSjis(std::string_view path) { return Utf8ToCp932(path); }

}  // namespace mirotaba
