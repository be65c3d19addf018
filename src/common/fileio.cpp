#include "common/fileio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"

namespace mirotaba::io {

namespace {

constexpr size_t kOutputBuffer = 1 << 20;

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

int Injected(Op op, const std::string& path) {
    const FaultHook& hook = Hook();
    return hook ? hook(op, path) : 0;
}

[[noreturn]] void Fail(Op op, const std::string& path, int code) {
    throw FileError(ErrorText(op, path, code), code);
}

// ---- The temporaries an interrupt removes: a fixed list of names that a signal handler can
// walk without taking a lock or allocating.

constexpr int kTemporarySlots = 64;
std::atomic<char*> temporaries[kTemporarySlots];

// Enters a temporary's name; its slot, or -1 when the list is full (the file is then only
// removed by its set).
int RegisterTemporary(const std::string& path) {
    char* copy = ::strdup(path.c_str());
    if (!copy) return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        char* expected = nullptr;
        if (temporaries[i].compare_exchange_strong(expected, copy)) return i;
    }
    std::free(copy);
    return -1;
}

void UnregisterTemporary(int slot) {
    if (slot < 0) return;
    std::free(temporaries[slot].exchange(nullptr));
}

extern "C" void RemoveTemporariesAndExit(int signal) {
    for (std::atomic<char*>& entry : temporaries) {
        if (const char* path = entry.load()) ::unlink(path);
    }
    ::_exit(128 + signal);
}

// Renames the temporary over target, keeping the permissions of the file it replaces; name is
// the final name as errors give it. The temporary is removed when the rename fails.
void ReplaceWith(const std::string& temp, const std::string& target, const std::string& name) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::chmod(temp.c_str(), old.st_mode & 07777);
    int code = Injected(Op::Rename, name);
    if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        Fail(Op::Rename, name, code);
    }
}

}  // namespace

std::string ErrorReason(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            return "File not found";
        case EACCES:
        case EPERM:
        case EROFS:
            return "File access denied";
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        case EISDIR:
            return "Is a folder";
        case ENAMETOOLONG:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        default:
            return std::strerror(code);
    }
}

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

std::string ErrorText(Op op, const std::string& path, int code) {
    std::string name = PathToSjis(path);
    switch (op) {
        case Op::Open:
            return "Cannot open file \"" + name + "\". " + ErrorReason(code);
        case Op::Create:
            return "Cannot create file \"" + name + "\". " + ErrorReason(code);
        case Op::Read:
            return "Read error on \"" + name + "\". " + ErrorReason(code);
        case Op::Write:
        case Op::Flush:
            return "Write error on \"" + name + "\". " + ErrorReason(code);
        case Op::Rename:
            return "Cannot replace file \"" + name + "\". " + ErrorReason(code);
        case Op::CreateDir:
            return "Cannot create folder \"" + name + "\". " + ErrorReason(code);
    }
    return ErrorReason(code);
}

// ---- InputFile

InputFile::InputFile(const std::string& path) {
    if (int code = TryOpen(path)) Fail(Op::Open, path, code);
}

InputFile::~InputFile() { Close(); }

int InputFile::TryOpen(const std::string& path) {
    Close();
    path_ = path;
    if (int code = Injected(Op::Open, path)) return code;
    // Without O_NONBLOCK a pipe that has no writer would hold the open forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    return 0;
}

bool InputFile::IsRegular() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

size_t InputFile::Read(char* buffer, size_t n) {
    if (int code = Injected(Op::Read, path_)) Fail(Op::Read, path_, code);
    for (;;) {
        ssize_t got = ::read(fd_, buffer, n);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) Fail(Op::Read, path_, errno);
    }
}

void InputFile::Rewind() {
    Seek(0);
}

void InputFile::Seek(uint64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(Op::Read, path_, errno);
}

uint64_t InputFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// ---- OutputFile

OutputFile::OutputFile(const std::string& path) {
    if (int code = TryCreate(path)) Fail(Op::Create, path, code);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        try {
            FlushBuffer();
        } catch (const FileError&) {
            // Closing without a report: the owner already failed or chose not to close.
        }
        ::close(fd_);
    }
}

int OutputFile::TryCreate(const std::string& path) {
    return TryCreateAt(path, path);
}

int OutputFile::TryCreateAt(const std::string& path, const std::string& diskPath) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    used_ = 0;
    path_ = path;
    diskPath_ = diskPath;
    if (int code = Injected(Op::Create, path)) return code;
    // A temporary name is always a new file: another run's temporary is never taken over.
    const int replace = diskPath == path ? O_TRUNC : O_EXCL;
    int fd = ::open(diskPath.c_str(), O_WRONLY | O_CREAT | replace | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    fd_ = fd;
    if (!buffer_) {
        // Left uninitialised: clearing a megabyte for each output file costs more than a short run.
        buffer_.reset(new char[kOutputBuffer]);
        capacity_ = kOutputBuffer;
    }
    return 0;
}

// A write that does not fit into the buffer: the buffer goes first, and data too large for it
// goes straight to the file.
void OutputFile::WriteThrough(std::string_view data) {
    FlushBuffer();
    if (data.size() >= capacity_) {
        FlushData(data.data(), data.size());
        return;
    }
    std::memcpy(buffer_.get() + used_, data.data(), data.size());
    used_ += data.size();
}

void OutputFile::FlushBuffer() {
    const size_t used = used_;
    used_ = 0;
    FlushData(buffer_.get(), used);
}

