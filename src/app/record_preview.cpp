#include "app/record_preview.h"

#include <algorithm>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/quiet_window.h"
#include "common/strutil.h"
#include "common/textfile.h"
#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "convert/merge.h"
#include "convert/nkf.h"
#include "convert/record_messages.h"
#include "convert/render.h"
#include "convert/run_plan.h"
#include "layout/layout_parse.h"

namespace mirotaba {

namespace {

// The bytes a field takes in a record of the data file: a COMP-3 field its packed bytes; other
// COMP kinds nothing (the merge takes nothing for them).
int64_t FileWidth(const FieldEntry& e) {
    if (e.FieldComp == -1) return e.FieldLength;
    if (e.FieldComp == 3) return PackedBytes(e.FieldLength);
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The last byte of a signed zoned number: a digit, or a sign byte that carries one.
bool IsZonedLast(char c) {
    return IsDigit(c) || IsZonedSignByte(c);
}

// Whether a number's bytes hold something the CSV cannot read as a number. A merged packed field
// is its sign ("+" or "-") and digits: a bad half byte shows as "?" or a sign among the digits,
// a missing sign nibble as a digit in front.
bool BadNumber(std::string_view v, const PreviewColumn& column, bool mergedPacked) {
    if (v.empty()) return false;
    if (mergedPacked) {
        if (v[0] != '+' && v[0] != '-') return true;
        return !std::all_of(v.begin() + 1, v.end(), IsDigit);
    }
    if (column.isSigned && column.sign != SignPlace::Trailing) {
        // A sign byte of its own ("+" or "-") in front or behind, or one in the first digit's zone.
        const bool leading = column.sign != SignPlace::TrailingSeparate;
        const char sign = leading ? v.front() : v.back();
        if (column.sign == SignPlace::Leading ? !(sign == ' ' || IsZonedLast(sign))
                                              : !(sign == '+' || sign == '-' || sign == ' ')) {
            return true;
        }
        v = leading ? v.substr(1) : v.substr(0, v.size() - 1);
        return !std::all_of(v.begin(), v.end(), [](char c) { return IsDigit(c) || c == ' '; });
    }
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        if (!IsDigit(v[i]) && v[i] != ' ') return true;
    }
    const char last = v.back();
    return !(last == ' ' || (column.isSigned ? IsZonedLast(last) : IsDigit(last)));
}

std::string_view Slice(std::string_view record, size_t from, size_t length) {
    if (from >= record.size()) return {};
    return record.substr(from, length);
}

// Fills the cells of a record: its kanji fields converted (unless decoded already), rendered
// into a CSV line by the settings, the line split into values.
void FillCells(PreviewRecord& record, const std::vector<PreviewColumn>& columns, RecordRenderer& renderer,
               bool merged, bool kanjiAsJis = true) {
    std::string converted = record.text;
    for (const PreviewColumn& column : columns) {
        if (!kanjiAsJis || !column.kanji || column.from >= converted.size()) continue;
        nkf::ConvertSpanInPlace(converted.data() + column.from,
                                std::min(column.cells, converted.size() - column.from));
    }
    renderer.RenderRecordFields(converted);
    std::vector<std::string> values = SplitCsvLine(renderer.Csv());
    record.cells.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const PreviewColumn& column = columns[i];
        PreviewCell& cell = record.cells[i];
        if (column.packed && !merged) {
            // Without the binary transfer a packed field is only bytes.
            cell.value = HexBytes(record.FieldBytes(column));
            continue;
        }
        if (i < values.size()) cell.value = std::move(values[i]);
        if (column.numeric || column.packed) {
            cell.error = BadNumber(Slice(converted, column.from, column.cells), column, column.packed);
        }
    }
}

// The first lines of a data file (one more than asked, to tell whether the file goes on).
std::vector<std::string> FirstLines(const std::string& path, size_t count) {
    io::InputFile file(path);
    LineReader reader(file, LineReader::EofMark::LastByteOnly);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() <= count && reader.Next(line)) lines.push_back(line);
    return lines;
}

