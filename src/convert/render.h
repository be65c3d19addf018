#pragma once
// Field values and CSV rendering: one converted record into one CSV line and one EQ line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

// Cleans a value by the CSV settings; numeric is true when TrimLeadingZero is set and the field
// is numeric. Returns whether the CSV form must be quoted (QuoteThisValue).
bool CleanFieldValue(std::string& value, bool numeric, const Settings& settings);

// Whether c is the sign byte of a signed zoned number: "{A…I" plus, "}J…R" minus, each carrying
// the last digit.
bool IsZonedSignByte(char c);

// Every comma of value replaced by a period.
std::string CommaToPeriod(std::string_view value);

// Renders records by a field table; keeps its buffers between records. The fields and the CSV
// settings are taken when it is made: later changes to the table or the settings do not reach it.
// Each value's characters are written in their order, once in each line (what the stand-ins of
// raw EBCDIC records rely on).
//
// When it is made, the fields are also compiled into a record plan: each field's place in the
// record and what its value can need (a trailing blank run, leading zeros, a sign byte, a
// period), so that a record as long as the layout (or longer) is written field after field, each
// field read from the record itself with vector loads (those near the layout's end from a copy
// of its last bytes), its commas, quotes, digits, zeros and blanks found by vector compares and
// both lines written with fixed-size stores. A field whose value in this record needs more (a
// comma or quote in a number, a sign in its first byte, a byte the plan does not know) takes the
// field-by-field path, which also renders records shorter than the layout and the settings the
// plan does not cover.
class RecordRenderer {
  public:
    // Without withEq the EQ line is not written (Eq() stays empty): for runs without an EQ file.
    // With lineBreaks the records may hold CR and LF bytes: a value holding one is quoted in both
    // lines (in the EQ line as a plain quoted value, as a value with a comma is).
    RecordRenderer(const FieldTable& table, const Settings& settings, bool withEq = true,
                   bool lineBreaks = false);
    // Fills csv and eq (without line ends) for one record; both are cleared first.
    void RenderRecordFields(std::string_view record, std::string& csv, std::string& eq);
    // The same into the renderer's own lines, which stay valid until the next record.
    void RenderRecordFields(std::string_view record);
    // The bytes a line of a record of recordSize bytes may need while it is written (its last
    // write may run 32 bytes past its end).
    size_t LineRoom(size_t recordSize) const { return 2 * recordSize + 12 * fields_.size() + 32; }
    // The same lines written at csv and eq instead (eq may be null without the EQ line), each
    // with LineRoom(record.size()) bytes of room: an output file's buffer, so that the lines are
    // not copied again. Csv() and Eq() then give them until the next record.
    void RenderRecordFieldsInto(std::string_view record, char* csv, char* eq);
    std::string_view Csv() const { return std::string_view(csvAt_, csvLength_); }
    std::string_view Eq() const { return std::string_view(eqAt_, eqLength_); }
    // With on, every record takes the field-by-field path (the record plan's reference); the
    // lines are the same either way.
    void SetFieldByField(bool on) { planFrom_ = plan_.empty() || on ? SIZE_MAX : planWidth_; }
    // Whether records as long as the layout are written by the record plan.
    bool HasRecordPlan() const { return !plan_.empty(); }

  private:
    struct Record;
    struct Field;
    struct Step;
    // The lines' ends after a field: where the next field's pieces go.
    struct Ends {
        char* c;
        char* e;
    };
    template <bool kEq>
    void Render(std::string_view record);
    // Runs the record plan over a record, for the settings its template arguments give. Called
    // with a null record it only hands out the places its steps jump to (planLabels_).
    template <bool kEq, bool kTrim, bool kZeros>
    static void RenderByPlan(RecordRenderer& self, const char* record, size_t size);
    template <bool kEq>
    void PutField(const Field& f, size_t from, size_t length, Record& r, char*& c, char*& e);
    // A field of the record plan that goes field by field in this record (the record is copied
    // into the work buffer when copy is true).
    template <bool kEq>
    [[gnu::noinline]] Ends PutStepByField(size_t field, size_t from, std::string_view record, bool copy, char* c,
                                          char* e);
    // Sizes the lines for a record.
    void Reserve(std::string_view record, bool eq);
    // Renders into the lines at csvAt_ and eqAt_.
    void RenderAt(std::string_view record);
    // The record in the work buffer, copied there unless copy is false (it is there already).
    Record Prepare(std::string_view record, bool copy);
    struct Field {
        size_t width;     // bytes taken from the record
        size_t decimals;  // digits behind the inserted period (0: no period)
        bool zoned;       // the last byte carries the sign and the last digit
        bool trimZeros;   // leading zeros and a plus sign are taken off
        SignPlace sign;   // of a zoned number: where its sign is
    };
    // One field of the record plan; kind says which of the plan's ways writes it, way is where
    // the code that runs the steps jumps for it. One step for each field, in the order of
    // fields_ (24 bytes: a layout may have millions), and two marker steps (see planTail_ and
    // the record plan's kinds).
    struct Step {
        const void* way;  // the code of the step's kind
        uint32_t at;      // the field's first byte in the bytes the step reads (the record, or the copy of its end)
        uint32_t bits;    // a bit for each byte of the field (planned fields are at most 32 bytes); of a
                          // zoned number, for each but the last byte
        uint32_t go;      // a bit for each byte a leading zero may go from
        uint8_t width;    // of a field of up to 32 bytes (0 for longer ones: fields_ has theirs)
        uint8_t point;    // where the period goes in the value (width: no period)
        uint8_t kind;
        uint8_t signs;    // 0xFF: a sign in front is the value's sign (0: there are no digits before the period)
    };
    std::vector<Field> fields_;
    std::vector<Step> plan_;      // empty: every record goes field by field
    void (*planWay_)(RecordRenderer&, const char*, size_t) = nullptr;  // RenderByPlan for the settings
    const void* const* planLabels_ = nullptr;  // where its steps jump, by kind
    size_t planFrom_ = SIZE_MAX;  // records of this many bytes or more go by the plan
    size_t planWidth_ = 0;        // the bytes the layout's fields take
    size_t planTail_ = 0;         // the marker step in front of those that read from the copy of the record's end
    std::vector<char> tail_;      // the last bytes of a record that the fields take, and room behind
    Settings settings_;
    bool withEq_;
    bool lineBreaks_;
    std::string value_;
    std::vector<char> csv_;
    std::vector<char> eq_;
    size_t linesFor_ = 0;  // the lines have room for the records shorter than this
    char* csvAt_ = nullptr;  // where the lines of the last record were written
    char* eqAt_ = nullptr;
    size_t csvLength_ = 0;
    size_t eqLength_ = 0;
};

}  // namespace mirotaba