void OutputFile::FlushData(const char* p, size_t left) {
    if (left == 0) return;
    if (int code = Injected(Op::Write, path_)) Fail(Op::Write, path_, code);
    while (left > 0) {
        ssize_t put = ::write(fd_, p, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(Op::Write, path_, errno);
        }
        p += put;
        left -= static_cast<size_t>(put);
    }
}

void OutputFile::Flush() {
    FlushBuffer();
    if (int code = Injected(Op::Flush, path_)) Fail(Op::Flush, path_, code);
}

void OutputFile::Sync() {
    if (fd_ >= 0) ::fsync(fd_);
}

void OutputFile::Close() {
    if (fd_ < 0) return;
    try {
        Flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) Fail(Op::Flush, path_, errno);
}

// ---- OutputSet

OutputSet::~OutputSet() {
    Discard();
}

int OutputSet::TryAdd(const std::string& path, OutputFile*& file) {
    Entry entry;
    entry.target = FollowLinks(path);
    // A file that could not be opened for writing is not replaced by a rename either: a folder
    // of that name, a file made read-only.
    struct stat st {};
    if (::stat(entry.target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (::access(entry.target.c_str(), W_OK) != 0) return errno;
    }
    entry.file = std::make_unique<OutputFile>();
    const std::string stem =
        ExtractFilePath(entry.target) + "." + ExtractFileName(entry.target) + ".tmp-" + IntToStr(::getpid());
    int code = 0;
    for (int n = 1; n <= 100; ++n) {
        const std::string temp = n == 1 ? stem : stem + "-" + IntToStr(n);
        // Entered before it exists, so that an interrupt never misses it.
        entry.slot = RegisterTemporary(temp);
        code = entry.file->TryCreateAt(path, temp);
        if (code == 0) break;
        UnregisterTemporary(entry.slot);
        entry.slot = -1;
        if (code != EEXIST) return code;
    }
    if (code != 0) return code;
    file = entry.file.get();
    entries_.push_back(std::move(entry));
    return 0;
}

OutputFile& OutputSet::Add(const std::string& path) {
    OutputFile* file = nullptr;
    if (int code = TryAdd(path, file)) Fail(Op::Create, path, code);
    return *file;
}

void OutputSet::Commit() {
    try {
        for (Entry& e : entries_) e.file->Close();
        if (entries_.empty()) return;
        // Two runs that commit into one folder take turns, so that neither leaves a mix of the
        // two sets (best effort: a folder that cannot be locked is renamed into all the same).
        std::string folder = ExtractFilePath(entries_.front().target);
        if (folder.empty()) folder = ".";
        const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        try {
            for (Entry& e : entries_) {
                ReplaceWith(e.file->DiskPath(), e.target, e.file->Path());
                UnregisterTemporary(e.slot);
                e.slot = -1;
                e.file.reset();
            }
        } catch (...) {
            if (lock >= 0) ::close(lock);
            throw;
        }
        if (lock >= 0) ::close(lock);
    } catch (...) {
        Discard();
        throw;
    }
    entries_.clear();
}

void OutputSet::Discard() {
    for (Entry& e : entries_) {
        if (!e.file) continue;  // already in place
        const std::string temp = e.file->DiskPath();
        e.file.reset();
        ::unlink(temp.c_str());
        UnregisterTemporary(e.slot);
    }
    entries_.clear();
}

void RemoveTemporariesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndExit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

// ---- whole files and folders

std::string ReadWholeFile(const std::string& path) {
    InputFile in(path);
    std::string content;
    char buffer[65536];
    for (;;) {
        size_t got = in.Read(buffer, sizeof buffer);
        if (got == 0) break;
        content.append(buffer, got);
    }
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
    // A link stays a link: the file it names is replaced, in that file's folder.
    const std::string target = FollowLinks(path);
    std::string temp =
        ExtractFilePath(target) + "." + ExtractFileName(target) + ".tmp-" + IntToStr(::getpid());
    {
        OutputFile out(temp);
        try {
            out.Write(content);
            out.Flush();
            // On disk before the rename, so that the name never points at a torn file.
            out.Sync();
            out.Close();
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    }
    ReplaceWith(temp, target, path);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // As many links as the system itself follows in one name.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> buffer(256);
        ssize_t n = 0;
        for (;;) {
            n = ::readlink(current.c_str(), buffer.data(), buffer.size());
            if (n < 0 || static_cast<size_t>(n) < buffer.size()) break;
            buffer.resize(buffer.size() * 2);
        }
        if (n <= 0) break;
        const std::string target(buffer.data(), static_cast<size_t>(n));
        current = target[0] == kPathSeparator ? target : ExtractFilePath(current) + target;
    }
    return current;
}

namespace {

// What a name reaches: an existing file's device and inode, or for a name not in use its
// folder's device and inode and the name.
struct Identity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

Identity IdentityOf(const std::string& path) {
    const std::string target = FollowLinks(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return {true, st.st_dev, st.st_ino, std::string()};
    std::string folder = ExtractFilePath(target);
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &st) == 0) return {true, st.st_dev, st.st_ino, ExtractFileName(target)};
    return {};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const Identity x = IdentityOf(a);
    const Identity y = IdentityOf(b);
    return x.known && y.known && x.device == y.device && x.inode == y.inode && x.name == y.name;
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path) {
    if (Injected(Op::CreateDir, path)) return false;
    return ::mkdir(path.c_str(), 0777) == 0;
}

}  // namespace mirotaba::io
