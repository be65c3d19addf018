// A whole conversion through the data-file command of a headless main window: any layout, any
// data file and binary transfer, any settings that choose what the run does.
//
// Input: two flag bytes, the layout text, the separator line, the data file, the separator line,
// the binary transfer (left out when flag bit 15 is set).
//
// Checked: a file error is the only error box, and only for a missing binary transfer; no file
// stays open; the merged file holds whole records only, each with the width the layout gives it;
// the SJIS text file has one line per converted record, each as long as the record it came from;
// the CSV and EQ files have one line per record, each split into one field per layout field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "common/fileio.h"
#include "common/textfile.h"
#include "fuzz_support.h"
#include "support/fake_window.h"

namespace mirotaba::fuzz {
namespace {

// The subfolder names the settings may give: none, plain ones, one with a separator, a parent.
const char* const kFolders[] = {"", "out", "csv", "a\\b", ".."};

// The records of a text file as the conversion run reads them.
std::vector<std::string> Records(const std::string& path) {
    std::vector<std::string> records;
    io::InputFile in;
    if (in.TryOpen(path) != 0) return records;
    LineReader reader(in, LineReader::EofMark::LastByteOnly);
    for (std::string line; reader.Next(line);) records.push_back(line);
    return records;
}

// The width of a merged record: every non-COMP field, and each COMP-3 field with its sign.
int64_t MergedWidth(const FieldTable& table) {
    int64_t width = 0;
    for (size_t i = 0; i < table.FieldCount(); ++i) {
        const FieldEntry& e = table.entries[i];
        if (e.FieldComp == -1) width += e.FieldLength;
        if (e.FieldComp == 3) width += int64_t{e.FieldLength} + 1;
    }
    return width;
}

void CheckCsvFile(const std::string& path, size_t records, size_t fields) {
    std::string text;
    FUZZ_CHECK(GetFile(path, text), "the CSV file is there");
    std::vector<std::string_view> lines;
    FUZZ_CHECK(CrLfLines(text, lines), "the CSV file is made of CR LF lines");
    FUZZ_CHECK(lines.size() == records, "one CSV line per record");
    std::vector<CsvField> split;
    for (std::string_view line : lines) {
        FUZZ_CHECK(SplitCsv(line, split), "a CSV line is well formed");
        FUZZ_CHECK(split.size() == fields, "one CSV field per layout field");
    }
}

void Check(std::string_view data) {
    const int descriptors = OpenDescriptors();
    const uint8_t low = TakeByte(data);
    const uint8_t high = TakeByte(data);
    const std::vector<std::string> parts = SplitParts(data, 3);

    const std::string folder = Scratch::Get().FreshFolder("work/data");
    const std::string dataPath = folder + "D.txt";
    const std::string binPath = folder + "D.bin";
    PutFile(dataPath, parts[1]);
    const bool withBinary = (high & 0x80) == 0;
    if (withBinary) PutFile(binPath, parts[2]);

    test::FakeWindowOps ops;
    TForm1 form(ops, Scratch::Get().File("mirotaba"));
    Settings& s = form.Config;
    s = DefaultSettings();
    s.SameLengthOnly = low & 1;
    s.IgnoreIfFfhFound = low & 2;
    s.ShowKanjiStr = low & 4;
    s.NeedEqFile = low & 8;
    s.RightTrim = low & 16;
    s.AllQuote = low & 32;
    s.TrimLeadingZero = low & 64;
    s.Comma2Period = low & 128;
    s.SameDirectory = high & 1;
    s.DifferentNameByFileType = high & 2;
    s.DisplayLineNum = (high >> 2) & 3;
    s.KanjiTextPath = kFolders[(high >> 4) % 5];
    s.CSVPath = kFolders[((high >> 4) + 1) % 5];
    s.CSVWithEqualPath = kFolders[(high >> 5) % 5];

    form.Memo1().SetText(parts[0]);
    ops.QueueFile(dataPath);
    form.Run(&TForm1::Open1Click);

    FUZZ_CHECK(OpenDescriptors() == descriptors, "every file is closed");
    for (const auto& error : ops.errors) {
        FUZZ_CHECK(!withBinary, "no error box when every file can be read and written");
        FUZZ_CHECK(error.first.rfind("Cannot open file", 0) == 0, "the missing binary transfer is named");
    }
    FUZZ_CHECK(form.Memo2().Count() <= s.DisplayLineNum, "the listing shows at most DisplayLineNum records");

    const FieldTable& table = form.Fields;
    const bool merged = table.HasCompField || table.LayoutRecordLength > 0;
    const std::string mergedPath = folder + "D.tmp";
    std::string mergedText;
    if (merged && GetFile(mergedPath, mergedText)) {
        const int64_t width = MergedWidth(table) + 2;
        FUZZ_CHECK(static_cast<int64_t>(mergedText.size()) % width == 0,
                   "the merged file holds whole records");
    }

    // The outputs, when the run wrote them (same-folder names only: the subfolders vary).
    if (!s.SameDirectory) return;
    const std::string textPath = folder + "SJIS-D.txt";
    std::string text;
    if (!GetFile(textPath, text)) return;
    std::vector<std::string> input = Records(merged ? mergedPath : dataPath);
    if (s.IgnoreIfFfhFound) {
        std::vector<std::string> kept;
        for (std::string& r : input) {
            if (r.find('\xFF') == std::string::npos) kept.push_back(std::move(r));
        }
        input.swap(kept);
    }
    std::vector<std::string_view> lines;
    if (text.empty() && !input.empty()) return;  // refused before the first record (messages tell)
    FUZZ_CHECK(CrLfLines(text, lines), "the SJIS text file is made of CR LF lines");
    // Records hold no CR, and the converter writes none: the lines match the records one to one.
    FUZZ_CHECK(lines.size() == input.size(), "one SJIS line per record");
    for (size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].size() == input[i].size(), "a converted record keeps its length");
    }
    if (table.FieldCount() > 0) {
        CheckCsvFile(folder + "D-SJIS.csv", input.size(), table.FieldCount());
        if (s.NeedEqFile) CheckCsvFile(folder + "EQ-D-SJIS.csv", input.size(), table.FieldCount());
    }
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirotaba::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