// The first bytes of a file, at most count.
std::string FirstBytes(const std::string& path, size_t count) {
    io::InputFile file(path);
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
        const size_t n = file.Read(bytes.data() + got, count - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

std::string PreviewColumn::Heading() const {
    std::string heading = name;
    if (!heading.empty()) heading += '\n';
    AppendInt(heading, start);
    heading += '-';
    AppendInt(heading, End());
    heading += ' ';
    heading += kind;
    return heading;
}

std::string PreviewRecord::FieldBytes(const PreviewColumn& column) const {
    if ((column.packed || raw) && !binary.empty()) {
        return std::string(
            Slice(binary, static_cast<size_t>(column.start - 1), static_cast<size_t>(column.width)));
    }
    return std::string(Slice(text, column.from, column.cells));
}

std::vector<std::string> HeaderNames(const HeaderRowsState& headers) {
    std::vector<std::string> names;
    const int32_t deepest = std::min<int32_t>(headers.HeaderRowCount, kHeaderLevels - 1);
    for (int32_t level = deepest; level >= 1; --level) {
        const std::vector<std::string> cells = SplitCsvLine(headers.HeaderRows[static_cast<size_t>(level)]);
        if (cells.size() > names.size()) names.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (names[i].empty()) names[i] = cells[i];
        }
    }
    return names;
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> values;
    if (line.empty()) return values;
    size_t i = 0;
    for (;;) {
        std::string value;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] != '"') {
                    value += line[i++];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    value += '"';
                    i += 2;
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < line.size() && line[i] != ',') value += line[i++];
        values.push_back(std::move(value));
        if (i >= line.size()) break;
        ++i;  // the comma
    }
    return values;
}

std::string HexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) hex += ' ';
        const auto b = static_cast<unsigned char>(bytes[i]);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

std::vector<PreviewColumn> LayoutColumns(const FieldTable& table, const std::vector<std::string>& layoutLines,
                                         const HeaderRowsState& headers) {
    const std::vector<std::string> names = HeaderNames(headers);
    std::vector<PreviewColumn> columns;
    int64_t start = 1;
    size_t from = 0;
    for (size_t i = 0, count = table.FieldCount(); i < count; ++i) {
        const FieldEntry& e = table.entries[i];
        PreviewColumn column;
        column.line = static_cast<int32_t>(i);
        if (i < layoutLines.size()) column.kind = std::string(Trim(layoutLines[i]));
        if (i < names.size()) column.name = names[i];
        column.start = start;
        column.width = FileWidth(e);
        column.from = from;
        column.cells = static_cast<size_t>(MergedWidth(e));
        column.packed = e.FieldComp == 3;
        column.numeric = e.FieldIsNumeric;
        column.isSigned = e.FieldIsSigned;
        column.sign = e.FieldSign;
        column.kanji = !column.kind.empty() && (column.kind[0] == 'N' || column.kind[0] == 'n');
        start += column.width;
        from += column.cells;
        columns.push_back(std::move(column));
    }
    return columns;
}

namespace {

// The first records of a raw EBCDIC data file, decoded into the records the conversion renders;
// each keeps its raw bytes for the hexadecimal line.
void ReadRawRecords(RecordPreview& preview, const FieldTable& table, const RunPlan& plan, const Settings& settings,
                    size_t maxRecords) {
    const EbcdicDecoder& decoder = *plan.decoder;
    FieldTable decoded = table;
    MarkBinaryFieldsPacked(decoded);
    // The columns by the raw record: a binary field takes its 2, 4 or 8 bytes there and shows its
    // sign and digits as a merged packed field does.
    int64_t start = 1;
    size_t from = 0;
    for (size_t i = 0; i < preview.columns.size(); ++i) {
        PreviewColumn& column = preview.columns[i];
        column.start = start;
        column.width = static_cast<int64_t>(decoder.FieldRawBytes(i));
        column.from = from;
        column.cells = static_cast<size_t>(MergedWidth(decoded.entries[i]));
        column.packed = decoded.entries[i].FieldComp == 3;
        start += column.width;
        from += column.cells;
    }
    preview.recordLength = static_cast<int64_t>(decoder.RecordBytes());
    preview.inputCodePage = settings.InputCodePage;
    preview.variableRecords = plan.rdw;

    QuietWindow quiet;
    RecordMessages messages(quiet.model);
    io::InputFile file(preview.dataPath);
    EbcdicRecordSource source(file, decoder, plan.rdw, messages, plan.keepControls);
    struct Span {
        uint64_t from;
        uint64_t to;
    };
    std::vector<Span> spans;
    std::vector<std::string> texts;
    char* record = nullptr;
    size_t length = 0;
    for (;;) {
        const uint64_t from = source.Offset();
        if (spans.size() > maxRecords || !source.NextInPlace(record, length)) break;
        spans.push_back({from, source.Offset()});
        texts.emplace_back(record, length);
    }
    preview.moreRecords = spans.size() > maxRecords;
    if (!preview.moreRecords) preview.leftover = source.Leftover();
    spans.resize(std::min(spans.size(), maxRecords));
    const std::string raw = FirstBytes(preview.dataPath, spans.empty() ? 0 : spans.back().to);
    const size_t word = plan.rdw ? 4 : 0;  // the record descriptor word
    RecordRenderer renderer(decoded, settings, true, plan.keepControls);
    for (size_t k = 0; k < spans.size(); ++k) {
        PreviewRecord r;
        r.number = k + 1;
        r.text = std::move(texts[k]);
        r.raw = true;
        r.binary = std::string(Slice(raw, static_cast<size_t>(spans[k].from) + word,
                                     static_cast<size_t>(spans[k].to - spans[k].from) - word));
        r.wrongLength = static_cast<int64_t>(r.binary.size()) != preview.recordLength;
        FillCells(r, preview.columns, renderer, true, false);
        preview.records.push_back(std::move(r));
    }
}

}  // namespace

