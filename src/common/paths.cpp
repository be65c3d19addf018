#include "common/paths.h"

#include <unistd.h>

#include <vector>

#include "common/cp932.h"

namespace mirotaba {

std::string ExtractFilePath(std::string_view path) {
    size_t sep = path.rfind(kPathSeparator);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t sep = path.rfind(kPathSeparator);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

namespace {
size_t ExtensionPos(std::string_view path) {
    size_t dot = path.rfind('.');
    size_t sep = path.rfind(kPathSeparator);
    if (dot == std::string_view::npos) return path.size();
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

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string PathToSjis(std::string_view path) { return Utf8ToCp932(path); }

}  // namespace mirotaba
