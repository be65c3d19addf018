// The settings file: any text read with the settings record's keys, then one to three keys
// written into it as the program writes them.
//
// Input: a list of writes, the separator line, the file's text. A write is a key number, a
// value length and the value's bytes.
//
// Checked for the text: a byte order mark in front of it changes no value. Checked after each
// write: the file holds what the reader's copy holds; the key reads back as a
// fresh file with only that key reads it; every other key reads as before; and the text is the
// old text with one line replaced or one or two lines added (at most one line end added to the
// line before them), the bytes from a 0x1A on and a byte order mark in front kept as they were.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "fuzz_support.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace mirotaba::fuzz {
namespace {

enum class Kind { Integer, Boolean, String };

struct Key {
    const char* section;
    const char* name;
    Kind kind;
};

constexpr Key kKeys[] = {
    {"General", "DisplayLineNum", Kind::Integer},
    {"General", "SameLengthOnly", Kind::Boolean},
    {"General", "ShowKanjiStr", Kind::Boolean},
    {"General", "CurrentDir", Kind::String},
    {"General", "IgnoreIfFfhFound", Kind::Boolean},
    {"General", "CommentAfterSemicolon", Kind::Boolean},
    {"General", "RedefinesFirst", Kind::Boolean},
    {"General", "ResolveNestedCopy", Kind::Boolean},
    {"CSV", "Comma2Period", Kind::Boolean},
    {"CSV", "RightTrim", Kind::Boolean},
    {"CSV", "AllQuote", Kind::Boolean},
    {"CSV", "TrimLeadingZero", Kind::Boolean},
    {"CSV", "NeedEqFile", Kind::Boolean},
    {"FileExt", "ConfigExt", Kind::String},
    {"FileExt", "CopyExt", Kind::String},
    {"FileExt", "DataExt", Kind::String},
    {"SavePath", "SameDirectory", Kind::Boolean},
    {"SavePath", "DifferentNameByFileType", Kind::Boolean},
    {"SavePath", "KanjiTextPath", Kind::String},
    {"SavePath", "CSVPath", Kind::String},
    {"SavePath", "CSVWithEqualPath", Kind::String},
    {"Window", "Top", Kind::Integer},
    {"Window", "Left", Kind::Integer},
    {"Window", "Height", Kind::Integer},
    {"Window", "Width", Kind::Integer},
    {"Encoding", "InputCodePage", Kind::String},
    {"Encoding", "VariableRecords", Kind::Boolean},
    {"Encoding", "OutputEncoding", Kind::String},
    {"Encoding", "Utf8Bom", Kind::Boolean},
    {"Panes", "LayoutPaneWidth", Kind::Integer},
    {"RecentFiles", "DataFile1", Kind::String},
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The file's text as lines with their ends, a byte order mark in front of them, and the bytes
// from the first 0x1A on.
struct Lines {
    std::string head;
    std::vector<std::pair<std::string, std::string>> lines;  // text, end
    std::string tail;
};

Lines SplitLines(std::string text) {
    Lines out;
    size_t mark = text.find('\x1A');
    if (mark != std::string::npos) {
        out.tail = text.substr(mark);
        text.resize(mark);
    }
    if (text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
        out.head = kUtf8Bom;
        text.erase(0, kUtf8Bom.size());
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string::npos) {
            out.lines.emplace_back(text.substr(pos), "");
            break;
        }
        size_t endLength = (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1;
        out.lines.emplace_back(text.substr(pos, stop - pos), text.substr(stop, endLength));
        pos = stop + endLength;
    }
    return out;
}

// The old text with one line replaced, or one or two lines added.
void CheckKeptLines(const std::string& before, const std::string& after, const Key& key) {
    const Lines a = SplitLines(before);
    const Lines b = SplitLines(after);
    FUZZ_CHECK(a.tail == b.tail, "the bytes from the end mark on are kept");
    FUZZ_CHECK(a.head == b.head, "a byte order mark is kept");
    int endsAdded = 0;
    auto same = [&](const std::pair<std::string, std::string>& x,
                    const std::pair<std::string, std::string>& y, bool count) {
        if (x.first != y.first) return false;
        if (x.second == y.second) return true;
        if (x.second.empty() && y.second == "\r\n") {
            if (count) ++endsAdded;
            return true;
        }
        return false;
    };
    const size_t na = a.lines.size();
    const size_t nb = b.lines.size();
    size_t prefix = 0;
    while (prefix < na && prefix < nb && same(a.lines[prefix], b.lines[prefix], true)) ++prefix;
    size_t suffix = 0;
    while (suffix < na - prefix && suffix < nb - prefix &&
           same(a.lines[na - 1 - suffix], b.lines[nb - 1 - suffix], true)) {
        ++suffix;
    }
    const size_t oldMiddle = na - prefix - suffix;
    const size_t newMiddle = nb - prefix - suffix;
    FUZZ_CHECK(endsAdded <= 1, "at most one line end is added");
    FUZZ_CHECK(oldMiddle <= 1, "at most one old line changes");
    FUZZ_CHECK(oldMiddle == 0 ? newMiddle <= 2 : newMiddle == 1, "one line replaced or at most two added");
    const std::string_view name(key.name);
    for (size_t i = prefix; i < prefix + newMiddle; ++i) {
        const std::string& text = b.lines[i].first;
        const bool header = text == std::string("[") + key.section + "]";
        FUZZ_CHECK(header || text.find('=') != std::string::npos, "a changed line is a key or its section");
        if (!header && oldMiddle == 0) {
            FUZZ_CHECK(text.compare(0, name.size(), name) == 0 && text[name.size()] == '=',
                       "an added key line");
        }
        if (oldMiddle == 0) {
            FUZZ_CHECK(b.lines[i].second == "\r\n", "an added line ends with CR LF");
        } else {
            FUZZ_CHECK(b.lines[i].second == a.lines[i].second, "a changed line keeps its line end");
        }
    }
}

std::string ValueText(const Key& key, std::string_view bytes) {
    if (key.kind == Kind::String) return std::string(bytes);
    int64_t v = 0;
    for (char c : bytes.substr(0, 4)) v = v * 256 + static_cast<unsigned char>(c);
    if (key.kind == Kind::Boolean) return (v & 1) ? "1" : "0";
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

void Check(std::string_view data) {
    const std::vector<std::string> parts = SplitParts(data, 2);
    std::string_view writes = parts[0];
    const std::string path = Scratch::Get().File("settings.ini");
    PutFile(path, parts[1]);

    {
        // The reader over any text: the record, and one name of the input's own.
        IniFile ini(path);
        FUZZ_CHECK(ini.ReadErrorText().empty(), "a file that is there is read");
        Settings settings;
        LoadSettings(ini, settings);
        const std::string_view odd = writes.substr(0, writes.find('='));
        (void)ini.ReadString(odd, odd, "");
        (void)ini.ReadInteger("General", odd, 0);

        // A byte order mark in front of the text changes no value.
        if (std::string_view(parts[1]).substr(0, kUtf8Bom.size()) != kUtf8Bom) {
            const std::string marked = Scratch::Get().File("marked.ini");
            PutFile(marked, std::string(kUtf8Bom) + parts[1]);
            const IniFile withMark(marked);
            for (const Key& k : kKeys) {
                FUZZ_CHECK(withMark.ReadString(k.section, k.name, "\x01none") ==
                               ini.ReadString(k.section, k.name, "\x01none"),
                           "a byte order mark changes no value");
            }
        }
    }

    for (int n = 0; n < 3 && !writes.empty(); ++n) {
        const Key& key = kKeys[TakeByte(writes) % kKeyCount];
        const size_t length = TakeByte(writes);
        const std::string_view bytes = writes.substr(0, length);
        writes.remove_prefix(bytes.size());

        IniFile ini(path);
        std::string before;
        GetFile(path, before);
        std::vector<std::string> values;
        for (const Key& k : kKeys) values.push_back(ini.ReadString(k.section, k.name, "\x01none"));

        const std::string value = ValueText(key, bytes);
        try {
            switch (key.kind) {
                case Kind::Integer:
                    ini.WriteInteger(key.section, key.name, std::stoi(value));
                    break;
                case Kind::Boolean:
                    ini.WriteBool(key.section, key.name, value == "1");
                    break;
                case Kind::String:
                    ini.WriteString(key.section, key.name, value);
                    break;
            }
        } catch (const AppError&) {
            FUZZ_CHECK(false, "a write to a writable settings file succeeds");
        }

        std::string after;
        GetFile(path, after);
        FUZZ_CHECK(after == ini.Text(), "the file holds what the reader holds");
        CheckKeptLines(before, after, key);

        // What a fresh file with only this key reads.
        const std::string alone = Scratch::Get().File("alone.ini");
        const std::string cut = value.substr(0, value.find_first_of(std::string_view("\r\n\x1A", 3)));
        PutFile(alone, std::string("[") + key.section + "]\r\n" + key.name + "=" + cut + "\r\n");
        const std::string expected = IniFile(alone).ReadString(key.section, key.name, "\x01none");

        const IniFile reread(path);
        for (size_t i = 0; i < kKeyCount; ++i) {
            const std::string now = reread.ReadString(kKeys[i].section, kKeys[i].name, "\x01none");
            if (&kKeys[i] == &key) {
                FUZZ_CHECK(now == expected, "the key reads back as written");
            } else {
                FUZZ_CHECK(now == values[i], "every other key reads as before");
            }
        }
    }
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirotaba::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
