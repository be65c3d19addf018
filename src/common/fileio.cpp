#include "common/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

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

std::string Reason(int code) {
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
            return "I/O error " + IntToStr(code);
    }
}

[[noreturn]] void Fail(Op op, const std::string& path, int code) {
    throw FileError(ErrorText(op, path, code), code);
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

std::string ErrorText(Op op, const std::string& path, int code) {
    std::string name = PathToSjis(path);
    switch (op) {
        case Op::Open:
            return "Cannot open file \"" + name + "\". " + Reason(code);
        case Op::Create:
            return "Cannot create file \"" + name + "\". " + Reason(code);
        case Op::Read:
            return "Read error on \"" + name + "\". " + Reason(code);
        case Op::Write:
        case Op::Flush:
            return "Write error on \"" + name + "\". " + Reason(code);
        case Op::Rename:
            return "Cannot replace file \"" + name + "\". " + Reason(code);
        case Op::CreateDir:
            return "Cannot create folder \"" + name + "\". " + Reason(code);
    }
    return Reason(code);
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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    fd_ = fd;
    return 0;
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
    if (::lseek(fd_, 0, SEEK_SET) < 0) Fail(Op::Read, path_, errno);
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
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    used_ = 0;
    path_ = path;
    if (int code = Injected(Op::Create, path)) return code;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
    std::string temp = ExtractFilePath(path) + "." + ExtractFileName(path) + ".tmp-" + IntToStr(::getpid());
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
    // Keep the permissions of the file being replaced.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) ::chmod(temp.c_str(), old.st_mode & 07777);
    int code = Injected(Op::Rename, path);
    if (code == 0 && ::rename(temp.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        Fail(Op::Rename, path, code);
    }
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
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
