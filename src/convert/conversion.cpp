#include "convert/conversion.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/textfile.h"
#include "convert/nkf.h"
#include "convert/render.h"

namespace mirotaba {

namespace {


const std::string& NoLayoutText() {
    static const std::string text = Sjis("桁数設定がありません");
    return text;
}
const std::string& CannotOpenSuffix() {
    static const std::string text = Sjis(" を開けません");
    return text;
}
const std::string& EmptySuffix() {
    static const std::string text = Sjis(" は空です");
    return text;
}
const std::string& UnequalLinesText() {
    static const std::string text = Sjis("行の長さが等しくありません");
    return text;
}
const std::string& NoSubdirText() {
    static const std::string text = Sjis("結果を保存するサブディレクトリが作成できません");
    return text;
}

constexpr std::string_view kJisIn = "\x1b$B";
constexpr std::string_view kJisOut = "\x1b(B";

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// In a merged record every COMP-3 field stands as a sign and its digits, one byte more than
// the layout counts, so each kanji span moves right by the COMP-3 fields in front of its N entry.
void ShiftSpansForMergedRecords(FieldTable& table) {
    // compBefore[i]: the COMP-3 fields among the entries before entry i, counted once for all
    // spans (a layout may have many thousand lines).
    std::vector<int32_t> compBefore(table.entries.size() + 1, 0);
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const FieldEntry& e = table.entries[i];
        compBefore[i + 1] = compBefore[i] + (MergedWidth(e) - e.FieldLength);
    }
    for (KanjiSpan& span : table.spans) {
        const int64_t last = static_cast<int64_t>(table.entries.size());
        const int32_t shift = compBefore[static_cast<size_t>(std::clamp<int64_t>(span.Entry, 0, last))];
        span.KanjiStart = ClampToInt32(int64_t{span.KanjiStart} + shift);
        span.KanjiEnd = ClampToInt32(int64_t{span.KanjiEnd} + shift);
    }
}

// The bytes of a span within a record of the given length, as 0-based [begin, end).
bool SpanBytes(const KanjiSpan& span, size_t recordLength, size_t& begin, size_t& end) {
    int64_t first = std::max<int64_t>(int64_t{span.KanjiStart} - 1, 0);
    int64_t last = std::min<int64_t>(int64_t{span.KanjiEnd} - 1, static_cast<int64_t>(recordLength));
    if (first >= last) return false;
    begin = static_cast<size_t>(first);
    end = static_cast<size_t>(last);
    return true;
}

// The spans of a record before conversion, each wrapped in the JIS escape sequences, joined by
// commas.
void WrappedSpans(std::string_view record, const std::vector<KanjiSpan>& spans, std::string& out) {
    out.clear();
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k > 0) out += ',';
        out += kJisIn;
        size_t begin = 0;
        size_t end = 0;
        if (SpanBytes(spans[k], record.size(), begin, end)) out.append(record.substr(begin, end - begin));
        out += kJisOut;
    }
}

// Converts the spans of a record in place, from the last to the first.
void ConvertSpans(char* record, size_t length, const std::vector<KanjiSpan>& spans) {
    for (size_t k = spans.size(); k-- > 0;) {
        size_t begin = 0;
        size_t end = 0;
        if (SpanBytes(spans[k], length, begin, end)) nkf::ConvertSpanInPlace(record + begin, end - begin);
    }
}

// A folder name from the settings (Shift_JIS) as a native name.
std::string SettingAsFolderName(const std::string& setting) {
    return Cp932ToUtf8(setting);
}

}  // namespace

bool MakeOutputNames(const std::string& dataPath, const Settings& settings, OutputNames& names) {
    const std::string base = ChangeFileExt(ExtractFileName(dataPath), "");
    std::string textDir;
    std::string csvDir;
    std::string eqDir;
    if (settings.SameDirectory) {
        textDir = csvDir = eqDir = ExtractFilePath(dataPath);
    } else {
        textDir = MakeSaveSubdir(dataPath, SettingAsFolderName(settings.KanjiTextPath));
        csvDir = MakeSaveSubdir(dataPath, SettingAsFolderName(settings.CSVPath));
        if (settings.NeedEqFile) eqDir = MakeSaveSubdir(dataPath, SettingAsFolderName(settings.CSVWithEqualPath));
        if (textDir.empty() || csvDir.empty() || (settings.NeedEqFile && eqDir.empty())) return false;
        textDir += kPathSeparator;
        csvDir += kPathSeparator;
        eqDir += kPathSeparator;
    }
    // Beside the data file the names tell the kinds apart; in subfolders only when asked to.
    const bool tagged = settings.SameDirectory || settings.DifferentNameByFileType;
    names.text = textDir + (tagged ? "SJIS-" + base : base) + ".txt";
    names.csv = csvDir + base + (tagged ? "-SJIS.csv" : ".csv");
    if (settings.NeedEqFile) {
        names.eq = eqDir + (tagged ? "EQ-" + base + "-SJIS.csv" : base + ".csv");
        // One subfolder for both CSV files: the EQ file takes the tagged name there.
        if (names.eq == names.csv) names.eq = csvDir + "EQ-" + base + ".csv";
    }
    return true;
}

