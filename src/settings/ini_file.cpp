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

}  // namespace

struct IniFile::Position {
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t section = npos;  // the section's header line
    size_t key = npos;      // the key's line
    size_t lastKey = npos;  // the section's last key line (the header when it has none)
};

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::string content;
    try {
        content = io::ReadWholeFile(path_);
    } catch (const FileError& e) {
        // A missing file reads as empty and may be created; one that is there but unreadable
        // reads as empty too, but must not be replaced by what little the program writes.
        if (e.code() != ENOENT) readError_ = e.code() != 0 ? e.code() : EIO;
        return;
    }

    size_t mark = content.find('\x1A');
    if (mark != std::string::npos) {
        tail_ = content.substr(mark);
        content.resize(mark);
    }
    size_t pos = 0;
    while (pos < content.size()) {
        size_t stop = content.find_first_of("\r\n", pos);
        Line line;
        if (stop == std::string::npos) {
            line.text = content.substr(pos);
            pos = content.size();
        } else {
            line.text = content.substr(pos, stop - pos);
            size_t endLength =
                (content[stop] == '\r' && stop + 1 < content.size() && content[stop + 1] == '\n') ? 2 : 1;
            line.end = content.substr(stop, endLength);
            pos = stop + endLength;
        }
        lines_.push_back(std::move(line));
    }
}

IniFile::Position IniFile::Find(std::string_view section, std::string_view key) const {
    Position at;
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name;
        if (ParseSection(lines_[i].text, name)) {
            if (at.section != Position::npos) break;  // the first matching section ends here
            if (SameName(name, section)) at.section = at.lastKey = i;
            continue;
        }
        if (at.section == Position::npos) continue;
        std::string_view k;
        size_t equals = 0;
        if (!ParseKey(lines_[i].text, k, equals)) continue;
        at.lastKey = i;
        if (at.key == Position::npos && SameName(k, key)) at.key = i;
    }
    return at;
}

const IniFile::Line* IniFile::FindKeyLine(std::string_view section, std::string_view key) const {
    Position at = Find(section, key);
    return at.key == Position::npos ? nullptr : &lines_[at.key];
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const Line* line = FindKeyLine(section, key);
    if (!line) return std::string(def);
    std::string_view k;
    size_t equals = 0;
    ParseKey(line->text, k, equals);
    return std::string(ValueOf(line->text, equals));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    const Line* line = FindKeyLine(section, key);
    if (!line) return def;
    std::string_view k;
    size_t equals = 0;
    ParseKey(line->text, k, equals);
    int32_t value = 0;
    return TryStrToInt(ValueOf(line->text, equals), value) ? value : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const Line* line = FindKeyLine(section, key);
    if (!line) return def;
    std::string_view k;
    size_t equals = 0;
    ParseKey(line->text, k, equals);
    const std::string_view value = ValueOf(line->text, equals);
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

    std::vector<Line> lines = lines_;
    Position at = Find(section, key);
    if (at.key != Position::npos) {
        // Keep the key as the file spells it and the blanks between "=" and the value.
        std::string& text = lines[at.key].text;
        size_t start = text.find('=') + 1;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
        text.resize(start);
        text.append(value);
    } else {
        Line added;
        added.text.append(key).append("=").append(value);
        added.end = kNewLineEnd;
        if (at.section == Position::npos) {
            Line header;
            header.text.append("[").append(section).append("]");
            header.end = kNewLineEnd;
            if (!lines.empty() && lines.back().end.empty()) lines.back().end = kNewLineEnd;
            lines.push_back(std::move(header));
            lines.push_back(std::move(added));
        } else {
            // After the section's last key line, which needs a line end of its own.
            size_t after = at.lastKey;
            if (lines[after].end.empty()) lines[after].end = kNewLineEnd;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), std::move(added));
        }
    }
    Commit(std::move(lines));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const {
    std::string text;
    for (const Line& line : lines_) text.append(line.text).append(line.end);
    text.append(tail_);
    return text;
}

void IniFile::Commit(std::vector<Line> lines) {
    std::string text;
    for (const Line& line : lines) text.append(line.text).append(line.end);
    text.append(tail_);
    bool written = false;
    if (readError_ == 0 && !io::IsReadOnlyFile(path_)) {
        try {
            io::WriteFileAtomically(path_, text);
            written = true;
        } catch (const FileError&) {
            // Reported below with the settings file's own message.
        }
    }
    if (!written) throw AppError("Unable to write to " + PathToSjis(path_));
    lines_ = std::move(lines);
}

}  // namespace mirotaba
