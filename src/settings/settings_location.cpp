/*
 * Picks the path of the settings file by testing whether the program's folder accepts a new file,
 * and falls back to a per-user folder when it does not. The writing route creates folders and
 * seeds the user's copy, while the read-only lookup repeats the same choice without creating
 * either. Both routes must derive the same user path, or one would miss the settings the other
 * saved.
 */
#include "settings/settings_location.h"

#include <cstdlib>
#include <exception>

#include "common/fileio.h"
#include "common/paths.h"
#ifdef _WIN32
#include "common/native.h"
#endif

namespace mirotaba {

namespace {

std::string Environment(const char* name) {
#ifdef _WIN32
    const wchar_t* value = _wgetenv(WidePath(name).c_str());
    return value ? NarrowPath(value) : std::string();
#else
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
#endif
}

// Stops at one character, so a root of "/" is not reduced to an empty path.
std::string WithoutClosingSeparator(std::string path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
    return path;
}

// Makes the folder and the folders above it that are missing.
bool MakeFolders(const std::string& folder) {
    const std::string path = WithoutClosingSeparator(folder);
    if (path.empty() || io::DirectoryExists(path)) return !path.empty();
    const std::string parent = WithoutClosingSeparator(ExtractFilePath(path));
    // Recurses upwards first: for /a/b/c with only /a present, /a/b is made before c. The
    // comparison with path ends the recursion where a path is its own parent.
    if (!parent.empty() && parent != path && !io::DirectoryExists(parent) && !MakeFolders(parent))
        return false;
    // The second check accepts a folder that something else created in the meantime.
    return io::CreateDirectory(path) || io::DirectoryExists(path);
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    std::string path = WithoutClosingSeparator(folder);
    path += kPathSeparator;
    path += name;
    return path;
}

}  // namespace

std::string UserSettingsFolder() {
#ifdef _WIN32
    const std::string appData = Environment("APPDATA");
    return appData.empty() ? std::string() : Join(appData, "Mirotaba");
#else
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return Join(config, "mirotaba");
    const std::string home = Environment("HOME");
    if (home.empty()) return std::string();
    return Join(Join(home, ".config"), "mirotaba");
#endif
}

bool FolderIsWritable(const std::string& folder) {
    io::OutputSet probe;
    io::OutputFile* file = nullptr;
    const bool writable = probe.TryAdd(Join(folder, ".mirotaba-write-test"), file) == 0;
    probe.Discard();
    return writable;
}

std::string SettingsFileLocation(const std::string& besideExe, const std::string& userFolder,
                                 bool programFolderWritable) {
    if (programFolderWritable || userFolder.empty()) return besideExe;
    const std::string own = Join(userFolder, ExtractFileName(besideExe));
    // An existing user file wins and is never overwritten by the one beside the executable.
    if (io::FileExists(own)) return own;
    if (!MakeFolders(userFolder)) return besideExe;
    if (io::FileExists(besideExe)) {
        try {
            // Written atomically because whatever exists at this path is taken as the settings on
            // the next call.
            io::WriteFileAtomically(own, io::ReadWholeFile(besideExe));
        } catch (const std::exception&) {
            // The file beside the executable stays the one to read (and to report on).
            return besideExe;
        }
    }
    // The file may not exist yet here, when there was nothing to copy.
    return own;
}

std::string SettingsFileLocation(const std::string& besideExe) {
    const bool writable = FolderIsWritable(ExtractFilePath(besideExe));
    // The empty user folder is harmless, since a writable program folder returns before it is
    // used.
    return SettingsFileLocation(besideExe, writable ? std::string() : UserSettingsFolder(), writable);
}

std::string ExistingSettingsFile(const std::string& besideExe) {
    if (FolderIsWritable(ExtractFilePath(besideExe))) return besideExe;
    const std::string folder = UserSettingsFolder();
    if (folder.empty()) return besideExe;
    const std::string own = Join(folder, ExtractFileName(besideExe));
    return io::FileExists(own) ? own : besideExe;
}

}  // namespace mirotaba
