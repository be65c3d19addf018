#include "common/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
// The other Windows headers need windows.h first.
// clang-format off
#include <windows.h>
#include <io.h>
#include <process.h>
// clang-format on
#undef CreateDirectory  // the macro would rename io::CreateDirectory
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/native.h"
#include "common/paths.h"
#include "common/strutil.h"

namespace mirotaba::io {

namespace {

// ---- The system calls the layer makes, one spelling for both systems. On Windows names go
// to the wide calls (UTF-16), files are always binary and 64-bit sizes and offsets are used.

#ifdef _WIN32

using FileStatus = struct _stat64;

// The errno value for a Windows error code.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EIO;
    }
}

// The path without closing separators, which the system's status calls refuse on folders; a
// root ("Z:\\", "\\") keeps its own.
std::wstring StatusName(const std::string& path) {
    std::string name = path;
    while (name.size() > 1 && IsPathSeparator(name.back()) && name[name.size() - 2] != ':') name.pop_back();
    if (name.size() == 2 && name[1] == ':') name += '.';  // "Z:" is the current folder of drive Z
    return WidePath(name);
}

int StatPath(const std::string& path, FileStatus& st) {
    return ::_wstat64(StatusName(path).c_str(), &st);
}
int StatOpen(int fd, FileStatus& st) {
    return ::_fstat64(fd, &st);
}
bool IsDir(const FileStatus& st) {
    return (st.st_mode & _S_IFMT) == _S_IFDIR;
}
bool IsRegularFile(const FileStatus& st) {
    return (st.st_mode & _S_IFMT) == _S_IFREG;
}
int RemoveFile(const std::string& path) {
    return ::_wunlink(WidePath(path).c_str());
}
int CloseFile(int fd) {
    return ::_close(fd);
}
long ProcessId() {
    return ::_getpid();
}

