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
#include "convert/record_writer.h"
#include "convert/render.h"
#include "convert/run_plan.h"

namespace mirotaba {

namespace {

const std::string& NoLayoutText() {
    static const std::string text = Sjis("桁数設定がありません");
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

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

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

std::string LengthMismatchQuestion(uint64_t recordBytes, int64_t layoutBytes) {
    return Sjis("レコードの長さ (") + IntToStr(static_cast<long long>(recordBytes)) +
           Sjis(" バイト) とレイアウトの合計 (") + IntToStr(static_cast<long long>(layoutBytes)) +
           Sjis(" バイト) が違います。変換しますか?");
}

bool ConvertRecords(ConversionContext& context, const RunPlan& plan, const std::string& recordsPath,
                    const std::vector<std::string>& inputs, const std::vector<std::string>& alsoWritten,
                    io::OutputSet& outputs, RecordMessages* rawMessages) {
    WindowModel& window = context.window;
    const std::string& dataPath = plan.dataPath;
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
    std::unique_ptr<RecordSource> source;
    if (plan.route == RecordRoute::Raw) {
        source = std::make_unique<EbcdicRecordSource>(input, *plan.decoder, plan.rdw, *rawMessages, plan.keepControls);
    } else {
        source = std::make_unique<LineRecordSource>(input);
    }
    RecordSource& reader = *source;
    char* record = nullptr;  // a line in the reader's buffer
    size_t length = 0;
    const RecordRange range = plan.range;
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
    if (plan.askLength && oneLength && !context.allowLengthMismatch) {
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
        if (plan.gaiji == nullptr) return refuse(plan.gaijiFault);
        gaiji = std::make_unique<JisGaiji>();
        gaiji->codes = JisUserCodes(*plan.gaiji);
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

    if (plan.bom) {
        csvOut->Write(kUtf8Bom);
        if (settings.NeedEqFile) eqOut->Write(kUtf8Bom);
    }
    const bool lineBreaks = reader.LineBreaksInRecords();
    RecordWriter writer(table, settings, {textOut, csvOut, settings.NeedEqFile ? eqOut : nullptr}, plan.utf8,
                        lineBreaks, plan.threads);

    const HeaderRowsState& headers = context.headers;
    for (int32_t k = 1; plan.headerRows && range.first == 1 && k <= headers.HeaderRowCount &&
                        static_cast<size_t>(k) < headers.HeaderRows.size();
         ++k) {
        writer.WriteHeaderRow(headers.HeaderRows[static_cast<size_t>(k)]);
    }
    window.SetProgress(RunPhase::Counting, total, 0);

    // The main pass reads the lines that the count has checked, and no others: a file that
    // changes meanwhile is not converted in part. What it shows comes after the records before
    // have been written (writer.Settle), as when each record is written at once.
    reader.StartAt(start, range.first - 1);
    // The counting pass has looked at every byte of these records for record ends; a file that
    // changes in between fails the check of its stamp at the end, and nothing is committed.
    if (oneLength) reader.RecordsSeenBefore();
    struct SettleBeforeMessages {
        RecordMessages* messages;
        ~SettleBeforeMessages() {
            if (messages != nullptr) messages->SetBeforeShow(nullptr);
        }
    } settleBeforeMessages{rawMessages};
    if (rawMessages != nullptr) rawMessages->SetBeforeShow([&writer] { writer.Settle(); });
    // The characters of a record's stand-ins go to the outputs only when they are UTF-8.
    const bool standInsNeeded = plan.utf8;
    // The kanji spans' bytes in a record of the first record's length (nearly every record, and
    // every one under SameLengthOnly), worked out once; from the last span to the first, as
    // ConvertSpans goes.
    const bool kanjiAsJis = reader.KanjiAsJis();
    std::vector<std::pair<size_t, size_t>> firstSpans;
    for (size_t k = table.spans.size(); k-- > 0;) {
        size_t begin = 0;
        size_t end = 0;
        if (SpanBytes(table.spans[k], firstLength, begin, end)) firstSpans.emplace_back(begin, end - begin);
    }
    std::string listing;
    uint64_t lines = 0;
    uint64_t count = 0;
    int64_t listed = 0;
    bool changed = false;
    try {
        while ((toEnd || lines < total) && reader.NextInPlace(record, length)) {
            if (++lines > total || (sameLength && length != firstLength)) {
                changed = true;
                break;
            }
            if (settings.IgnoreIfFfhFound && std::memchr(record, 0xFF, length) != nullptr) continue;
            ++count;
            if (count % kStatusEvery == 0) {
                writer.Settle();
                window.SetProgress(RunPhase::Converting, count, total);
            }

            const bool list = listed < settings.DisplayLineNum;
            if (list && settings.ShowKanjiStr)
                WrappedSpans(std::string_view(record, length), table.spans, listing);
            if (kanjiAsJis) {
                if (gaiji == nullptr && length == firstLength) {
                    for (const auto& [begin, bytes] : firstSpans) nkf::ConvertSpanInPlace(record + begin, bytes);
                } else {
                    ConvertSpans(record, length, table.spans, gaiji.get());
                }
            }
            const std::string_view converted(record, length);
            if (!list) {
                writer.Write(converted, standInsNeeded ? reader.StandIns() : nullptr);
                continue;
            }
            writer.WriteListed(converted, standInsNeeded ? reader.StandIns() : nullptr, [&](std::string_view textLine) {
                const std::string_view shown = settings.ShowKanjiStr ? std::string_view(listing) : textLine;
                if (reader.StandIns() != nullptr) {
                    window.Memo2.Add(StandInsAsSjis(shown));
                } else {
                    window.Memo2.Add(shown);
                }
            });
            ++listed;
        }
        writer.Settle();
    } catch (...) {
        // A failure of the writing of an earlier record came first.
        writer.Settle();
        throw;
    }
    if (count > 0) window.SetProgress(RunPhase::Converting, count, total);
    if (changed || lines != total || !reader.Leftover().empty() || io::StampOf(recordsPath) != stamp) {
        window.ShowMessage(ChangedDuringRunText(dataPath));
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

}  // namespace mirotaba
