// A whole conversion through the data-file command of a headless main window: any layout, any
// data file and binary transfer, any settings that choose what the run does.
//
// Input: two flag bytes, the layout text, the separator line, the data file, the separator line,
// the binary transfer (left out when flag bit 15 is set).
//
// Checked: a file error is the only error box, and only for a missing binary transfer; no file
// stays open; the data file and the binary transfer stay as they were and nothing but the outputs
// is left beside them (no temporary); the merged file holds whole records only, each with the width the layout gives it;
// the SJIS text file holds every record (those with a byte 0xFF left out when asked) with its
// kanji spans converted pair by pair, and the CSV and EQ files hold what a plain value-by-value
// rendering of those records gives.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "common/fileio.h"
#include "fuzz_support.h"
#include "reference.h"
#include "support/fake_window.h"

namespace mirotaba::fuzz {
namespace {

// The subfolder names the settings may give: none, plain ones, one with a separator, a parent.
const char* const kFolders[] = {"", "out", "csv", "a\\b", ".."};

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

// The lines of a written file, which must be the expected lines each ended by CR LF.
void CheckLines(const std::string& path, const std::vector<std::string>& expected, const char* what) {
    std::string text;
    FUZZ_CHECK(GetFile(path, text), what);
    std::string want;
    for (const std::string& line : expected) want += line + "\r\n";
    if (text != want) std::fprintf(stderr, "%s differs\n", path.c_str());
    FUZZ_CHECK(text == want, what);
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

    // The inputs stay as they were, and nothing but the outputs is left (no temporary).
    std::string after;
    FUZZ_CHECK(GetFile(dataPath, after) && after == parts[1], "the data file is never replaced");
    if (withBinary) FUZZ_CHECK(GetFile(binPath, after) && after == parts[2], "the binary transfer is never replaced");
    const std::string work = Scratch::Get().File("work");
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(work, ec)) {
        if (e.is_directory()) continue;
        const std::string name = e.path().filename().string();
        bool known = false;
        for (const char* output : {"D.txt", "D.bin", "D.tmp", "SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv", "D.csv",
                                   "EQ-D.csv"}) {
            known = known || name == output;
        }
        if (!known) std::fprintf(stderr, "left: %s\n", e.path().string().c_str());
        FUZZ_CHECK(known, "no temporary is left");
    }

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
    std::string source;
    GetFile(merged ? mergedPath : dataPath, source);
    std::vector<std::string> records;
    for (std::string& r : SplitRecords(source)) {
        if (!s.IgnoreIfFfhFound || r.find('\xFF') == std::string::npos) records.push_back(std::move(r));
    }
    if (text.empty() && !records.empty()) return;  // refused before the first record (messages tell)

    // Each record with its kanji spans converted (the run has moved them for merged records), and
    // its CSV and EQ lines as the plain rendering gives them.
    const Reference reference{table, s};
    std::vector<std::string> csv;
    std::vector<std::string> eq;
    for (std::string& r : records) {
        ConvertSpansByPairs(r, table.spans);
        csv.emplace_back();
        eq.emplace_back();
        reference.Render(r, csv.back(), eq.back());
    }
    CheckLines(textPath, records, "the SJIS text file holds the converted records");
    CheckLines(folder + "D-SJIS.csv", csv, "the CSV file holds the rendered records");
    if (s.NeedEqFile) CheckLines(folder + "EQ-D-SJIS.csv", eq, "the EQ file holds the rendered records");
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirotaba::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
