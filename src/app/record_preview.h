#pragma once
// A look at a data file under the current layout without converting it: the first records,
// one cell per field as the CSV file would hold it, the field's bytes, and, beside the layout
// pane, where each layout line starts in a record and which field of the COPY clause it is.
// Headless: the window only shows what these give.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/field_table.h"
#include "layout/header_rows.h"
#include "settings/settings.h"

namespace mirotaba {

// Records a preview reads.
constexpr size_t kPreviewRecords = 100;

// One field of the layout as a column.
struct PreviewColumn {
    int32_t line = 0;   // its layout line (0-based)
    std::string kind;   // the layout line as typed ("X10", "S7.2C3")
    std::string name;   // the field's name in the COPY clause ("" without one)
    int64_t start = 1;  // first byte in the data file's record (1-based)
    int64_t width = 0;  // bytes in the data file's record (a COMP-3 field: its packed bytes)
    size_t from = 0;    // first byte (0-based) in the record the CSV is rendered from
    size_t cells = 0;   // bytes there (a merged COMP-3 field: its sign and digits)
    bool packed = false;
    bool numeric = false;
    bool isSigned = false;
    SignPlace sign = SignPlace::Trailing;  // of a signed zoned number
    bool kanji = false;

    int64_t End() const { return start + width - 1; }
    // "受注番号\n1-8 X8": the name (when there is one) over the bytes and the kind.
    std::string Heading() const;
};

struct PreviewCell {
    std::string value;   // as the CSV file holds it, without the quotes around it
    bool error = false;  // a byte a number cannot hold (a bad sign byte, a bad packed half byte)
};

struct PreviewRecord {
    uint64_t number = 0;  // 1-based
    std::string text;  // the record as read from the data file (merged: the merged record), kanji unconverted
    std::string binary;        // with a binary transfer: the record's bytes there; raw input: the raw record
    bool wrongLength = false;  // the record does not have the layout's length
    std::vector<PreviewCell> cells;

    bool raw = false;  // binary holds the whole record as the raw EBCDIC data file has it

    // The field's bytes as they stand in the data file: a packed field from the binary
    // transfer, any other from the text transfer; every field from a raw EBCDIC record.
    std::string FieldBytes(const PreviewColumn& column) const;
};

struct RecordPreview {
    std::string dataPath;
    std::vector<PreviewColumn> columns;
    std::vector<PreviewRecord> records;
    int64_t recordLength = 0;      // bytes of a record in the data file by the layout
    bool merged = false;           // packed fields were read from the binary transfer
    bool missingBinary = false;    // the layout has packed fields, but there is no binary transfer
    bool moreRecords = false;      // the file goes on behind the records read
    std::string inputCodePage;     // raw EBCDIC input: the setting's name ("ebcdic-930"); "" for text
    bool variableRecords = false;  // raw records led by record descriptor words
    std::string leftover;  // raw input read to its end: the conversion's message on bytes that make no record
};

// The columns of a parsed layout (the field table of the layout lines) with the names of the
// COPY clause's header rows.
std::vector<PreviewColumn> LayoutColumns(const FieldTable& table, const std::vector<std::string>& layoutLines,
                                         const HeaderRowsState& headers);

// Reads the first records of a data file under a parsed layout. Packed fields are merged from
// the binary transfer (same name, extension .bin) when it exists. With raw EBCDIC input (the
// settings' input code page) the records are decoded as the conversion decodes them. Throws
// FileError when the data file (or the binary transfer) cannot be read, AppError when either is
// no regular file or the input setting cannot be read with this layout.
RecordPreview ReadRecordPreview(const std::string& dataPath, const FieldTable& table,
                                const std::vector<std::string>& layoutLines, const HeaderRowsState& headers,
                                const Settings& settings, size_t maxRecords = kPreviewRecords);

// The field names of the header rows: for each column, its cell in the deepest row that has
// one (an OCCURS item with its "(n)"); "" where no row names it.
std::vector<std::string> HeaderNames(const HeaderRowsState& headers);

// The values of a CSV line: split at the commas outside quotes, quotes around a value taken
// off and doubled quotes made single.
std::vector<std::string> SplitCsvLine(std::string_view line);

// Bytes as hexadecimal pairs separated by blanks: "C1 F0 1C".
std::string HexBytes(std::string_view bytes);

// What the layout pane's margin shows beside a line.
struct GutterLine {
    bool field = false;  // the line describes a field
    int64_t start = 0;   // its first byte in a record (1-based)
    int64_t width = 0;
    std::string name;    // from the COPY clause
    bool error = false;  // the line does not parse
};

// The margin of every layout line, each line parsed on its own so that every faulty line is
// marked. Lines after the first empty one end the layout and get nothing.
std::vector<GutterLine> LayoutGutter(const std::vector<std::string>& layoutLines,
                                     const HeaderRowsState& headers);

}  // namespace mirotaba