// Opens a file with Windows' own call and gives it a C runtime descriptor (binary, not
// inherited). Others may read, and may delete: an interrupt removes a temporary still open.
int OpenHandle(const std::string& path, DWORD access, DWORD disposition, int flags) {
    const HANDLE h =
        ::CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A folder cannot be opened as a file.
        const DWORD attributes = ::GetFileAttributesW(StatusName(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            errno = EISDIR;
        } else {
            errno = ErrnoOf(error);
        }
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        ::CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

int OpenForReading(const std::string& path) {
    return OpenHandle(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY);
}
int CreateForWriting(const std::string& path, bool replace) {
    return OpenHandle(path, GENERIC_WRITE, replace ? CREATE_ALWAYS : CREATE_NEW, _O_WRONLY);
}

// Reads and writes in pieces the runtime's int counts can take.
constexpr size_t kLargestPiece = 1 << 30;
long long ReadSome(int fd, char* buffer, size_t n) {
    return ::_read(fd, buffer, static_cast<unsigned>(n < kLargestPiece ? n : kLargestPiece));
}
long long WriteSome(int fd, const char* data, size_t n) {
    return ::_write(fd, data, static_cast<unsigned>(n < kLargestPiece ? n : kLargestPiece));
}
long long SeekTo(int fd, uint64_t offset) {
    return ::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET);
}
void SyncFile(int fd) {
    ::_commit(fd);
}

// 0 when the file may be written, else the errno value why not.
int WriteAccess(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(StatusName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) ? EACCES : 0;
}

// Puts temp in place of target, replacing it, and on disk before the call returns.
int MoveOver(const std::string& temp, const std::string& target) {
    if (::MoveFileExW(WidePath(temp).c_str(), WidePath(target).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return ErrnoOf(::GetLastError());
}

// Gives an existing file a second name (a hard link); 0 or the errno value.
int LinkFile(const std::string& existing, const std::string& name) {
    if (::CreateHardLinkW(WidePath(name).c_str(), WidePath(existing).c_str(), nullptr)) return 0;
    return ErrnoOf(::GetLastError());
}

// Renames a file to a name not in use (never replacing one); 0 or the errno value.
int MoveTo(const std::string& from, const std::string& to) {
    if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
    return ErrnoOf(::GetLastError());
}

#else

using FileStatus = struct stat;

int StatPath(const std::string& path, FileStatus& st) {
    return ::stat(path.c_str(), &st);
}
int StatOpen(int fd, FileStatus& st) {
    return ::fstat(fd, &st);
}
bool IsDir(const FileStatus& st) {
    return S_ISDIR(st.st_mode);
}
bool IsRegularFile(const FileStatus& st) {
    return S_ISREG(st.st_mode);
}
int RemoveFile(const std::string& path) {
    return ::unlink(path.c_str());
}
int CloseFile(int fd) {
    return ::close(fd);
}
long ProcessId() {
    return static_cast<long>(::getpid());
}

// Without O_NONBLOCK a pipe that has no writer would hold the open forever; blocking reads are
// restored once it is open.
int OpenForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fd;
    FileStatus st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int CreateForWriting(const std::string& path, bool replace) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | (replace ? O_TRUNC : O_EXCL) | O_CLOEXEC, 0666);
}

long long ReadSome(int fd, char* buffer, size_t n) {
    return ::read(fd, buffer, n);
}
long long WriteSome(int fd, const char* data, size_t n) {
    return ::write(fd, data, n);
}
long long SeekTo(int fd, uint64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}
void SyncFile(int fd) {
    ::fsync(fd);
}

int WriteAccess(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int MoveOver(const std::string& temp, const std::string& target) {
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int LinkFile(const std::string& existing, const std::string& name) {
    return ::link(existing.c_str(), name.c_str()) == 0 ? 0 : errno;
}

// rename replaces what it finds: the name is looked at first (commits into the folder take turns).
int MoveTo(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#endif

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
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy) return -1;
    std::memcpy(copy, path.c_str(), path.size() + 1);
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

// A signal that ends the process (0 until one comes), and the commits swapping their sets now:
// while one does, the end waits until its folders hold a whole set again.
std::atomic<int> endingSignal{0};
std::atomic<int> swapping{0};

#ifdef _WIN32
// Removes the temporaries and ends the process at once, as _exit does: ExitProcess runs the C
// runtime's clean-up first, which can wait forever for a lock the stopped main thread held (seen
// under Wine about every other time while a message was being written to a full pipe).
void RemoveTemporariesAndEnd(int signal) {
    for (std::atomic<char*>& entry : temporaries) {
        if (const char* path = entry.load()) ::DeleteFileW(WidePath(path).c_str());
    }
    ::TerminateProcess(::GetCurrentProcess(), 128 + signal);
}

// Ctrl-C and Ctrl-Break come on a thread of their own, which may convert names; closing the
// console window, logging off or shutting down count as a termination. The thread waits while a
// set is swapped (the system ends the process only when its handler returns).
BOOL WINAPI EndOnConsoleEvent(DWORD event) {
    const int signal = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    int none = 0;
    endingSignal.compare_exchange_strong(none, signal);
    while (swapping.load() > 0) ::Sleep(10);
    RemoveTemporariesAndEnd(endingSignal.load());
    return TRUE;
}
#else
// Async-signal-safe: unlink, sigaction, sigprocmask, raise and _exit alone. A closed pipe
// (SIGPIPE) ends the process by that signal, as it would without the handler.
void RemoveTemporariesAndEnd(int signal) {
    for (std::atomic<char*>& entry : temporaries) {
        if (const char* path = entry.load()) ::unlink(path);
    }
    if (signal == SIGPIPE) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, nullptr);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
        ::raise(SIGPIPE);
    }
    ::_exit(128 + signal);
}

// The signals that end a run (on any thread): the temporaries go first; while a set is swapped
// the end waits for the swap, which ends the process when it is done.
extern "C" void EndOnSignal(int signal) {
    int none = 0;
    endingSignal.compare_exchange_strong(none, signal);
    if (swapping.load() > 0) return;
    RemoveTemporariesAndEnd(endingSignal.load());
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
#endif

// Holds back the signals that end the process while a set is swapped (on this thread by the
// signal mask, on others by the count the handler looks at); a signal that came meanwhile ends
// the process when the swap is over, with the folders holding a whole set.
class SwapGuard {
public:
    SwapGuard() {
#ifndef _WIN32
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : kEndingSignals) sigaddset(&ending, signal);
        ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
#endif
        swapping.fetch_add(1);
        // A signal handled on another thread before the count went up: the process ends.
        if (const int signal = endingSignal.load()) RemoveTemporariesAndEnd(signal);
    }
    ~SwapGuard() {
        swapping.fetch_sub(1);
        if (const int signal = endingSignal.load()) RemoveTemporariesAndEnd(signal);
#ifndef _WIN32
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
#endif
    }
    SwapGuard(const SwapGuard&) = delete;
    SwapGuard& operator=(const SwapGuard&) = delete;

private:
#ifndef _WIN32
    sigset_t before_{};
#endif
};

// The longest name a folder entry takes (bytes of UTF-8; on Windows UTF-16 units, never more).
constexpr size_t kLongestName = 255;

// The name of a file of this process beside target: "." and target's name, then the tag and the
// process id ("-n" from the second on). The name is cut short (at a character) where the whole
// would not fit a folder entry, so that every name that fits can be written.
std::string SideName(const std::string& target, const char* tag, int n) {
    std::string suffix = std::string(tag) + IntToStr(ProcessId());
    if (n > 1) suffix += "-" + IntToStr(n);
    std::string name = ExtractFileName(target);
    const size_t room = kLongestName - 1 - suffix.size();
    if (name.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return ExtractFilePath(target) + "." + name + suffix;
}

// A temporary that becomes target; an earlier target kept aside while a set is swapped.
std::string TemporaryName(const std::string& target, int n) {
    return SideName(target, ".tmp-", n);
}
std::string AsideName(const std::string& target, int n) {
    return SideName(target, ".old-", n);
}

// Renames the temporary over target, keeping the permissions of the file it replaces; name is
// the final name as errors give it. The temporary is removed when the rename fails.
void ReplaceWith(const std::string& temp, const std::string& target, const std::string& name) {
#ifndef _WIN32
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::chmod(temp.c_str(), old.st_mode & 07777);
#endif
    int code = Injected(Op::Rename, name);
    if (code == 0) code = MoveOver(temp, target);
    if (code != 0) {
        RemoveFile(temp);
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
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "Disk full";
        case EISDIR:
            return "Is a folder";
        case ENAMETOOLONG:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EFBIG:
            return "File too large";
        case kNotRegularFile:
            return "Not a regular file";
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

namespace {

// ---- Stamps: what tells one state of a file from another.

#ifdef _WIN32
FileStamp StampOfHandle(HANDLE h) {
    FileStamp stamp;
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(h, &info)) return stamp;
    stamp.known = true;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // In 100-nanosecond ticks.
    const uint64_t ticks = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime;
    stamp.modifiedSeconds = static_cast<int64_t>(ticks / 10000000);
    stamp.modifiedNanoseconds = static_cast<int64_t>(ticks % 10000000) * 100;
    return stamp;
}
#else
FileStamp StampOfStatus(const struct stat& st) {
    FileStamp stamp;
    stamp.known = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return stamp;
}
#endif

}  // namespace

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.known == b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds;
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
    int fd = OpenForReading(path);
    if (fd < 0) return errno;
    fd_ = fd;
    return 0;
}

bool InputFile::IsRegular() const {
    FileStatus st{};
    return fd_ >= 0 && StatOpen(fd_, st) == 0 && IsRegularFile(st);
}

size_t InputFile::Read(char* buffer, size_t n) {
    if (int code = Injected(Op::Read, path_)) Fail(Op::Read, path_, code);
    for (;;) {
        const long long got = ReadSome(fd_, buffer, n);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) Fail(Op::Read, path_, errno);
    }
}

void InputFile::Rewind() {
    Seek(0);
}

void InputFile::Seek(uint64_t offset) {
    if (SeekTo(fd_, offset) < 0) Fail(Op::Read, path_, errno);
}

uint64_t InputFile::Size() const {
    FileStatus st{};
    if (fd_ < 0 || StatOpen(fd_, st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

FileStamp InputFile::Stamp() const {
    if (fd_ < 0) return FileStamp{};
#ifdef _WIN32
    return StampOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)));
#else
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? StampOfStatus(st) : FileStamp{};
#endif
}

void InputFile::Close() {
    if (fd_ >= 0) CloseFile(fd_);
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
        CloseFile(fd_);
    }
}