RecordPreview ReadRecordPreview(const std::string& dataPath, const FieldTable& table,
                                const std::vector<std::string>& layoutLines, const HeaderRowsState& headers,
                                const Settings& settings, size_t maxRecords) {
    // The plan a conversion of the file would take, with the records shown in the window's code.
    const RunPlan plan = PlanRun(table, settings, dataPath, RecordRange{}, true, PlanFor::Preview);
    if (!plan.refusal.empty()) throw AppError(plan.refusal);
    RecordPreview preview;
    preview.dataPath = dataPath;
    preview.columns = LayoutColumns(table, layoutLines, headers);
    for (const PreviewColumn& column : preview.columns) preview.recordLength += column.width;
    if (plan.route == RecordRoute::Raw) {
        ReadRawRecords(preview, table, plan, settings, maxRecords);
        return preview;
    }

    const bool packedLayout = plan.route == RecordRoute::Merge;
    const std::string binaryPath = ChangeFileExt(dataPath, ".bin");
    if (packedLayout && io::FileExists(binaryPath)) {
        preview.merged = true;
        std::vector<MergedSample> samples = MergeFirstRecords(dataPath, table, maxRecords + 1);
        preview.moreRecords = samples.size() > maxRecords;
        samples.resize(std::min(samples.size(), maxRecords));
        const auto binaryLength = static_cast<size_t>(preview.recordLength);
        const std::string binary = FirstBytes(binaryPath, binaryLength * samples.size());
        RecordRenderer renderer(table, settings);
        for (size_t k = 0; k < samples.size(); ++k) {
            PreviewRecord record;
            record.number = k + 1;
            record.text = std::move(samples[k].merged);
            record.binary = std::string(Slice(binary, k * binaryLength, binaryLength));
            record.wrongLength = samples[k].wrongLength;
            FillCells(record, preview.columns, renderer, true);
            preview.records.push_back(std::move(record));
        }
        return preview;
    }

    // The text transfer alone. Without its binary transfer a packed field is read as the bytes
    // it takes there.
    FieldTable plain = table;
    if (packedLayout) {
        preview.missingBinary = true;
        for (size_t i = 0, count = plain.FieldCount(); i < count; ++i) {
            FieldEntry& e = plain.entries[i];
            if (e.FieldComp == 3) e = FieldEntry{PackedBytes(e.FieldLength), 0, -1, false, false};
        }
        for (PreviewColumn& column : preview.columns) {
            column.from = static_cast<size_t>(column.start - 1);
            column.cells = static_cast<size_t>(column.width);
        }
    }
    std::vector<std::string> lines = FirstLines(dataPath, maxRecords);
    preview.moreRecords = lines.size() > maxRecords;
    lines.resize(std::min(lines.size(), maxRecords));
    RecordRenderer renderer(plain, settings);
    for (size_t k = 0; k < lines.size(); ++k) {
        PreviewRecord record;
        record.number = k + 1;
        record.text = std::move(lines[k]);
        record.wrongLength = static_cast<int64_t>(record.text.size()) != preview.recordLength;
        FillCells(record, preview.columns, renderer, false);
        preview.records.push_back(std::move(record));
    }
    return preview;
}

std::vector<GutterLine> LayoutGutter(const std::vector<std::string>& layoutLines,
                                     const HeaderRowsState& headers) {
    const std::vector<std::string> names = HeaderNames(headers);
    std::vector<GutterLine> gutter(layoutLines.size());
    int64_t start = 1;
    for (size_t i = 0; i < layoutLines.size(); ++i) {
        if (layoutLines[i].empty()) break;  // an empty line ends the layout
        QuietWindow quiet;
        quiet.model.Memo1.Add(layoutLines[i]);
        FieldTable table;
        ParseLayout(quiet.model, table);
        GutterLine& line = gutter[i];
        if (table.LayoutError) {
            line.error = true;
            continue;
        }
        const FieldEntry e = table.At(0);
        if (e.FieldLength <= 0) continue;  // an "L" line or a line that describes no field
        line.field = true;
        line.start = start;
        // Where the field stands in the host's record: a binary field takes its 2, 4 or 8 bytes.
        line.width = StoredBytes(e);
        if (i < names.size()) line.name = names[i];
        start += line.width;
    }
    return gutter;
}

}  // namespace mirotaba
