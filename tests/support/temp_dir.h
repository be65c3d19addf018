#pragma once
// A temporary folder for one test, removed with everything in it afterwards, and small file helpers.
// Names are UTF-8 on every system, as in the program; Fs() gives std::filesystem the same reading.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "common/paths.h"

namespace mirotaba::test {

// A UTF-8 name as std::filesystem's path (which on Windows would read the bytes otherwise).
inline std::filesystem::path Fs(const std::string& utf8) {
    return std::filesystem::u8path(utf8);
}
// A path of std::filesystem as a UTF-8 name.
inline std::string Utf8(const std::filesystem::path& path) {
    return path.u8string();
}

inline int ProcessId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

class TempDir {
  public:
    TempDir() {
#ifdef _WIN32
        // A new name of this process: its number, a count and a tick.
        static std::atomic<unsigned> count{0};
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; path_.empty(); ++attempt) {
            if (attempt == 1000) throw std::runtime_error("no temporary folder");
            const std::string name = "mirotaba-test-" + std::to_string(ProcessId()) + "-" +
                                     std::to_string(count++) + "-" + std::to_string(std::rand());
            std::error_code ec;
            if (std::filesystem::create_directory(base / name, ec)) path_ = Utf8(base / name);
        }
#else
        std::string tmpl = (std::filesystem::temp_directory_path() / "mirotaba-test-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        if (!made) throw std::runtime_error("mkdtemp failed");
        path_ = made;
#endif
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(Fs(path_), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Fs(path_), ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, with a closing separator (the system's own).
    std::string Path() const {
        return path_ + kPathSeparator;
    }
    // A path inside the folder.
    std::string File(std::string_view name) const {
        return Path() + std::string(name);
    }

  private:
    std::string path_;
};

// A relative name with "/" for every separator (how the tests spell names on every system).
inline std::string PortableName(std::string name) {
    for (char& c : name) c = IsPathSeparator(c) ? '/' : c;
    return name;
}

// A relative name spelled with "/" as the system spells it.
inline std::string NativeName(std::string name) {
    for (char& c : name) c = c == '/' ? kPathSeparator : c;
    return name;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(Fs(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(Fs(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Fs(folder)))
        names.push_back(Utf8(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(Fs(path));
}

#ifdef MIROTABA_TEST_DATA
// A fixture file below tests/data, named by its relative path ("app/order_data.txt"), and its bytes.
inline std::string FixturePath(const std::string& relative) {
    return std::string(MIROTABA_TEST_DATA) + "/" + relative;
}
inline std::string Fixture(const std::string& relative) {
    return ReadFile(FixturePath(relative));
}
#endif

// The text with every "{dir}" replaced by the folder (expected messages that name files in it).
inline std::string ExpandDir(std::string text, const std::string& dir) {
    for (size_t at = 0; (at = text.find("{dir}", at)) != std::string::npos; at += dir.size()) {
        text.replace(at, 5, dir);
    }
    return text;
}

// Bytes from a hex string: "8140 8141" -> "\x81\x40\x81\x41" (blanks ignored).
inline std::string Hex(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return out;
}

// Bytes as hex text, two digits a byte: "\x81\x40" -> "8140" (for readable failures).
inline std::string ToHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

}  // namespace mirotaba::test
