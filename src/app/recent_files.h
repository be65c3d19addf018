#pragma once
// The files used last, one list per kind (data files, COPY-clause files, layout files), newest
// first, at most eight each. They are kept in a section of the settings file of their own:
//
//     [RecentFiles]
//     DataFile1=/home/user/orders/order.txt
//     CopyFile1=/home/user/copy/order.cpy
//     LayoutFile1=/home/user/layouts/order.cfg
//
// A list is read from the file again before each change, so that a change made elsewhere (another
// window of the program, an edit of the settings file) is kept; only the keys whose value changed
// are written. A list that gets shorter leaves its last keys empty.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirotaba {

class IniFile;

enum class RecentKind { Data, CopyClause, Layout };

class RecentFiles {
  public:
    static constexpr size_t kMaxFiles = 8;
    static constexpr std::string_view kSection = "RecentFiles";
    static constexpr std::array<RecentKind, 3> kKinds = {RecentKind::Data, RecentKind::CopyClause,
                                                         RecentKind::Layout};

    // The list of a kind, newest first.
    const std::vector<std::string>& Files(RecentKind kind) const { return lists_[Index(kind)]; }

    // Reads the three lists (empty values and repeated paths are skipped).
    void Load(const IniFile& ini);

    // Puts the file at the front of its list, drops an older entry for the same file (the same
    // path, or another name of that file) and keeps eight. The list is then stored; a failed write
    // throws (AppError) and leaves the list changed in memory all the same. A path the settings
    // file cannot hold as a value (a line break in it, longer than a value may be) is not kept.
    void Add(RecentKind kind, const std::string& path, IniFile& ini);
    // Takes the path out of its list and stores the list.
    void Remove(RecentKind kind, const std::string& path, IniFile& ini);

    // The settings key of the list's entry at index (0-based): "DataFile1" ...
    static std::string Key(RecentKind kind, size_t index);

  private:
    static size_t Index(RecentKind kind) { return static_cast<size_t>(kind); }
    static std::vector<std::string> Read(const IniFile& ini, RecentKind kind);
    void Store(RecentKind kind, IniFile& ini) const;

    std::array<std::vector<std::string>, 3> lists_;
};

}  // namespace mirotaba
