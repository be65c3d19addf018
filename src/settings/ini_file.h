#pragma once
// The settings file: a Windows-style INI file read and written key by key. Section and key
// names match without regard to case; a write changes one key and keeps every other line.
//
// Reading: lines end at CR LF, a lone CR or a lone LF; a byte 0x1A ends the text; a UTF-8 byte
// order mark at the very start is passed over (and kept). A section line
// is "[name]" (blanks around the name ignored); a key line is "key=value"; a line whose first
// non-blank byte is ";" is a comment. The value is the text after the first "=", without the
// blanks around it and without one enclosing pair of double or single quotes, cut to 2047 bytes.
// The first matching section and, inside it, the first matching key win.
//
// Writing: an existing key line keeps its key and the spacing up to the value; a missing key is
// added after the section's last key line; a missing section is added at the end of the text.
// Every other byte of the file stays as it was, line ends included; added lines end with CR LF.
//
// The text is held as the file's bytes with the places of its section and key lines, so that a
// file of many short lines takes little more memory than its size, and a search passes over
// empty and comment lines at no cost.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirotaba {

class IniFile {
  public:
    // The longest value a read gives, in bytes.
    static constexpr size_t kMaxValueLength = 2047;

    // Reads the file at path; a missing or unreadable file reads as empty. A file that exists but
    // cannot be read whole is never written over (each write then fails), so its content is not
    // lost.
    explicit IniFile(std::string path);

    const std::string& Path() const { return path_; }
    // Why a file that is there could not be read whole ("Read error on \"path\". File too large"),
    // naming the file; "" when it was read or is missing.
    const std::string& ReadErrorText() const { return readErrorText_; }

    // The value of a key, or def when the section or the key is missing. A key present with
    // nothing after "=" gives the empty string.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // The value by the whole-number conversion; def when missing, empty or not a number.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // Any number other than 0 is true, and "true", "yes", "on" (in any case); 0, "false", "no"
    // and "off" are false; def when missing, empty or anything else.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Each write replaces the file atomically (the whole file or nothing) and then updates the
    // copy in memory. A failure throws AppError with WriteFailedText and leaves both the file and
    // the copy in memory as they were. A value ends at its first CR, LF
    // or 0x1A: the rest could not be read back and would break the lines that follow.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);  // decimal
    void WriteBool(std::string_view section, std::string_view key, bool value);        // "1" or "0"

    // The message of a write that failed: "設定ファイル %s に書き込めません" with the file's path.
    static std::string WriteFailedText(const std::string& path);

    // The bytes the file holds (as read, plus the writes made through this object).
    std::string Text() const;

  private:
    struct Position;

    Position Find(std::string_view section, std::string_view key) const;
    // The value of a key's line; false when the section or the key is missing.
    bool FindValue(std::string_view section, std::string_view key, std::string_view& value) const;
    void Commit(std::string text);
    // Finds the section and key lines of the text.
    void IndexLines();

    std::string path_;
    std::string head_;  // a UTF-8 byte order mark in front of the text, kept as it is
    std::string text_;  // the text up to the end mark
    std::string tail_;  // the end mark 0x1A and whatever follows it, kept as it is
    std::vector<size_t> named_;  // where the section and key lines start in the text
    int readError_ = 0;  // errno of a failed read of an existing file, else 0
    std::string readErrorText_;
};

}  // namespace mirotaba
