// Raw EBCDIC records: any layout, any bytes, any of the code pages, fixed or variable records.
//
// Input: one flag byte (code page: value mod 5, 930 939 1390 1399 037; 8: variable records led by a
// descriptor word; 16: UTF-8 output; 32: control characters kept; 64: a table of user-defined
// characters), the layout text, the separator line, then the raw file.
//
// Checked: a whole fixed record decodes to the merged record's width (every field at its width
// in a merged record: text, kanji and zoned fields at their bytes, packed and binary fields at
// sign and digits), so the rendering cuts it where the text transfer would have been cut; a
// record of any length decodes to DecodedLength bytes; the counting pass (lengths only) and the
// main pass (decoded records) see the same records and stop at the same leftover, which lies
// within the file. The characters: a record holds as many stand-ins as the decoder gives characters
// for them, and nothing else of theirs; without kept control characters no record holds a CR or an
// LF (no record may split a line of an output).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio.h"
#include "convert/ebcdic.h"
#include "convert/record_messages.h"
#include "fuzz_support.h"
#include "layout/layout_parse.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace mirotaba::fuzz {
namespace {

// User-defined characters: the area's edges, a character Shift_JIS lacks, a code outside the area.
constexpr char kGaiji[] = "6941 FA40\n72EB 髙\n7FFE U+20BB7\n4541 F040 U+E000\n";

constexpr EbcdicCodePage kPages[] = {EbcdicCodePage::Cp930, EbcdicCodePage::Cp939, EbcdicCodePage::Cp1390,
                                     EbcdicCodePage::Cp1399, EbcdicCodePage::Cp037};

void Check(std::string_view data) {
    const uint8_t flags = TakeByte(data);
    const std::vector<std::string> parts = SplitParts(data, 2);
    test::FakeWindow w;
    w.model.Memo1.SetText(parts[0]);
    FieldTable table;
    ParseLayout(w.model, table, true);
    if (table.LayoutError) return;
    const size_t fieldCount = table.FieldCount();
    int64_t mergedWidth = 0;
    for (size_t i = 0; i < fieldCount; ++i) {
        const FieldEntry& e = table.entries[i];
        // Floating-point kinds take nothing and give nothing.
        if (e.FieldComp != -1 && e.FieldComp != 0 && e.FieldComp != 3 && e.FieldComp != 4 && e.FieldComp != 5)
            return;
        // A number as its sign and digits (COMP-5: as many as its bytes hold).
        mergedWidth += e.FieldComp == -1 ? e.FieldLength : int64_t{DecodedBinaryDigits(e)} + 1;
    }
    if (mergedWidth > (1 << 16)) return;  // keep the inputs small

    GaijiTable gaiji;
    std::string error;
    FUZZ_CHECK(ParseGaijiTable(kGaiji, gaiji, error), "the table of user-defined characters reads");
    EbcdicTextOptions options;
    options.unicode = (flags & 16) != 0;
    options.keepControls = (flags & 32) != 0;
    if (flags & 64) options.gaiji = &gaiji;
    const EbcdicDecoder decoder(table, TablesFor(kPages[flags % 5]), options);
    FUZZ_CHECK(decoder.DecodedBytes() == static_cast<size_t>(mergedWidth),
               "a whole record has the merged width");
    RecordMessages messages(w.model);
    const std::string& raw = parts[1];
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    std::string out;
    std::vector<std::string_view> characters;
    for (size_t n : {raw.size(), std::min(raw.size(), decoder.RecordBytes())}) {
        decoder.Decode(bytes, n, out, messages, &characters);
        FUZZ_CHECK(out.size() == decoder.DecodedLength(n), "a record decodes to DecodedLength bytes");
        const auto standIns = static_cast<size_t>(std::count(out.begin(), out.end(), kStandIn));
        FUZZ_CHECK(standIns == characters.size(), "every stand-in has its character");
        FUZZ_CHECK(options.unicode || standIns == 0, "Shift_JIS output has no stand-ins");
        FUZZ_CHECK(options.keepControls || out.find_first_of("\r\n") == std::string::npos,
                   "no line break of its own in a record");
        std::string utf8;
        AppendWithStandInsAsUtf8(utf8, out, characters);
        FUZZ_CHECK(StandInsAsSjis(out).find_first_of("\xFD\xFE") == std::string::npos,
                   "the listing shows no stand-in");
    }

    const std::string path = Scratch::Get().File("raw.dat");
    test::WriteFile(path, raw);
    io::InputFile file(path);
    EbcdicRecordSource source(file, decoder, (flags & 8) != 0, messages);
    std::vector<size_t> counted;
    size_t length = 0;
    while (source.Skip(length)) counted.push_back(length);
    const std::string leftover = source.Leftover();
    source.Rewind();
    std::vector<size_t> decoded;
    char* record = nullptr;
    while (source.NextInPlace(record, length)) decoded.push_back(length);
    FUZZ_CHECK(counted == decoded, "the counting pass and the main pass see the same records");
    FUZZ_CHECK(source.Leftover() == leftover, "both passes stop at the same leftover");
    FUZZ_CHECK(leftover.empty() || !raw.empty(), "an empty file leaves nothing over");
    if ((flags & 8) == 0 && decoder.RecordBytes() > 0) {
        FUZZ_CHECK(source.SizeFault().empty() == leftover.empty(),
                   "fixed records: the size refuses the file exactly when bytes are left over");
    }
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirotaba::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
