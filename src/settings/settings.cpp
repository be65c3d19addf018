/*
 * Fills the settings record from an INI file and interprets its output encoding text. One function
 * holds the default of every key, and loading passes the matching default along with each read, so
 * a missing key falls back by itself without touching its neighbours. Loading only reads the file.
 * It takes strings as they are stored, so the two encoding checks have to cope with whatever text
 * the file held.
 */
#include "settings/settings.h"

#include "common/strutil.h"
#include "settings/ini_file.h"

namespace mirotaba {

// A plain Settings object is no substitute: its initializers give 0 and false where this gives 40
// lines, 2 threads or NeedEqFile true. The settings dialog also compares against these values to
// decide whether a key needs writing.
Settings DefaultSettings() {
    Settings s;
    s.DisplayLineNum = 40;
    s.SameLengthOnly = true;
    s.ShowKanjiStr = false;
    s.CurrentDir.clear();
    s.IgnoreIfFfhFound = false;
    s.CommentAfterSemicolon = false;
    s.RedefinesFirst = false;
    s.RefuseMachineUsage = false;
    s.ResolveNestedCopy = false;
    s.Threads = 2;
    s.Comma2Period = false;
    s.RightTrim = true;
    s.AllQuote = false;
    s.TrimLeadingZero = false;
    s.NeedEqFile = true;
    s.ConfigExt = ".cfg";
    s.CopyExt = ".txt";
    s.DataExt = ".txt";
    s.SameDirectory = true;
    s.DifferentNameByFileType = true;
    s.KanjiTextPath.clear();
    s.CSVPath.clear();
    s.CSVWithEqualPath.clear();
    s.InputCodePage.clear();
    s.VariableRecords = false;
    s.OutputEncoding.clear();
    s.Utf8Bom = false;
    s.KeepControlChars = false;
    s.GaijiTable.clear();
    return s;
}

// Assigns every field, so nothing of the record's earlier content survives a reload.
void LoadSettings(const IniFile& ini, Settings& settings) {
    // Built once, on the first call, and shared by all later loads.
    static const Settings def = DefaultSettings();
    Settings& s = settings;

    // Text that is no whole number counts like a missing key: "DisplayLineNum=many" gives 40.
    s.DisplayLineNum = ini.ReadInteger("General", "DisplayLineNum", def.DisplayLineNum);
    s.SameLengthOnly = ini.ReadBool("General", "SameLengthOnly", def.SameLengthOnly);
    s.ShowKanjiStr = ini.ReadBool("General", "ShowKanjiStr", def.ShowKanjiStr);
    s.CurrentDir = ini.ReadString("General", "CurrentDir", def.CurrentDir);
    s.IgnoreIfFfhFound = ini.ReadBool("General", "IgnoreIfFfhFound", def.IgnoreIfFfhFound);
    s.CommentAfterSemicolon = ini.ReadBool("General", "CommentAfterSemicolon", def.CommentAfterSemicolon);
    s.RedefinesFirst = ini.ReadBool("General", "RedefinesFirst", def.RedefinesFirst);
    s.RefuseMachineUsage = ini.ReadBool("General", "RefuseMachineUsage", def.RefuseMachineUsage);
    s.ResolveNestedCopy = ini.ReadBool("General", "ResolveNestedCopy", def.ResolveNestedCopy);
    s.Threads = ini.ReadInteger("General", "Threads", def.Threads);

    s.Comma2Period = ini.ReadBool("CSV", "Comma2Period", def.Comma2Period);
    s.RightTrim = ini.ReadBool("CSV", "RightTrim", def.RightTrim);
    s.AllQuote = ini.ReadBool("CSV", "AllQuote", def.AllQuote);
    s.TrimLeadingZero = ini.ReadBool("CSV", "TrimLeadingZero", def.TrimLeadingZero);
    s.NeedEqFile = ini.ReadBool("CSV", "NeedEqFile", def.NeedEqFile);

    // For strings only a missing key gives the default. A line "ConfigExt=" with nothing after it
    // gives an empty extension, not ".cfg".
    s.ConfigExt = ini.ReadString("FileExt", "ConfigExt", def.ConfigExt);
    s.CopyExt = ini.ReadString("FileExt", "CopyExt", def.CopyExt);
    s.DataExt = ini.ReadString("FileExt", "DataExt", def.DataExt);

    s.SameDirectory = ini.ReadBool("SavePath", "SameDirectory", def.SameDirectory);
    s.DifferentNameByFileType =
        ini.ReadBool("SavePath", "DifferentNameByFileType", def.DifferentNameByFileType);
    s.KanjiTextPath = ini.ReadString("SavePath", "KanjiTextPath", def.KanjiTextPath);
    s.CSVPath = ini.ReadString("SavePath", "CSVPath", def.CSVPath);
    s.CSVWithEqualPath = ini.ReadString("SavePath", "CSVWithEqualPath", def.CSVWithEqualPath);

    s.InputCodePage = ini.ReadString("Encoding", "InputCodePage", def.InputCodePage);
    s.VariableRecords = ini.ReadBool("Encoding", "VariableRecords", def.VariableRecords);
    s.OutputEncoding = ini.ReadString("Encoding", "OutputEncoding", def.OutputEncoding);
    s.Utf8Bom = ini.ReadBool("Encoding", "Utf8Bom", def.Utf8Bom);
    s.KeepControlChars = ini.ReadBool("Encoding", "KeepControlChars", def.KeepControlChars);
    s.GaijiTable = ini.ReadString("Encoding", "GaijiTable", def.GaijiTable);
}

// False covers unknown names as well as Shift_JIS: "utf_8" gives false here, and only
// KnownOutputEncoding tells it from "sjis".
bool OutputIsUtf8(const Settings& settings) {
    return SameAsciiText(settings.OutputEncoding, "utf-8") || SameAsciiText(settings.OutputEncoding, "utf8");
}

bool KnownOutputEncoding(const std::string& encoding) {
    // Both spellings that OutputIsUtf8 accepts must stay in this list, or a working UTF-8 setting
    // would count as unknown.
    for (const char* known : {"", "shift_jis", "sjis", "utf-8", "utf8"}) {
        if (SameAsciiText(encoding, known)) return true;
    }
    return false;
}

}  // namespace mirotaba
