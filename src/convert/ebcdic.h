#pragma once
// Raw EBCDIC input: one binary copy of a host data set (fixed records without line ends, or
// variable records each led by a record descriptor word), every record decoded into the
// Shift_JIS record that a text transfer and the packed-decimal merge would give after the
// kanji conversion. Binary COMP fields come out as the merge writes a packed field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio.h"
#include "convert/record_source.h"
#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

struct ConversionContext;
class RecordMessages;

enum class EbcdicCodePage { None, Cp930, Cp939, Cp1390, Cp1399, Cp037 };

// The input setting's code page: "" or "text" for a text transfer (None), "ebcdic-930",
// "ebcdic-939", "ebcdic-1390", "ebcdic-1399", "ebcdic-037" (case ignored). False for other names.
bool ParseInputCodePage(std::string_view name, EbcdicCodePage& codePage);
// The message that refuses an input setting ParseInputCodePage does not know.
std::string UnknownInputCodePageText(std::string_view name);
// Whether the settings name a raw EBCDIC input (a known code page other than a text transfer).
bool RawEbcdicInput(const Settings& settings);

// The geta mark, written for a double-byte code without a Shift_JIS character.
constexpr char kGetaMark[] = "\x81\xAC";

// A code page's decoding tables, built once per process from the tables generated into the program.
struct EbcdicTables {
    // A single byte as one Shift_JIS byte; "?" without one (also for a character whose only
    // Shift_JIS form has two bytes). The shift bytes read as blanks.
    std::array<char, 256> single{};
    // A double-byte code (high byte * 256 + low byte) as a Shift_JIS pair (lead byte first),
    // the geta mark without one.
    std::vector<std::array<char, 2>> pairs;
    // Whether the code page has a double-byte plane (and shift-out/shift-in bytes).
    bool doubleByte = false;
};

// The tables of a code page (not None).
const EbcdicTables& TablesFor(EbcdicCodePage codePage);

// Decodes raw records by the field table. An N field is pure double-byte; an X field is mixed
// text in which shift-out (0x0E) and shift-in (0x0F) each become one blank; numeric fields go
// through the single-byte table; COMP-3 fields and binary COMP fields (COMP, COMP-4, COMP-5: 2, 4
// or 8 bytes for 1-4, 5-9, 10-18 digits) become a sign and their digits (DecodedBinaryDigits). Bytes behind the last
// field are read as an X field.
class EbcdicDecoder {
  public:
    EbcdicDecoder(const FieldTable& table, const EbcdicTables& tables);

    // The bytes of a fixed record.
    size_t RecordBytes() const { return recordBytes_; }
    // The length of a decoded fixed record.
    size_t DecodedBytes() const { return decodedBytes_; }
    // The length of the decoded form of a raw record of rawBytes bytes.
    size_t DecodedLength(size_t rawBytes) const;
    // The bytes a field (by its entry number) takes in a raw record.
    size_t FieldRawBytes(size_t entry) const { return fields_.at(entry).rawBytes; }
    // Decodes one raw record into out (replaced). A binary value with more digits than its
    // field has is reported through messages (by its field's entry number); its digits read "?".
    void Decode(const unsigned char* raw, size_t rawBytes, std::string& out, RecordMessages& messages) const;

  private:
    enum class Kind { Text, Kanji, Numeric, Packed, Binary, Nothing };
    struct Field {
        Kind kind = Kind::Text;
        size_t rawBytes = 0;
        int32_t digits = 0;  // COMP-3 and binary fields
        bool isSigned = false;
        size_t entry = 0;
    };
    // Each writes the field's decoded bytes at out and gives the position behind them.
    char* DecodeText(const unsigned char* raw, size_t n, char* out) const;
    char* DecodeKanji(const unsigned char* raw, size_t n, char* out) const;
    char* DecodePacked(const Field& field, const unsigned char* raw, char* out) const;
    char* DecodeBinary(const Field& field, const unsigned char* raw, char* out,
                       RecordMessages& messages) const;

    const EbcdicTables& tables_;
    std::vector<Field> fields_;
    size_t recordBytes_ = 0;
    size_t decodedBytes_ = 0;
    std::array<char, 256> high_{};  // the packed halves as the merge writes them
    std::array<char, 256> low_{};
};

// Records of a raw EBCDIC file, decoded; with rdw, variable records each led by a 4-byte record
// descriptor word (big-endian length including the word, then two zero bytes). Bytes left at
// the end that make no whole record (or a bad descriptor word) end the records; Leftover then
// tells where, and the run refuses the file.
class EbcdicRecordSource : public RecordSource {
  public:
    EbcdicRecordSource(io::InputFile& file, const EbcdicDecoder& decoder, bool rdw, RecordMessages& messages);

    bool NextInPlace(char*& record, size_t& length) override;
    bool Skip(size_t& length) override;
    void Rewind() override;
    uint64_t Offset() const override { return offset_; }
    void StartAt(uint64_t offset, uint64_t recordsBefore) override;
    bool KanjiAsJis() const override { return false; }
    bool VariableLengths() const override { return rdw_; }
    // Fixed records: the bytes behind the last whole record, when the file's size is no whole
    // number of records.
    std::string SizeFault() const override;
    std::string Leftover() const override { return leftover_; }

  private:
    // The next raw record; false at the end or at bytes that make no record (leftover_ set).
    bool NextRaw(const unsigned char*& raw, size_t& rawBytes);
    size_t Ensure(size_t n);

    io::InputFile& file_;
    const EbcdicDecoder& decoder_;
    bool rdw_;
    RecordMessages& messages_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    uint64_t fileSize_ = 0;
    uint64_t offset_ = 0;  // file position of buffer_[pos_]
    bool fileDone_ = false;
    std::string record_;
    std::string leftover_;
};

// What a data file's first bytes say it is.
enum class InputKind {
    Unclear,
    TextTransfer,  // CR LF at every record boundary
    MostlyAscii,   // lines ended by CR LF, nearly every byte printable ASCII
    Ebcdic,        // no CR LF at all, EBCDIC blanks, letters and digits far more than ASCII ones
};
// Judges the first bytes of a file (sample) of fileSize bytes in all.
InputKind JudgeInputKind(std::string_view sample, uint64_t fileSize);

// The message that refuses a data file that is plainly not what the input setting says: a text
// transfer with raw EBCDIC input set, a raw EBCDIC copy with a text transfer set. It names the
// setting and the option that say what the input is. "" when the file is no such case (or
// cannot be read: the run reports that).
std::string InputKindRefusal(const std::string& dataPath, const Settings& settings);

// The message that refuses a layout whose binary field has more digits than 8 bytes hold (18);
// "" when every binary field fits.
std::string BinaryFieldTooLongText(const FieldTable& table);

// The digits a binary field decodes to: its picture's for COMP and COMP-4 (BINARY), whose value
// beyond them is an error; for COMP-5, native binary, as many as its bytes hold (5 for 2 bytes,
// 10 for 4, 19 for 8 signed, 20 unsigned).
int32_t DecodedBinaryDigits(const FieldEntry& e);

// Marks binary COMP entries (COMP, COMP-4, COMP-5) as COMP-3 ones of the digits they decode to:
// once decoded, a binary field stands in the record as a packed one does, and the span moves
// and the rendering follow.
void MarkBinaryFieldsPacked(FieldTable& table);

// Converts a raw EBCDIC data file by the settings' input code page and record format.
void ConvertEbcdicFile(ConversionContext& context, const std::string& dataPath, EbcdicCodePage codePage);

}  // namespace mirotaba
