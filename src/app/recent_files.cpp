/*
 * Keeps recently used paths in memory and in numbered keys of the settings file. Add and Remove
 * start from a list freshly read from the file, change that local copy, put it into lists_ and
 * have Store write back the keys that differ. Load only refreshes lists_.
 */
#include "app/recent_files.h"

#include <algorithm>

#include "common/fileio.h"
#include "common/strutil.h"
#include "settings/ini_file.h"

namespace mirotaba {

namespace {

// Indexed by the numeric value of RecentKind, so the order must follow the enum's.
constexpr std::array<const char*, 3> kKeyPrefix = {"DataFile", "CopyFile", "LayoutFile"};

// A value reads back without the blanks around it and without one pair of enclosing quotes: a
// path that would lose either is written between double quotes.
std::string ValueText(const std::string& path) {
    const bool enclosed =
        path.size() >= 2 && (path.front() == '"' || path.front() == '\'') && path.back() == path.front();
    // An empty path comes back bare, so a key is cleared with an empty value, not a pair of
    // quotes.
    if (!enclosed && Trim(path).size() == path.size()) return path;
    return '"' + path + '"';
}

// Whether the path reads back from the settings file as it was written.
bool Storable(const std::string& path) {
    // The 2 leaves room for the quotes ValueText may add.
    return !path.empty() && path.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string::npos &&
           path.size() + 2 <= IniFile::kMaxValueLength;
}

}  // namespace

std::string RecentFiles::Key(RecentKind kind, size_t index) {
    return kKeyPrefix[Index(kind)] + IntToStr(static_cast<long long>(index + 1));
}

std::vector<std::string> RecentFiles::Read(const IniFile& ini, RecentKind kind) {
    std::vector<std::string> list;
    for (size_t i = 0; i < kMaxFiles; ++i) {
        std::string path = ini.ReadString(kSection, Key(kind, i), "");
        if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) {
            list.push_back(std::move(path));
        }
    }
    return list;
}

void RecentFiles::Load(const IniFile& ini) {
    for (RecentKind kind : kKinds) lists_[Index(kind)] = Read(ini, kind);
}

void RecentFiles::Add(RecentKind kind, const std::string& path, IniFile& ini) {
    std::vector<std::string> list = Read(ini, kind);
    if (Storable(path)) {
        // path may refer to an entry of lists_; it stays valid because lists_ is replaced only
        // after its last use.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&path](const std::string& entry) {
                                      return entry == path || io::SameFile(entry, path);
                                  }),
                   list.end());
        list.insert(list.begin(), path);
        if (list.size() > kMaxFiles) list.resize(kMaxFiles);
    }
    lists_[Index(kind)] = std::move(list);
    Store(kind, ini);
}

void RecentFiles::Remove(RecentKind kind, const std::string& path, IniFile& ini) {
    std::vector<std::string> list = Read(ini, kind);
    // Matches the exact text only, while Add also asks io::SameFile.
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    lists_[Index(kind)] = std::move(list);
    Store(kind, ini);
}

void RecentFiles::Store(RecentKind kind, IniFile& ini) const {
    const std::vector<std::string>& list = lists_[Index(kind)];
    for (size_t i = 0; i < kMaxFiles; ++i) {
        const std::string key = Key(kind, i);
        const std::string wanted = i < list.size() ? list[i] : std::string();
        // Compares the bare path, since reading drops the quotes. With A, B, C stored, removing B
        // writes C to key 2, empties key 3 and leaves key 1 alone.
        if (ini.ReadString(kSection, key, "") != wanted) ini.WriteString(kSection, key, ValueText(wanted));
    }
}

}  // namespace mirotaba
