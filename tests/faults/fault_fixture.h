#pragma once
// A main window over the fake screen in a temporary folder, with a file-layer fault that strikes
// one kind of operation on the paths that end with a given text, from its n-th time on (a disk
// that is full stays full).

#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tform1.h"
#include "common/fileio.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace mirotaba::test {

struct Fault {
    // A constructor rather than member initializers: GCC 12 at -O2 warns wrongly about the string
    // of aggregates built in brace-initialized tables.
    Fault(io::Op op, std::string pathEnd, int nth = 1, int code = EACCES)
        : op(op), pathEnd(std::move(pathEnd)), nth(nth), code(code) {}

    io::Op op;
    std::string pathEnd;  // the faulty paths end with this (a name, or part of one)
    int nth;              // the first faulty operation
    int code;
};

// Sets a fault for the lifetime of the object and counts the operations it struck.
class InjectedFault {
  public:
    explicit InjectedFault(Fault fault) : fault_(std::move(fault)) {
        io::SetFaultHook([this](io::Op op, const std::string& path) {
            const std::string& end = fault_.pathEnd;
            const bool match = op == fault_.op && path.size() >= end.size() &&
                               path.compare(path.size() - end.size(), end.size(), end) == 0;
            if (!match || ++seen_ < fault_.nth) return 0;
            ++struck_;
            return fault_.code;
        });
    }
    ~InjectedFault() { io::SetFaultHook(nullptr); }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

    int Struck() const { return struck_; }

  private:
    Fault fault_;
    int seen_ = 0;
    int struck_ = 0;
};

// The number of open file descriptors of this process.
inline int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(dir)) count += e->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

// Every file below a folder, as paths relative to it, sorted.
inline std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A main window started over a fake screen, its executable's files in a temporary folder.
struct Window {
    TempDir dir;
    FakeWindowOps ops;
    TForm1 form{ops, dir.File("mirotaba")};

    std::string Ini() const { return dir.File("mirotaba.ini"); }
    std::string File(std::string_view name) const { return dir.File(name); }
    std::string Put(std::string_view name, std::string_view bytes) const {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
    void Start() { form.Run(&TForm1::FormCreate); }
};

}  // namespace mirotaba::test
