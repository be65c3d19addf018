#include "settings/ini_file.h"

#include <cerrno>
#include <utility>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"

namespace mirotaba {

namespace {

constexpr std::string_view kNewLineEnd = "\r\n";

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Section and key names compare without regard to the case of ASCII letters. The second byte of
// a two-byte character may look like a letter ("ア" is 83 41), so pairs compare byte for byte.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsComment(std::string_view line) {
    std::string_view t = Trim(line);
    return !t.empty() && t.front() == ';';
}

// "[name]": the name between the brackets, without the blanks around it.
bool ParseSection(std::string_view line, std::string_view& name) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value": the key without the blanks around it, and where the "=" stands.
bool ParseKey(std::string_view line, std::string_view& key, size_t& equals) {
    if (IsComment(line)) return false;
    equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = Trim(line.substr(0, equals));
    return true;
}

std::string_view ValueOf(std::string_view line, size_t equals) {
    std::string_view v = Trim(line.substr(equals + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return v.substr(0, IniFile::kMaxValueLength);
}

// A line of the text: its bytes [begin, textEnd), then its line end up to end.
struct LineSpan {
    size_t begin = 0;
    size_t textEnd = 0;
    size_t end = 0;

    std::string_view Text(std::string_view text) const { return text.substr(begin, textEnd - begin); }
    bool HasEnd() const { return end != textEnd; }
};

// The line that starts at begin (before the text's end).
LineSpan LineAt(std::string_view text, size_t begin) {
    LineSpan line;
    line.begin = begin;
    size_t stop = begin;
    while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n') ++stop;
    line.textEnd = stop;
    if (stop == text.size()) {
        line.end = stop;
    } else {
        line.end = stop + ((text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1);
    }
    return line;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

struct IniFile::Position {
    bool section = false;  // the section's header line was found
    bool key = false;      // the key's line was found
    LineSpan keyLine;
    LineSpan lastKey;  // the section's last key line (the header when it has none)
};

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::string content;
    try {
        content = io::ReadWholeFile(path_);
    } catch (const FileError& e) {
        // A missing file reads as empty and may be created; one that is there but unreadable
        // reads as empty too, but must not be replaced by what little the program writes.
        if (e.code() != ENOENT) {
            readError_ = e.code() != 0 ? e.code() : EIO;
            readErrorText_ = e.what();
        }
        return;
    }

    const size_t mark = content.find('\x1A');
    if (mark != std::string::npos) {
        tail_ = content.substr(mark);
        content.resize(mark);
    }
    // Notepad saves a UTF-8 file with a byte order mark: it is no part of the first line.
    if (content.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
        head_ = kUtf8Bom;
        content.erase(0, kUtf8Bom.size());
    }
    text_ = std::move(content);
    IndexLines();
}

void IniFile::IndexLines() {
    const std::string_view text = text_;
    named_.clear();
    for (size_t pos = 0; pos < text.size();) {
        const LineSpan line = LineAt(text, pos);
        const std::string_view lineText = line.Text(text);
        std::string_view name;
        size_t equals = 0;
        if (ParseSection(lineText, name) || ParseKey(lineText, name, equals)) named_.push_back(pos);
        pos = line.end;
    }
}

IniFile::Position IniFile::Find(std::string_view section, std::string_view key) const {
    const std::string_view text = text_;
    Position at;
    // Only section and key lines count: the others are passed over.
    for (const size_t pos : named_) {
        const LineSpan line = LineAt(text, pos);
        const std::string_view lineText = line.Text(text);
        std::string_view name;
        if (ParseSection(lineText, name)) {
            if (at.section) break;  // the first matching section ends here
            if (SameName(name, section)) {
                at.section = true;
                at.lastKey = line;
            }
            continue;
        }
        if (!at.section) continue;
        std::string_view k;
        size_t equals = 0;
        if (!ParseKey(lineText, k, equals)) continue;
        at.lastKey = line;
        if (!at.key && SameName(k, key)) {
            at.key = true;
            at.keyLine = line;
        }
    }
    return at;
}

bool IniFile::FindValue(std::string_view section, std::string_view key, std::string_view& value) const {
    const Position at = Find(section, key);
    if (!at.key) return false;
    const std::string_view line = at.keyLine.Text(text_);
    std::string_view k;
    size_t equals = 0;
    ParseKey(line, k, equals);
    value = ValueOf(line, equals);
    return true;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    std::string_view value;
    return std::string(FindValue(section, key, value) ? value : def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    std::string_view text;
    int32_t value = 0;
    return FindValue(section, key, text) && TryStrToInt(text, value) ? value : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    std::string_view value;
    if (!FindValue(section, key, value)) return def;
    for (std::string_view word : {"true", "yes", "on"}) {
        if (SameAsciiText(value, word)) return true;
    }
    for (std::string_view word : {"false", "no", "off"}) {
        if (SameAsciiText(value, word)) return false;
    }
    int32_t number = 0;
    return TryStrToInt(value, number) ? number != 0 : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\x1A", 3)));

    const std::string_view old = text_;
    const Position at = Find(section, key);
    std::string text;
    if (at.key) {
        // Keep the key as the file spells it and the blanks between "=" and the value.
        const std::string_view line = at.keyLine.Text(old);
        size_t start = line.find('=') + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        text.reserve(old.size() + value.size());
        text.append(old.substr(0, at.keyLine.begin + start)).append(value).append(old.substr(at.keyLine.textEnd));
    } else {
        std::string added;
        added.append(key).append("=").append(value).append(kNewLineEnd);
        if (!at.section) {
            text.reserve(old.size() + section.size() + added.size() + 6);
            text.append(old);
            // The last line needs a line end of its own.
            if (!text.empty() && text.back() != '\r' && text.back() != '\n') text.append(kNewLineEnd);
            text.append("[").append(section).append("]").append(kNewLineEnd).append(added);
        } else {
            // After the section's last key line, which needs a line end of its own.
            const LineSpan& after = at.lastKey;
            text.reserve(old.size() + added.size() + 2);
            text.append(old.substr(0, after.end));
            if (!after.HasEnd()) text.append(kNewLineEnd);
            text.append(added).append(old.substr(after.end));
        }
    }
    Commit(std::move(text));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const {
    return head_ + text_ + tail_;
}

std::string IniFile::WriteFailedText(const std::string& path) {
    return Sjis("設定ファイル ") + PathToSjis(path) + Sjis(" に書き込めません");
}

void IniFile::Commit(std::string text) {
    bool written = false;
    if (readError_ == 0 && !io::IsReadOnlyFile(path_)) {
        try {
            io::WriteFileAtomically(path_, head_ + text + tail_);
            written = true;
        } catch (const FileError&) {
            // Reported below with the settings file's own message.
        }
    }
    if (!written) throw AppError(WriteFailedText(path_));
    text_ = std::move(text);
    IndexLines();
}

}  // namespace mirotaba