int OutputFile::TryCreate(const std::string& path) {
    return TryCreateAt(path, path);
}

int OutputFile::TryCreateAt(const std::string& path, const std::string& diskPath) {
    if (fd_ >= 0) CloseFile(fd_);
    fd_ = -1;
    used_ = 0;
    path_ = path;
    diskPath_ = diskPath;
    if (int code = Injected(Op::Create, path)) return code;
    // The buffer before the file: memory that cannot be had leaves no file behind.
    if (!buffer_) {
        // Left uninitialised: clearing a megabyte for each output file costs more than a short run.
        buffer_.reset(new char[kOutputBuffer]);
        capacity_ = kOutputBuffer;
    }
    // A temporary name is always a new file: another run's temporary is never taken over.
    int fd = CreateForWriting(diskPath, diskPath == path);
    if (fd < 0) return errno;
    fd_ = fd;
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

char* OutputFile::RoomAfterFlush(size_t n) {
    if (n > capacity_) return nullptr;
    FlushBuffer();
    return buffer_.get();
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
        const long long put = WriteSome(fd_, p, left);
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
    if (fd_ >= 0) SyncFile(fd_);
}

void OutputFile::Close() {
    if (fd_ < 0) return;
    try {
        Flush();
    } catch (...) {
        CloseFile(fd_);
        fd_ = -1;
        throw;
    }
    int rc = CloseFile(fd_);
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
    // of that name, a file made read-only; nor is anything but a regular file (a device, a pipe).
    FileStatus st{};
    if (StatPath(entry.target, st) == 0) {
        if (IsDir(st)) return EISDIR;
        if (!IsRegularFile(st)) return kNotRegularFile;
        if (int code = WriteAccess(entry.target)) return code;
    }
    // What may fail for want of memory comes before the temporary exists.
    entries_.reserve(entries_.size() + 1);
    entry.file = std::make_unique<OutputFile>();
    int code = 0;
    for (int n = 1; n <= 100; ++n) {
        const std::string temp = TemporaryName(entry.target, n);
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

namespace {

bool FileIdentity(const std::string& path, uint64_t& device, uint64_t& inode);

// The locks of every folder a set writes into, taken in the order of the folders' identities (so
// that two runs that lock some of the same folders never wait for each other), each folder once.
// The notice is told of the first wait alone.
class FolderLocks {
public:
    FolderLocks(const std::vector<std::string>& folders, const LockWaitNotice& waiting) {
        struct Folder {
            uint64_t device;
            uint64_t inode;
            const std::string* name;
        };
        std::vector<Folder> known;
        for (const std::string& folder : folders) {
            Folder f{0, 0, &folder};
            // A folder that cannot be looked at cannot be locked either (best effort).
            if (FileIdentity(folder, f.device, f.inode)) known.push_back(f);
        }
        std::sort(known.begin(), known.end(), [](const Folder& a, const Folder& b) {
            return a.device != b.device ? a.device < b.device : a.inode < b.inode;
        });
        bool told = false;
        const LockWaitNotice once = [&](const std::string& folder) {
            if (told || !waiting) return;
            told = true;
            waiting(folder);
        };
        for (size_t i = 0; i < known.size(); ++i) {
            if (i > 0 && known[i].device == known[i - 1].device && known[i].inode == known[i - 1].inode)
                continue;
            locks_.push_back(std::make_unique<FolderLock>(*known[i].name, once));
        }
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

private:
    std::vector<std::unique_ptr<FolderLock>> locks_;
};

// An earlier file at target kept under a name of its own while a set is swapped: a second
// name (a hard link) where the file system has them, so that target never goes missing; else
// target renamed. aside is "" when target held nothing. 0 or the errno value.
int KeepAside(const std::string& target, std::string& aside, bool& renamed) {
    aside.clear();
    renamed = false;
    FileStatus st{};
    if (StatPath(target, st) != 0) return errno == ENOENT ? 0 : errno;
    if (!IsRegularFile(st)) return IsDir(st) ? EISDIR : kNotRegularFile;
    int code = 0;
    for (int n = 1; n <= 100; ++n) {
        aside = AsideName(target, n);
        code = LinkFile(target, aside);
        if (code != EEXIST) break;
    }
    if (code == 0) return 0;
    for (int n = 1; n <= 100; ++n) {
        aside = AsideName(target, n);
        code = MoveTo(target, aside);
        if (code != EEXIST) break;
    }
    renamed = code == 0;
    if (code != 0) aside.clear();
    return code;
}

}  // namespace

void OutputSet::Commit(const LockWaitNotice& waiting) {
    try {
        for (Entry& e : entries_) e.file->Close();
        if (entries_.empty()) return;
        // Two runs that commit into one folder take turns, so that neither leaves a mix of the
        // two sets: every folder the set writes into is locked, in the order of their identity,
        // so that two runs never wait for each other.
        std::vector<std::string> folders;
        for (const Entry& e : entries_) {
            const std::string folder = ExtractFilePath(e.target);
            folders.push_back(folder.empty() ? "." : folder);
        }
        const FolderLocks locks(folders, waiting);
        Swap();
    } catch (...) {
        Discard();
        throw;
    }
    entries_.clear();
}

// Puts every temporary in place of its target, or none: the earlier files are kept aside first
// and put back when any step fails. Ending signals wait until the folders hold a whole set.
void OutputSet::Swap() {
    struct Placed {
        const Entry* entry;
        std::string aside;  // "" when the target held nothing
        bool renamed;       // the earlier file was renamed aside (no hard links)
    };
    std::vector<Placed> placed;
    placed.reserve(entries_.size());
    const SwapGuard guard;
    int failure = 0;
    const Entry* failed = nullptr;
    for (const Entry& e : entries_) {
        Placed p{&e, std::string(), false};
        failure = KeepAside(e.target, p.aside, p.renamed);
        if (failure == 0) {
#ifndef _WIN32
            // The new file takes the permissions of the one it replaces.
            struct stat old {};
            if (!p.aside.empty() && ::stat(p.aside.c_str(), &old) == 0)
                ::chmod(e.file->DiskPath().c_str(), old.st_mode & 07777);
#endif
            failure = Injected(Op::Rename, e.file->Path());
            if (failure == 0) failure = MoveOver(e.file->DiskPath(), e.target);
            if (failure != 0 && !p.aside.empty()) {
                // This target still holds its earlier file (or gets it back).
                if (p.renamed) {
                    MoveOver(p.aside, e.target);
                } else {
                    RemoveFile(p.aside);
                }
            }
        }
        if (failure != 0) {
            failed = &e;
            break;
        }
        placed.push_back(std::move(p));
    }
    if (failed == nullptr) {
        for (const Placed& p : placed) {
            if (!p.aside.empty()) RemoveFile(p.aside);
        }
        for (Entry& e : entries_) {
            UnregisterTemporary(e.slot);
            e.slot = -1;
            e.file.reset();
        }
        return;
    }
    // Back to the earlier set, the last placed first.
    for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
        if (p->aside.empty()) {
            RemoveFile(p->entry->target);
        } else {
            MoveOver(p->aside, p->entry->target);
        }
    }
    Fail(failure == kNotRegularFile || failure == EISDIR ? Op::Create : Op::Rename, failed->file->Path(),
         failure);
}

void OutputSet::Discard() {
    for (Entry& e : entries_) {
        if (!e.file) continue;  // already in place
        const std::string temp = e.file->DiskPath();
        e.file.reset();  // closed before it is removed
        RemoveFile(temp);
        UnregisterTemporary(e.slot);
    }
    entries_.clear();
}

void RemoveTemporariesOnInterrupt() {
#ifdef _WIN32
    ::SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
    // A file grown past the limit of its size (ulimit -f) is a write error (EFBIG) like any other.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}

// ---- whole files and folders

std::string ReadWholeFile(const std::string& path) {
    InputFile in(path);
    if (in.IsRegular() && in.Size() > kMaxWholeFileBytes) Fail(Op::Read, path, EFBIG);
    std::string content;
    char buffer[65536];
    for (;;) {
        size_t got = in.Read(buffer, sizeof buffer);
        if (got == 0) break;
        // A file that grows, or one without an end.
        if (content.size() + got > kMaxWholeFileBytes) Fail(Op::Read, path, EFBIG);
        content.append(buffer, got);
    }
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
    // A link stays a link: the file it names is replaced, in that file's folder.
    const std::string target = FollowLinks(path);
    const std::string temp = TemporaryName(target, 1);
    std::exception_ptr failure;
    {
        OutputFile out(temp);
        try {
            out.Write(content);
            out.Flush();
            // On disk before the rename, so that the name never points at a torn file.
            out.Sync();
            out.Close();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        RemoveFile(temp);  // closed first: Windows removes no open file
        std::rethrow_exception(failure);
    }
    ReplaceWith(temp, target, path);
}

bool FileExists(const std::string& path) {
    FileStatus st{};
    return StatPath(path, st) == 0 && !IsDir(st);
}

FileStamp StampOf(const std::string& path) {
#ifdef _WIN32
    // No access is asked for: the stamp of a file another program holds open is read too.
    const HANDLE h =
        ::CreateFileW(StatusName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FileStamp{};
    const FileStamp stamp = StampOfHandle(h);
    ::CloseHandle(h);
    return stamp;
#else
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? StampOfStatus(st) : FileStamp{};
#endif
}

bool IsReadOnlyFile(const std::string& path) {
    FileStatus st{};
    if (StatPath(path, st) != 0) return false;
#ifdef _WIN32
    return WriteAccess(path) != 0;
#else
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
#endif
}

#ifdef _WIN32
// Windows programs meet links rarely; a name is taken as it is there.
std::string FollowLinks(const std::string& path) {
    return path;
}
#else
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
#endif

namespace {

// What a name reaches: an existing file's device and inode (on Windows its volume's serial
// number and its file index), or for a name not in use its folder's and the name.
struct Identity {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string name;
};

#ifdef _WIN32
bool FileIdentity(const std::string& path, uint64_t& device, uint64_t& inode) {
    // Backup semantics open folders too; no access is asked for, so nothing is kept from others.
    const HANDLE h =
        ::CreateFileW(StatusName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    device = info.dwVolumeSerialNumber;
    inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return ok;
}

// Windows names are the same whatever their letters' case.
bool SameName(const std::string& a, const std::string& b) {
    const std::wstring x = WidePath(a);
    const std::wstring y = WidePath(b);
    return ::CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                  static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}
#else
bool FileIdentity(const std::string& path, uint64_t& device, uint64_t& inode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool SameName(const std::string& a, const std::string& b) {
    return a == b;
}
#endif

Identity IdentityOf(const std::string& path) {
    const std::string target = FollowLinks(path);
    Identity id;
    if (FileIdentity(target, id.device, id.inode)) {
        id.known = true;
        return id;
    }
    std::string folder = ExtractFilePath(target);
    if (folder.empty()) folder = ".";
    if (FileIdentity(folder, id.device, id.inode)) {
        id.known = true;
        id.name = ExtractFileName(target);
        return id;
    }
    return {};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const Identity x = IdentityOf(a);
    const Identity y = IdentityOf(b);
    return x.known && y.known && x.device == y.device && x.inode == y.inode && SameName(x.name, y.name);
}

#ifdef _WIN32
FolderLock::FolderLock(const std::string& folder, const LockWaitNotice& waiting) {
    // Named by the folder's identity, so that every spelling of it finds the same mutex.
    uint64_t volume = 0;
    uint64_t index = 0;
    if (!FileIdentity(folder, volume, index)) return;
    std::wstring name = L"Local\\mirotaba-commit";
    for (const uint64_t part : {volume, index}) {
        name += L'-';
        for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(part >> shift) & 0xF];
    }
    mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex_ == nullptr) return;
    // An abandoned mutex (its holder ended without releasing it) is owned all the same.
    DWORD waited = ::WaitForSingleObject(mutex_, 0);
    if (waited == WAIT_TIMEOUT) {
        if (waiting) waiting(folder);
        waited = ::WaitForSingleObject(mutex_, INFINITE);
    }
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex_);
        mutex_ = nullptr;
    }
}

FolderLock::~FolderLock() {
    if (mutex_ == nullptr) return;
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
}
#else
FolderLock::FolderLock(const std::string& folder, const LockWaitNotice& waiting) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK && waiting) waiting(folder);
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) CloseFile(fd_);
}
#endif

bool DirectoryExists(const std::string& path) {
    FileStatus st{};
    return StatPath(path, st) == 0 && IsDir(st);
}

bool NotRegularFile(const std::string& path) {
    FileStatus st{};
    return StatPath(path, st) == 0 && !IsDir(st) && !IsRegularFile(st);
}

bool CreateDirectory(const std::string& path) {
    if (int code = Injected(Op::CreateDir, path)) {
        errno = code;
        return false;
    }
#ifdef _WIN32
    return ::_wmkdir(WidePath(path).c_str()) == 0;
#else
    return ::mkdir(path.c_str(), 0777) == 0;
#endif
}

}  // namespace mirotaba::io