std::string MakeSaveSubdir(const std::string& dataPath, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        return std::string();
    }
    std::string folder = ExtractFilePath(dataPath) + name;
    if (io::DirectoryExists(folder) || io::CreateDirectory(folder)) return folder;
    return std::string();
}

void ConvertDataFile(ConversionContext& context, const std::string& dataPath) {
    WindowModel& window = context.window;
    FieldTable& table = context.table;
    const Settings& settings = context.settings;

    if (table.LayoutError) return;
    if (window.Memo1.Count() == 0) {
        window.ShowMessage(NoLayoutText());
        return;
    }
    if (table.HasCompField) ShiftSpansForMergedRecords(table);

    const std::string dataName = PathToSjis(ExtractFileName(dataPath));

    // Until the output files stand, a refusal leaves the status text as it was.
    const std::string statusBefore = window.Status();
    bool statusTouched = false;
    auto refuse = [&](const std::string& message) {
        if (statusTouched) window.SetStatus(statusBefore);
        window.ShowMessage(message);
    };

    io::InputFile input;
    if (input.TryOpen(dataPath) != 0) {
        refuse(dataName + CannotOpenSuffix());
        return;
    }
    LineReader reader(input, LineReader::EofMark::LastByteOnly);
    char* record = nullptr;  // a line in the reader's buffer
    size_t length = 0;

    // The input check and the count of the lines, in one reading.
    uint64_t total = 0;
    try {
        size_t firstLength = 0;
        while (reader.NextInPlace(record, length)) {
            if (total == 0) {
                firstLength = length;
            } else if (settings.SameLengthOnly && length != firstLength) {
                refuse(UnequalLinesText());
                return;
            }
            ++total;
            if (total % kStatusEvery == 0) {
                window.SetProgress(total, 0);
                statusTouched = true;
            }
        }
    } catch (const FileError&) {
        refuse(dataName + CannotOpenSuffix());
        return;
    }
    if (total == 0) {
        refuse(dataName + EmptySuffix());
        return;
    }

    OutputNames names;
    if (!MakeOutputNames(dataPath, settings, names)) {
        refuse(NoSubdirText());
        return;
    }

    io::OutputFile textOut;
    io::OutputFile csvOut;
    io::OutputFile eqOut;
    auto create = [&](io::OutputFile& out, const std::string& path) {
        // An output that is the data file itself would be emptied before it is read.
        if (io::SameFile(path, dataPath) || out.TryCreate(path) != 0) {
            refuse(PathToSjis(ExtractFileName(path)) + CannotOpenSuffix());
            return false;
        }
        return true;
    };
    if (!create(textOut, names.text) || !create(csvOut, names.csv)) return;
    if (settings.NeedEqFile && !create(eqOut, names.eq)) return;

    const HeaderRowsState& headers = context.headers;
    for (int32_t k = 1; k <= headers.HeaderRowCount && static_cast<size_t>(k) < headers.HeaderRows.size(); ++k) {
        csvOut.WriteLine(headers.HeaderRows[static_cast<size_t>(k)]);
        if (settings.NeedEqFile) eqOut.WriteLine(headers.HeaderRows[static_cast<size_t>(k)]);
    }
    window.SetProgress(total, 0);

    // The main pass.
    reader.Rewind();
    RecordRenderer renderer(table, settings);
    std::string listing;
    uint64_t count = 0;
    int64_t listed = 0;
    while (reader.NextInPlace(record, length)) {
        if (settings.IgnoreIfFfhFound && std::memchr(record, 0xFF, length) != nullptr) continue;
        ++count;
        if (count % kStatusEvery == 0) window.SetProgress(count, total);

        const bool list = listed < settings.DisplayLineNum;
        if (list && settings.ShowKanjiStr)
            WrappedSpans(std::string_view(record, length), table.spans, listing);
        ConvertSpans(record, length, table.spans);
        const std::string_view converted(record, length);
        textOut.WriteLine(converted);
        if (list) {
            window.Memo2.Add(settings.ShowKanjiStr ? std::string_view(listing) : converted);
            ++listed;
        }
        renderer.RenderRecordFields(converted);
        csvOut.WriteLine(renderer.Csv());
        if (settings.NeedEqFile) eqOut.WriteLine(renderer.Eq());
    }
    if (count > 0) window.SetProgress(count, total);

    textOut.Close();
    csvOut.Close();
    if (settings.NeedEqFile) eqOut.Close();
    input.Close();
    window.Memo2.SetModified(false);
}

void ConvertWithDispatch(ConversionContext& context, const std::string& dataPath) {
    if (context.table.HasCompField || context.table.LayoutRecordLength > 0) {
        MergePackedFields(context, dataPath);
    } else {
        ConvertDataFile(context, dataPath);
    }
}

}  // namespace mirotaba
