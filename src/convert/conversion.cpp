#include "convert/conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/textfile.h"
#include "convert/ebcdic.h"
#include "convert/nkf.h"
#include "convert/record_messages.h"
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
// "行の長さが等しくありません (n 行目: a バイト、1 行目: b バイト)": the first line of another length
// and the line it was compared with (the first of the records converted), counted from 1.
std::string UnequalLinesText(uint64_t line, size_t length, uint64_t firstLine, size_t firstLength) {
    static const std::string text = Sjis("行の長さが等しくありません (");
    static const std::string lineWord = Sjis(" 行目: ");
    static const std::string bytes = Sjis(" バイト");
    static const std::string comma = Sjis("、");
    return text + std::to_string(line) + lineWord + std::to_string(length) + bytes + comma +
           std::to_string(firstLine) + lineWord + std::to_string(firstLength) + bytes + ")";
}
const std::string& NoSubdirText() {
    static const std::string text = Sjis("結果を保存するサブディレクトリが作成できません");
    return text;
}
const std::string& NotRegularSuffix() {
    static const std::string text = Sjis(" は通常のファイルではありません");
    return text;
}
const std::string& ReplacesInputText() {
    static const std::string text = Sjis(" は入力ファイル ");
    return text;
}
const std::string& ReplacesInputSuffix() {
    static const std::string text = Sjis(" を置き換えるため作成できません");
    return text;
}
const std::string& SameOutputSuffix() {
    static const std::string text = Sjis(" が同じファイルになるため作成できません");
    return text;
}
const std::string& ChangedSuffix() {
    static const std::string text = Sjis(" は変換中に変更されました");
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

// The user's table of user-defined characters for a text transfer: JIS code to Shift_JIS code
// ("" for none: the geta mark, counted).
struct JisGaiji {
    std::unordered_map<uint32_t, std::string> codes;
    uint64_t missing = 0;
    std::vector<std::pair<size_t, std::string_view>> found;  // per span: offset, code
};

// Converts the spans of a record in place, from the last to the first; the user's table, when
// there is one, over the codes of its JIS rows.
void ConvertSpans(char* record, size_t length, const std::vector<KanjiSpan>& spans,
                  JisGaiji* gaiji = nullptr) {
    for (size_t k = spans.size(); k-- > 0;) {
        size_t begin = 0;
        size_t end = 0;
        if (!SpanBytes(spans[k], length, begin, end)) continue;
        if (gaiji != nullptr) {
            gaiji->found.clear();
            for (size_t i = begin; i + 1 < end; i += 2) {
                const uint32_t pair = static_cast<uint32_t>(static_cast<unsigned char>(record[i])) << 8 |
                                      static_cast<unsigned char>(record[i + 1]);
                const auto it = gaiji->codes.find(pair);
                if (it != gaiji->codes.end()) gaiji->found.emplace_back(i, it->second);
            }
        }
        nkf::ConvertSpanInPlace(record + begin, end - begin);
        if (gaiji == nullptr) continue;
        for (const auto& [at, code] : gaiji->found) {
            if (code.size() == 2) {
                std::memcpy(record + at, code.data(), 2);
            } else {
                std::memcpy(record + at, kGetaMark, 2);
                ++gaiji->missing;
            }
        }
    }
}

// An output file's lines: as they are (Shift_JIS), or re-encoded as UTF-8, with the characters
// of the record's stand-ins when the source gives them.
class OutputLines {
  public:
    OutputLines(io::OutputFile* file, bool utf8, const RecordSource& source)
        : file_(file), utf8_(utf8), source_(source) {}
    void WriteLine(std::string_view line) {
        if (!utf8_) {
            file_->WriteLine(line);
            return;
        }
        utf8Line_.clear();
        const std::vector<std::string_view>* characters = source_.StandIns();
        if (characters != nullptr && !characters->empty()) {
            AppendWithStandInsAsUtf8(utf8Line_, line, *characters);
        } else {
            AppendCp932AsUtf8(utf8Line_, line);
        }
        file_->WriteLine(utf8Line_);
    }

  private:
    io::OutputFile* file_;
    bool utf8_;
    const RecordSource& source_;
    std::string utf8Line_;
};

// A record as a line of the text file: a CR or LF of its own (kept control characters) as a
// blank, so that no record splits a line.
std::string_view TextLine(std::string_view record, bool lineBreaks, std::string& copy) {
    if (!lineBreaks || record.find_first_of("\r\n") == std::string_view::npos) return record;
    copy.assign(record);
    std::replace(copy.begin(), copy.end(), '\r', ' ');
    std::replace(copy.begin(), copy.end(), '\n', ' ');
    return copy;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A subfolder's name is one level: not empty, no path separator ("/" or "\\").
bool ValidSubdirName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// A folder name from the settings (Shift_JIS) as a native name.
std::string SettingAsFolderName(const std::string& setting) {
    return Cp932ToUtf8(setting);
}

// What the system said, after a message: " (folder: reason)".
std::string SystemCause(const std::string& folder, int code) {
    return " (" + PathToSjis(folder) + ": " + io::ErrorReason(code) + ")";
}

// "<name> を開けません (<folder>: <reason>)" for a file that could not be opened or created.
std::string CannotOpenText(const std::string& path, int code) {
    return PathToSjis(ExtractFileName(path)) + CannotOpenSuffix() + SystemCause(FolderName(path), code);
}

}  // namespace

bool LineRecordSource::SkipRecords(uint64_t n, bool equalLengths) {
    if (n == 0) return true;
    char* text = nullptr;
    size_t length = 0;
    if (equalLengths && reader_.NextInPlace(text, length)) {
        const uint64_t lineBytes = static_cast<uint64_t>(length) + 2;
        // n lines past what any file holds: no offset to look at (the product would wrap).
        if (n > UINT64_MAX / lineBytes) return false;
        const uint64_t at = n * lineBytes;
        char end[2] = {};
        if (at < file_.Size()) {
            file_.Seek(at - 2);
            if (file_.Read(end, 2) == 2 && end[0] == '\r' && end[1] == '\n') {
                reader_.StartAt(at, n);
                return true;
            }
        }
    }
    reader_.Rewind();
    return RecordSource::SkipRecords(n, false);
}

std::string NoSuchRecordText(const std::string& dataPath, uint64_t first) {
    return PathToSjis(ExtractFileName(dataPath)) + Sjis(" に ") + IntToStr(static_cast<long long>(first)) +
           Sjis(" 番目のレコードがありません");
}

std::string RangedPath(const std::string& dataPath, const RecordRange& range) {
    if (range.Whole()) return dataPath;
    std::string tag = "-" + std::to_string(range.first) + "-";
    if (range.count > 0) tag += std::to_string(range.first + range.count - 1);
    const std::string ext = ExtractFileExt(dataPath);
    return ChangeFileExt(dataPath, "") + tag + ext;
}

bool MakeOutputNames(const std::string& dataPath, const Settings& settings, OutputNames& names,
                     bool createFolders, std::string* refusal) {
    const std::string base = ChangeFileExt(ExtractFileName(dataPath), "");
    std::string textDir;
    std::string csvDir;
    std::string eqDir;
    if (settings.SameDirectory) {
        textDir = csvDir = eqDir = ExtractFilePath(dataPath);
    } else {
        auto subdir = [&](const std::string& setting) {
            const std::string name = SettingAsFolderName(setting);
            if (!ValidSubdirName(name)) {
                if (refusal && refusal->empty()) *refusal = NoSubdirText();
                return std::string();
            }
            if (!createFolders) return ExtractFilePath(dataPath) + name;
            int code = 0;
            std::string folder = MakeSaveSubdir(dataPath, name, &code);
            if (folder.empty() && refusal && refusal->empty())
                *refusal = NoSubdirText() + SystemCause(FolderName(dataPath) + name, code);
            return folder;
        };
        if (refusal) refusal->clear();
        textDir = subdir(settings.KanjiTextPath);
        csvDir = subdir(settings.CSVPath);
        if (settings.NeedEqFile) eqDir = subdir(settings.CSVWithEqualPath);
        if (textDir.empty() || csvDir.empty() || (settings.NeedEqFile && eqDir.empty())) return false;
        textDir += kPathSeparator;
        csvDir += kPathSeparator;
        eqDir += kPathSeparator;
    }
    // Beside the data file the names tell the kinds apart; in subfolders only when asked to.
    const bool tagged = settings.SameDirectory || settings.DifferentNameByFileType;
    const std::string code = OutputIsUtf8(settings) ? "UTF8" : "SJIS";
    names.text = textDir + (tagged ? code + "-" + base : base) + ".txt";
    names.csv = csvDir + base + (tagged ? "-" + code + ".csv" : ".csv");
    if (settings.NeedEqFile) {
        names.eq = eqDir + (tagged ? "EQ-" + base + "-" + code + ".csv" : base + ".csv");
        // One subfolder for both CSV files: the EQ file takes the tagged name there.
        if (names.eq == names.csv) names.eq = csvDir + "EQ-" + base + ".csv";
    }
    return true;
}

std::string MakeSaveSubdir(const std::string& dataPath, const std::string& name, int* error) {
    if (!ValidSubdirName(name)) return std::string();
    std::string folder = ExtractFilePath(dataPath) + name;
    if (io::DirectoryExists(folder)) return folder;
    if (io::CreateDirectory(folder)) return folder;
    const int code = errno;
    // Made meanwhile by another run.
    if (io::DirectoryExists(folder)) return folder;
    if (error) *error = code;
    return std::string();
}

std::string LengthMismatchQuestion(uint64_t recordBytes, int64_t layoutBytes) {
    return Sjis("レコードの長さ (") + IntToStr(static_cast<long long>(recordBytes)) +
           Sjis(" バイト) とレイアウトの合計 (") + IntToStr(static_cast<long long>(layoutBytes)) +
           Sjis(" バイト) が違います。変換しますか?");
}

std::string NotRegularFileText(const std::string& path) {
    return PathToSjis(ExtractFileName(path)) + NotRegularSuffix();
}

std::string ChangedDuringRunText(const std::string& path) {
    return PathToSjis(ExtractFileName(path)) + ChangedSuffix();
}

std::string OutputClashMessage(const std::vector<std::string>& outputs,
                               const std::vector<std::string>& inputs) {
    auto name = [](const std::string& path) { return PathToSjis(ExtractFileName(path)); };
    // A device or a pipe at an output name is refused before anything is written.
    for (const std::string& output : outputs) {
        if (io::NotRegularFile(output)) return NotRegularFileText(output);
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (const std::string& input : inputs) {
            if (io::SameFile(outputs[i], input)) {
                return name(outputs[i]) + ReplacesInputText() + name(input) + ReplacesInputSuffix();
            }
        }
        for (size_t j = 0; j < i; ++j) {
            if (io::SameFile(outputs[i], outputs[j])) {
                return name(outputs[j]) + Sjis(" と ") + name(outputs[i]) + SameOutputSuffix();
            }
        }
    }
    return std::string();
}

bool ConvertRecords(ConversionContext& context, const std::string& dataPath, const std::string& recordsPath,
                    const std::vector<std::string>& inputs, const std::vector<std::string>& alsoWritten,
                    io::OutputSet& outputs, const RecordSourceMaker& makeSource) {
    WindowModel& window = context.window;
    FieldTable& table = context.table;
    const Settings& settings = context.settings;

    if (table.LayoutError) return false;
    if (window.Memo1.Count() == 0) {
        window.ShowMessage(NoLayoutText());
        return false;
    }
    if (table.HasCompField) ShiftSpansForMergedRecords(table);

    const std::string dataName = PathToSjis(ExtractFileName(dataPath));

    // Until the output files stand, a refusal leaves the status text as it was.
    const std::string statusBefore = window.Status();
    bool statusTouched = false;
    auto refuse = [&](const std::string& message) {
        if (statusTouched) window.SetStatus(statusBefore);
        window.ShowMessage(message);
        return false;
    };

    io::InputFile input;
    if (const int code = input.TryOpen(recordsPath)) return refuse(CannotOpenText(dataPath, code));
    // A pipe or a device cannot be read twice, and may never end.
    if (!input.IsRegular()) return refuse(NotRegularFileText(dataPath));
    // The file as the run found it: a rewrite of the same size shows in its stamp alone.
    const io::FileStamp stamp = input.Stamp();
    const std::unique_ptr<RecordSource> source =
        makeSource ? makeSource(input) : std::make_unique<LineRecordSource>(input);
    RecordSource& reader = *source;
    char* record = nullptr;  // a line in the reader's buffer
    size_t length = 0;
    const RecordRange range = context.range;
    // Variable records differ in length by their nature.
    const bool sameLength = settings.SameLengthOnly && !reader.VariableLengths();
    if (const std::string fault = reader.SizeFault(); !fault.empty()) return refuse(fault);

    // The input check and the count of the lines, in one reading; for a range, of its lines.
    uint64_t start = 0;  // the file offset of the first record converted
    uint64_t total = 0;
    size_t firstLength = 0;
    bool oneLength = true;  // every record counted has the first one's length
    try {
        if (range.first > 1) {
            if (!reader.SkipRecords(range.first - 1, sameLength)) {
                if (!reader.Leftover().empty()) return refuse(reader.Leftover());
                return refuse(NoSuchRecordText(dataPath, range.first));
            }
            start = reader.Offset();
        }
        while ((range.count == 0 || total < range.count) && reader.Skip(length)) {
            if (total == 0) {
                firstLength = length;
            } else if (length != firstLength) {
                if (sameLength) return refuse(UnequalLinesText(range.first + total, length, range.first, firstLength));
                oneLength = false;
            }
            ++total;
            if (total % kStatusEvery == 0) {
                window.SetProgress(RunPhase::Counting, total, 0);
                statusTouched = true;
            }
        }
    } catch (const LineTooLongError& e) {
        return refuse(e.what());
    } catch (const FileError& e) {
        return refuse(CannotOpenText(dataPath, e.code()));
    }
    // Bytes that make no record: the file is not what the settings say it is, and none of its
    // records is converted.
    if (!reader.Leftover().empty()) return refuse(reader.Leftover());
    if (total == 0 && range.first > 1) return refuse(NoSuchRecordText(dataPath, range.first));
    if (total == 0) return refuse(dataName + EmptySuffix());
    // A range that ends before the file does reads its own records and no more.
    const bool toEnd = range.count == 0 || total < range.count;

    // Lines of a text transfer read by a layout of another length would be cut in the wrong
    // places (merged records are checked by the merge, raw records are cut by the layout).
    if (!makeSource && !GoesThroughMerge(table, settings) && oneLength && !context.allowLengthMismatch) {
        int64_t layoutBytes = 0;
        const size_t count = table.FieldCount();
        for (size_t i = 0; i < count; ++i) layoutBytes += table.entries[i].FieldLength;
        if (layoutBytes != static_cast<int64_t>(firstLength) &&
            !window.Confirm(LengthMismatchQuestion(firstLength, layoutBytes))) {
            if (statusTouched) window.SetStatus(statusBefore);
            return false;
        }
    }

    OutputNames names;
    std::string noFolder;
    if (!MakeOutputNames(RangedPath(dataPath, range), settings, names, true, &noFolder))
        return refuse(noFolder);

    // No output may replace a file the run reads, nor another output.
    std::vector<std::string> written = alsoWritten;
    written.push_back(names.text);
    written.push_back(names.csv);
    if (settings.NeedEqFile) written.push_back(names.eq);
    std::vector<std::string> read = inputs;
    read.insert(read.end(), context.inputs.begin(), context.inputs.end());
    if (!settings.GaijiTable.empty()) read.push_back(Cp932ToUtf8(settings.GaijiTable));
    const std::string clash = OutputClashMessage(written, read);
    if (!clash.empty()) return refuse(clash);

    // The user's table of user-defined characters, for the JIS codes of a text transfer.
    std::unique_ptr<JisGaiji> gaiji;
    if (reader.KanjiAsJis() && !settings.GaijiTable.empty()) {
        try {
            gaiji = std::make_unique<JisGaiji>();
            gaiji->codes = JisUserCodes(LoadGaijiTable(Cp932ToUtf8(settings.GaijiTable)));
        } catch (const AppError& e) {
            return refuse(e.what());
        }
    }

    io::OutputFile* textOut = nullptr;
    io::OutputFile* csvOut = nullptr;
    io::OutputFile* eqOut = nullptr;
    auto create = [&](io::OutputFile*& out, const std::string& path) {
        const int code = outputs.TryAdd(path, out);
        if (code == 0) return true;
        refuse(CannotOpenText(path, code));
        return false;
    };
    if (!create(textOut, names.text) || !create(csvOut, names.csv)) return false;
    if (settings.NeedEqFile && !create(eqOut, names.eq)) return false;

    const bool utf8 = OutputIsUtf8(settings);
    OutputLines textLines(textOut, utf8, reader);
    OutputLines csvLines(csvOut, utf8, reader);
    OutputLines eqLines(eqOut, utf8, reader);
    if (utf8 && settings.Utf8Bom) {
        csvOut->Write(kUtf8Bom);
        if (settings.NeedEqFile) eqOut->Write(kUtf8Bom);
    }

    const HeaderRowsState& headers = context.headers;
    for (int32_t k = 1; context.headerRows && range.first == 1 && k <= headers.HeaderRowCount &&
                        static_cast<size_t>(k) < headers.HeaderRows.size();
         ++k) {
        csvLines.WriteLine(headers.HeaderRows[static_cast<size_t>(k)]);
        if (settings.NeedEqFile) eqLines.WriteLine(headers.HeaderRows[static_cast<size_t>(k)]);
    }
    window.SetProgress(RunPhase::Counting, total, 0);

    // The main pass reads the lines that the count has checked, and no others: a file that
    // changes meanwhile is not converted in part.
    reader.StartAt(start, range.first - 1);
    const bool lineBreaks = reader.LineBreaksInRecords();
    RecordRenderer renderer(table, settings, settings.NeedEqFile, lineBreaks);
    std::string listing;
    std::string textCopy;
    uint64_t lines = 0;
    uint64_t count = 0;
    int64_t listed = 0;
    bool changed = false;
    while ((toEnd || lines < total) && reader.NextInPlace(record, length)) {
        if (++lines > total || (sameLength && length != firstLength)) {
            changed = true;
            break;
        }
        if (settings.IgnoreIfFfhFound && std::memchr(record, 0xFF, length) != nullptr) continue;
        ++count;
        if (count % kStatusEvery == 0) window.SetProgress(RunPhase::Converting, count, total);

        const bool list = listed < settings.DisplayLineNum;
        if (list && settings.ShowKanjiStr)
            WrappedSpans(std::string_view(record, length), table.spans, listing);
        if (reader.KanjiAsJis()) ConvertSpans(record, length, table.spans, gaiji.get());
        const std::string_view converted(record, length);
        const std::string_view textLine = TextLine(converted, lineBreaks, textCopy);
        textLines.WriteLine(textLine);
        if (list) {
            const std::string_view shown = settings.ShowKanjiStr ? std::string_view(listing) : textLine;
            if (reader.StandIns() != nullptr) {
                window.Memo2.Add(StandInsAsSjis(shown));
            } else {
                window.Memo2.Add(shown);
            }
            ++listed;
        }
        renderer.RenderRecordFields(converted);
        csvLines.WriteLine(renderer.Csv());
        if (settings.NeedEqFile) eqLines.WriteLine(renderer.Eq());
    }
    if (count > 0) window.SetProgress(RunPhase::Converting, count, total);
    if (changed || lines != total || !reader.Leftover().empty() || io::StampOf(recordsPath) != stamp) {
        window.ShowMessage(dataName + ChangedSuffix());
        return false;
    }
    input.Close();
    window.Memo2.SetModified(false);
    context.outcome.records = count;
    context.outcome.files = {names.text, names.csv};
    if (settings.NeedEqFile) context.outcome.files.push_back(names.eq);
    if (gaiji != nullptr && gaiji->missing > 0) {
        RecordMessages messages(window);
        messages.GaijiMissing(gaiji->missing);
        messages.Finish();
    }
    return true;
}

void ConvertDataFile(ConversionContext& context, const std::string& dataPath) {
    ConvertDataFile(context, dataPath, RecordSourceMaker());
}

void ConvertDataFile(ConversionContext& context, const std::string& dataPath,
                     const RecordSourceMaker& makeSource) {
    io::OutputSet outputs;
    if (ConvertRecords(context, dataPath, dataPath, {dataPath}, {}, outputs, makeSource))
    {
        CommitOutputs(context.window, outputs);
        context.outcome.committed = true;
    }
}

void CommitOutputs(WindowModel& window, io::OutputSet& outputs) {
    // While another run commits into one of the folders, the status says what the run waits for;
    // the status of the run comes back once it has gone on.
    const std::string before = window.Status();
    bool waited = false;
    try {
        outputs.Commit([&](const std::string& folder) {
            waited = true;
            window.SetStatus(LockWaitText(folder));
        });
    } catch (...) {
        if (waited) window.SetStatus(before);
        throw;
    }
    if (waited) window.SetStatus(before);
}

std::string LockWaitText(const std::string& folder) {
    // The lock's folder ("dir/", "." for the current one) as messages name folders.
    return PathToSjis(FolderName(folder == "." ? std::string() : folder)) + Sjis(" の書き込みを待っています");
}

bool GoesThroughMerge(const FieldTable& table, const Settings& settings) {
    return !RawEbcdicInput(settings) && (table.HasCompField || table.LayoutRecordLength > 0);
}

void ConvertWithDispatch(ConversionContext& context, const std::string& dataPath) {
    // The parse has named the line it could not read: the merge is not started either, so that
    // no message about records that cannot fit the broken layout follows.
    if (context.table.LayoutError) return;
    const Settings& settings = context.settings;
    EbcdicCodePage codePage = EbcdicCodePage::None;
    if (!ParseInputCodePage(settings.InputCodePage, codePage)) {
        context.window.ShowMessage(UnknownInputCodePageText(settings.InputCodePage));
        return;
    }
    if (!KnownOutputEncoding(settings.OutputEncoding)) {
        context.window.ShowMessage(Sjis("出力のエンコーディング ") + settings.OutputEncoding +
                                   Sjis(" は扱えません"));
        return;
    }
    if (const std::string refused = InputKindRefusal(dataPath, settings); !refused.empty()) {
        context.window.ShowMessage(refused);
        return;
    }
    if (codePage != EbcdicCodePage::None) {
        ConvertEbcdicFile(context, dataPath, codePage);
        return;
    }
    if (GoesThroughMerge(context.table, settings)) {
        MergePackedFields(context, dataPath);
    } else {
        ConvertDataFile(context, dataPath);
    }
}

}  // namespace mirotaba
