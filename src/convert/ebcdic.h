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
#include <unordered_map>
#include <vector>

#include "common/fileio.h"
#include "convert/record_source.h"
#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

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

// The code point of a byte or code that has none.
constexpr uint32_t kNoCodePoint = 0xFFFFFFFF;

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
    // The same in Unicode: a single byte's code point (kNoCodePoint without one), a double-byte
    // code's code points (one, or two for a kana with a combining mark; none: no character).
    std::array<uint32_t, 256> singleUnicode{};
    std::vector<uint32_t> pairUnicode;
    std::unordered_map<uint32_t, std::array<uint32_t, 2>> pairUnicodeTwo;
};

// Whether a double-byte code lies in the user-defined area of the Japanese code pages
// (X'6941'..X'7FFE'). Its first 1,880 codes are code page 932's user-defined codes
// X'F040'..X'F9FC' (and U+E000..U+E757) in order, as IBM's conversion tables have them.
bool IsUserDefinedCode(uint32_t code);

// The user's table of user-defined characters (外字): one line per double-byte code, in UTF-8:
// the EBCDIC code in hexadecimal (4 digits), then its Shift_JIS code in hexadecimal and/or the
// Unicode character(s) it stands for, separated by blanks or tabs; blank lines and lines starting
// with "#" are passed over. E.g. "6941 FA40", "6942 髙", "6943 FBFC 髙".
struct GaijiEntry {
    std::string sjis;     // two bytes, or "" when the line gives none
    std::string unicode;  // UTF-8, or "" when the line gives none
};
struct GaijiTable {
    std::unordered_map<uint32_t, GaijiEntry> codes;
};

// What the table gives a text transfer's user-defined JIS codes (nkf::UserDefinedIndex): the
// EBCDIC user-defined code of the same index stands for the JIS code. JIS pair (row * 256 +
// column) to its Shift_JIS code, "" where the line gives none that Shift_JIS has.
std::unordered_map<uint32_t, std::string> JisUserCodes(const GaijiTable& table);

// Reads a table of user-defined characters from its text (UTF-8; a byte-order mark is passed
// over). False with error set (naming the line) when a line is not of that form.
bool ParseGaijiTable(std::string_view text, GaijiTable& table, std::string& error);
// Reads the table file path (a native path); throws AppError naming the file and the fault.
GaijiTable LoadGaijiTable(const std::string& path);

// Bytes of a decoded record for UTF-8 output that stand for a character Shift_JIS has no code for
// (and for a user-defined code that the Shift_JIS code would not give): kStandIn takes the place
// of a single byte, kStandIn kStandInFill the place of a double-byte code. The record source
// keeps each record's characters in the order of their stand-ins; the CSV rendering moves no
// character of a value and writes each value once a line, so each line of the outputs holds the
// stand-ins of its record in that order. Neither byte is a Shift_JIS character or part of one.
constexpr char kStandIn = '\xFD';
constexpr char kStandInFill = '\xFE';

// line (Shift_JIS with stand-ins) appended to out as UTF-8, the k-th stand-in as characters[k].
void AppendWithStandInsAsUtf8(std::string& out, std::string_view line,
                              const std::vector<std::string_view>& characters);
// line with every stand-in as Shift_JIS can show it: "?" for a single byte, the geta mark for a
// double-byte code.
std::string StandInsAsSjis(std::string_view line);

// How a run writes the characters it decodes.
struct EbcdicTextOptions {
    // UTF-8 output: every character the code page has, those without a Shift_JIS code as stand-ins.
    bool unicode = false;
    // Control characters (C0, DEL and C1) of single-byte text stay as decoded; else each becomes a
    // blank and is counted.
    bool keepControls = false;
    // The user's table of user-defined characters, or null.
    const GaijiTable* gaiji = nullptr;
};

// The characters as a run writes them, built from a code page's tables and the run's options
// (ebcdic.cpp).
struct EbcdicCharacters;

// The tables of a code page (not None).
const EbcdicTables& TablesFor(EbcdicCodePage codePage);

// Decodes raw records by the field table. An N field is pure double-byte; an X field is mixed
// text in which shift-out (0x0E) and shift-in (0x0F) each become one blank; numeric fields go
// through the single-byte table; COMP-3 fields and binary COMP fields (COMP, COMP-4, COMP-5: 2, 4
// or 8 bytes for 1-4, 5-9, 10-18 digits) become a sign and their digits (DecodedBinaryDigits). Bytes behind the last
// field are read as an X field.
class EbcdicDecoder {
  public:
    EbcdicDecoder(const FieldTable& table, const EbcdicTables& tables, const EbcdicTextOptions& options = {});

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
    // Control characters made blanks and user-defined codes without a character are counted
    // there. With the unicode option the characters of the record's stand-ins are put into
    // characters (replaced; they stay valid as long as the decoder).
    void Decode(const unsigned char* raw, size_t rawBytes, std::string& out, RecordMessages& messages,
                std::vector<std::string_view>* characters = nullptr) const;

  private:
    // What one record's decoding has met.
    struct Tally {
        uint64_t controls = 0;
        uint64_t missing = 0;
        std::vector<std::string_view>* characters = nullptr;
    };
    void Note(unsigned char mark, std::string_view character, Tally& tally) const;
    void DecodeFields(const unsigned char* raw, size_t rawBytes, std::string& out, RecordMessages& messages,
                      Tally& tally) const;

    enum class Kind { Text, Kanji, Numeric, Packed, Binary, Nothing };
    struct Field {
        Kind kind = Kind::Text;
        size_t rawBytes = 0;
        int32_t digits = 0;  // COMP-3 and binary fields
        bool isSigned = false;
        size_t entry = 0;
    };
    // Each writes the field's decoded bytes at out and gives the position behind them.
    char* DecodeText(const unsigned char* raw, size_t n, char* out, Tally& tally) const;
    char* DecodeKanji(const unsigned char* raw, size_t n, char* out, Tally& tally) const;
    char* DecodeSingle(const unsigned char* raw, size_t n, char* out, Tally& tally) const;
    char* DecodePair(unsigned hi, unsigned lo, char* out, Tally& tally) const;
    char* DecodePacked(const Field& field, const unsigned char* raw, char* out) const;
    char* DecodeBinary(const Field& field, const unsigned char* raw, char* out,
                       RecordMessages& messages) const;

    // The characters as this run writes them (shared by the decoders of the same code page and
    // options when no table of user-defined characters is given).
    std::shared_ptr<const EbcdicCharacters> characters_;
    const EbcdicCharacters* c_;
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
    EbcdicRecordSource(io::InputFile& file, const EbcdicDecoder& decoder, bool rdw, RecordMessages& messages,
                       bool keepControls = false);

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
    const std::vector<std::string_view>* StandIns() const override { return &characters_; }
    bool LineBreaksInRecords() const override { return keepControls_; }

  private:
    // The next raw record; false at the end or at bytes that make no record (leftover_ set).
    bool NextRaw(const unsigned char*& raw, size_t& rawBytes);
    size_t Ensure(size_t n);

    io::InputFile& file_;
    const EbcdicDecoder& decoder_;
    bool rdw_;
    RecordMessages& messages_;
    bool keepControls_;
    std::vector<std::string_view> characters_;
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
// The same with the input setting's code page already parsed.
std::string InputKindRefusal(const std::string& dataPath, const Settings& settings, EbcdicCodePage codePage);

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

}  // namespace mirotaba
