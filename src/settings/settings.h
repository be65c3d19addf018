#pragma once
// The settings record and its loading from the settings file.

#include <cstdint>
#include <string>

namespace mirotaba {

class IniFile;

// One field per key of the sections General, CSV, FileExt and SavePath. Zero before the first load.
struct Settings {
    // General
    int32_t DisplayLineNum = 0;
    bool SameLengthOnly = false;
    bool ShowKanjiStr = false;
    std::string CurrentDir;
    bool IgnoreIfFfhFound = false;
    bool CommentAfterSemicolon = false;
    bool RedefinesFirst = false;     // COPY clauses: the first definition of redefined storage is read
    bool RefuseMachineUsage = false;  // COPY clauses: POINTER, INDEX, COMP-1 ... items end the load
    bool ResolveNestedCopy = false;  // COPY clauses: a COPY statement reads the file it names
    int32_t Threads = 0;             // a run's threads: 1 alone, 2 the outputs written beside the reading
    // CSV
    bool Comma2Period = false;
    bool RightTrim = false;
    bool AllQuote = false;
    bool TrimLeadingZero = false;
    bool NeedEqFile = false;
    // FileExt
    std::string ConfigExt;
    std::string CopyExt;
    std::string DataExt;
    // SavePath
    bool SameDirectory = false;
    bool DifferentNameByFileType = false;
    std::string KanjiTextPath;
    std::string CSVPath;
    std::string CSVWithEqualPath;
    // Encoding (input and output code pages; each key off by default)
    std::string InputCodePage;      // "" a text transfer; "ebcdic-930" ... a raw EBCDIC copy of the data set
    bool VariableRecords = false;   // raw input: variable records, each led by a record descriptor word
    std::string OutputEncoding;     // "" Shift_JIS; "utf-8" UTF-8
    bool Utf8Bom = false;           // UTF-8 output: a byte-order mark at the start of the two CSV files
    bool KeepControlChars = false;  // raw input: control characters stay as decoded (else blanks)
    std::string GaijiTable;         // the file of user-defined characters (外字), "" for none
};

// Whether the outputs are written as UTF-8 (OutputEncoding "utf-8" or "utf8", case ignored).
bool OutputIsUtf8(const Settings& settings);
// Whether OutputEncoding names an output encoding: empty, "shift_jis", "sjis", "utf-8", "utf8".
bool KnownOutputEncoding(const std::string& encoding);

// Reads the keys, then the Encoding keys, each with its default, into settings.
void LoadSettings(const IniFile& ini, Settings& settings);

// The settings as a fresh settings file gives them (every key at its default).
Settings DefaultSettings();

}  // namespace mirotaba
