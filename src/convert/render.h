#pragma once
// Field values and CSV rendering: one converted record into one CSV line and one EQ line.

#include <cstddef>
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
class RecordRenderer {
  public:
    // Without withEq the EQ line is not written (Eq() stays empty): for runs without an EQ file.
    RecordRenderer(const FieldTable& table, const Settings& settings, bool withEq = true);
    // Fills csv and eq (without line ends) for one record; both are cleared first.
    void RenderRecordFields(std::string_view record, std::string& csv, std::string& eq);
    // The same into the renderer's own lines, which stay valid until the next record.
    void RenderRecordFields(std::string_view record);
    std::string_view Csv() const { return std::string_view(csv_.data(), csvLength_); }
    std::string_view Eq() const { return std::string_view(eq_.data(), eqLength_); }

  private:
    template <bool kEq>
    void Render(std::string_view record);
    struct Field {
        size_t width;     // bytes taken from the record
        size_t decimals;  // digits behind the inserted period (0: no period)
        bool zoned;       // the last byte carries the sign and the last digit
        bool trimZeros;   // leading zeros and a plus sign are taken off
        SignPlace sign;   // of a zoned number: where its sign is
    };
    std::vector<Field> fields_;
    Settings settings_;
    bool withEq_;
    std::string value_;
    std::vector<char> csv_;
    std::vector<char> eq_;
    size_t csvLength_ = 0;
    size_t eqLength_ = 0;
};

}  // namespace mirotaba
